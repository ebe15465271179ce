#pragma once
// One entry of the user's history: a credited transaction or an offer not yet
// completed.
//
// Threading: filled on the connection queue before its request's callback is
// posted, then read on the main thread. Its atomic fields may be read and
// written on any thread.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNTransaction {
 public:
  TNTransaction() = default;
  TNTransaction(const TNTransaction&) = delete;
  TNTransaction& operator=(const TNTransaction&) = delete;

  const std::optional<std::string>& transactionId() const;
  void setTransactionId(std::optional<std::string> transactionId);
  // The offer it belongs to.
  const std::optional<std::string>& offerId() const;
  void setOfferId(std::optional<std::string> offerId);
  const std::optional<std::string>& offerName() const;
  void setOfferName(std::optional<std::string> offerName);
  // Already formatted for display.
  const std::optional<std::string>& timestamp() const;
  void setTimestamp(std::optional<std::string> timestamp);
  // The amount credited.
  const std::optional<std::string>& currencyAdjustment() const;
  void setCurrencyAdjustment(std::optional<std::string> currencyAdjustment);
  // The offer's description.
  const std::optional<std::string>& desc() const;
  void setDesc(std::optional<std::string> desc);
  // The user was already told of this credit.
  bool isNotified() const;
  void setIsNotified(bool isNotified);
  // The click that led to the transaction.
  const std::optional<std::string>& clickId() const;
  void setClickId(std::optional<std::string> clickId);
  // Hours since the click, for an offer not yet completed.
  std::int32_t hours() const;
  void setHours(std::int32_t hours);

 private:
  std::optional<std::string> transactionId_;
  std::optional<std::string> offerId_;
  std::optional<std::string> offerName_;
  std::optional<std::string> timestamp_;
  std::optional<std::string> currencyAdjustment_;
  std::optional<std::string> desc_;
  std::atomic<bool> isNotified_{false};
  std::optional<std::string> clickId_;
  std::int32_t hours_ = 0;
};

}  // namespace tavrin
