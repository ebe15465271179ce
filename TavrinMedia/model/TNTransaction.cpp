/*
 * Stores the values of one history entry as given, with no parsing or checks. The notified flag is
 * atomic and can change while another thread reads it; the other fields are plain and rely on
 * being filled before they are shared.
 */
#include "TavrinMedia/model/TNTransaction.h"

#include <utility>

namespace tavrin {

const std::optional<std::string>& TNTransaction::transactionId() const { return transactionId_; }
void TNTransaction::setTransactionId(std::optional<std::string> transactionId) { transactionId_ = std::move(transactionId); }

const std::optional<std::string>& TNTransaction::offerId() const { return offerId_; }
void TNTransaction::setOfferId(std::optional<std::string> offerId) { offerId_ = std::move(offerId); }

const std::optional<std::string>& TNTransaction::offerName() const { return offerName_; }
void TNTransaction::setOfferName(std::optional<std::string> offerName) { offerName_ = std::move(offerName); }

const std::optional<std::string>& TNTransaction::timestamp() const { return timestamp_; }
void TNTransaction::setTimestamp(std::optional<std::string> timestamp) { timestamp_ = std::move(timestamp); }

// The amount is kept as text, so a caller has to convert it before doing arithmetic.
const std::optional<std::string>& TNTransaction::currencyAdjustment() const { return currencyAdjustment_; }
void TNTransaction::setCurrencyAdjustment(std::optional<std::string> currencyAdjustment) { currencyAdjustment_ = std::move(currencyAdjustment); }

const std::optional<std::string>& TNTransaction::desc() const { return desc_; }
void TNTransaction::setDesc(std::optional<std::string> desc) { desc_ = std::move(desc); }

// Reading and setting are two separate steps: two threads can both read false here before either
// stores true.
bool TNTransaction::isNotified() const { return isNotified_.load(); }
void TNTransaction::setIsNotified(bool isNotified) { isNotified_.store(isNotified); }

const std::optional<std::string>& TNTransaction::clickId() const { return clickId_; }
void TNTransaction::setClickId(std::optional<std::string> clickId) { clickId_ = std::move(clickId); }

// Starts at 0, so an unset value looks the same as zero hours.
std::int32_t TNTransaction::hours() const { return hours_; }
void TNTransaction::setHours(std::int32_t hours) { hours_ = hours; }

}  // namespace tavrin
