#pragma once
// One offer of the offer wall. Offers that carry a rewarded video are
// TNRewardedVideoOffer; the wall tells them apart with dynamic_pointer_cast.
//
// Keyed coding writes the six values under their property names; a key that
// is missing from an archive decodes as absent.
//
// Threading: filled on the connection queue before its request's callback is
// posted, then read on the main thread.
#include <memory>
#include <optional>
#include <string>

#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace kit

namespace tavrin {

class TAVRIN_EXPORT TNOffer {
 public:
  TNOffer() = default;
  virtual ~TNOffer() = default;
  TNOffer(const TNOffer&) = delete;
  TNOffer& operator=(const TNOffer&) = delete;

  const std::optional<std::string>& offerId() const;
  void setOfferId(std::optional<std::string> offerId);
  const std::optional<std::string>& offerName() const;
  void setOfferName(std::optional<std::string> offerName);
  const std::optional<std::string>& offerDescription() const;
  void setOfferDescription(std::optional<std::string> offerDescription);
  // The reward in the host app's currency.
  const std::optional<std::string>& currencyCount() const;
  void setCurrencyCount(std::optional<std::string> currencyCount);
  const std::optional<std::string>& imageURL() const;
  void setImageURL(std::optional<std::string> imageURL);
  // What the credit button opens; for a video offer, the click address
  // posted when the user plays it.
  const std::optional<std::string>& clickURL() const;
  void setClickURL(std::optional<std::string> clickURL);

  virtual void encodeWithCoder(kit::KeyedArchiver& coder) const;
  static std::shared_ptr<TNOffer> initWithCoder(const kit::KeyedUnarchiver& coder);

 protected:
  // The part of initWithCoder that a subclass's own initWithCoder runs first.
  void decodeOfferValues(const kit::KeyedUnarchiver& coder);

 private:
  std::optional<std::string> offerId_;
  std::optional<std::string> offerName_;
  std::optional<std::string> offerDescription_;
  std::optional<std::string> currencyCount_;
  std::optional<std::string> imageURL_;
  std::optional<std::string> clickURL_;
};

}  // namespace tavrin
