/*
 * Holds one offer's values as optional texts and moves them into and out of a keyed archive.
 * Setters take their text by value and move it into the field; getters return a reference to that
 * field, so the reference shows later changes and must not outlive the offer. Encoding and
 * decoding both go through these accessors and one set of keys, which keeps the two directions in
 * step.
 */
#include "TavrinMedia/model/TNOffer.h"

#include <utility>

#include "kit/foundation/KeyedArchiver.h"

namespace tavrin {

namespace {
// These strings are part of the archive format: after a change to one, a text saved under the old
// key decodes as absent.
constexpr const char* kOfferIdKey = "offerId";
constexpr const char* kOfferNameKey = "offerName";
constexpr const char* kOfferDescriptionKey = "offerDescription";
constexpr const char* kCurrencyCountKey = "currencyCount";
constexpr const char* kImageURLKey = "imageURL";
constexpr const char* kClickURLKey = "clickURL";
}  // namespace

const std::optional<std::string>& TNOffer::offerId() const { return offerId_; }
void TNOffer::setOfferId(std::optional<std::string> offerId) { offerId_ = std::move(offerId); }

const std::optional<std::string>& TNOffer::offerName() const { return offerName_; }
void TNOffer::setOfferName(std::optional<std::string> offerName) { offerName_ = std::move(offerName); }

const std::optional<std::string>& TNOffer::offerDescription() const { return offerDescription_; }
void TNOffer::setOfferDescription(std::optional<std::string> offerDescription) {
  offerDescription_ = std::move(offerDescription);
}

const std::optional<std::string>& TNOffer::currencyCount() const { return currencyCount_; }
void TNOffer::setCurrencyCount(std::optional<std::string> currencyCount) { currencyCount_ = std::move(currencyCount); }

const std::optional<std::string>& TNOffer::imageURL() const { return imageURL_; }
void TNOffer::setImageURL(std::optional<std::string> imageURL) { imageURL_ = std::move(imageURL); }

const std::optional<std::string>& TNOffer::clickURL() const { return clickURL_; }
void TNOffer::setClickURL(std::optional<std::string> clickURL) { clickURL_ = std::move(clickURL); }

// Being virtual, this also writes a subclass's own values when called through a TNOffer reference.
void TNOffer::encodeWithCoder(kit::KeyedArchiver& coder) const {
  coder.encodeObject(offerId(), kOfferIdKey);
  coder.encodeObject(offerName(), kOfferNameKey);
  coder.encodeObject(offerDescription(), kOfferDescriptionKey);
  coder.encodeObject(currencyCount(), kCurrencyCountKey);
  coder.encodeObject(imageURL(), kImageURLKey);
  coder.encodeObject(clickURL(), kClickURLKey);
}

// Builds a plain TNOffer whatever else the archive holds.
std::shared_ptr<TNOffer> TNOffer::initWithCoder(const kit::KeyedUnarchiver& coder) {
  auto offer = std::make_shared<TNOffer>();
  offer->decodeOfferValues(coder);
  return offer;
}

// Assigns all six fields, so a key missing from the archive clears any earlier value.
void TNOffer::decodeOfferValues(const kit::KeyedUnarchiver& coder) {
  setOfferId(coder.decodeObjectForKey(kOfferIdKey));
  setOfferName(coder.decodeObjectForKey(kOfferNameKey));
  setOfferDescription(coder.decodeObjectForKey(kOfferDescriptionKey));
  setCurrencyCount(coder.decodeObjectForKey(kCurrencyCountKey));
  setImageURL(coder.decodeObjectForKey(kImageURLKey));
  setClickURL(coder.decodeObjectForKey(kClickURLKey));
}

}  // namespace tavrin
