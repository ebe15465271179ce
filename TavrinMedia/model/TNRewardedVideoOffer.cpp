/*
 * Adds the app and video texts to an offer and archives them together with the inherited ones.
 * Encoding lets the base class write its values first, and decoding mirrors this by running
 * decodeOfferValues before it reads the other texts back. The viewed flag stands apart: it is
 * atomic, and neither direction touches it.
 */
#include "TavrinMedia/model/TNRewardedVideoOffer.h"

#include <utility>

#include "kit/foundation/KeyedArchiver.h"

namespace tavrin {

const std::optional<std::string>& TNRewardedVideoOffer::appClickURL() const { return appClickURL_; }
void TNRewardedVideoOffer::setAppClickURL(std::optional<std::string> appClickURL) {
  appClickURL_ = std::move(appClickURL);
}

const std::optional<std::string>& TNRewardedVideoOffer::appIconURL() const { return appIconURL_; }
void TNRewardedVideoOffer::setAppIconURL(std::optional<std::string> appIconURL) { appIconURL_ = std::move(appIconURL); }

const std::optional<std::string>& TNRewardedVideoOffer::videoPostbackURL() const { return videoPostbackURL_; }
void TNRewardedVideoOffer::setVideoPostbackURL(std::optional<std::string> videoPostbackURL) {
  videoPostbackURL_ = std::move(videoPostbackURL);
}

const std::optional<std::string>& TNRewardedVideoOffer::ratingCount() const { return ratingCount_; }
void TNRewardedVideoOffer::setRatingCount(std::optional<std::string> ratingCount) {
  ratingCount_ = std::move(ratingCount);
}

const std::optional<std::string>& TNRewardedVideoOffer::ratingStars() const { return ratingStars_; }
void TNRewardedVideoOffer::setRatingStars(std::optional<std::string> ratingStars) {
  ratingStars_ = std::move(ratingStars);
}

const std::optional<std::string>& TNRewardedVideoOffer::videoURL() const { return videoURL_; }
void TNRewardedVideoOffer::setVideoURL(std::optional<std::string> videoURL) { videoURL_ = std::move(videoURL); }

const std::optional<std::string>& TNRewardedVideoOffer::videoIosStreamingURL() const { return videoIosStreamingURL_; }
void TNRewardedVideoOffer::setVideoIosStreamingURL(std::optional<std::string> videoIosStreamingURL) {
  videoIosStreamingURL_ = std::move(videoIosStreamingURL);
}

const std::optional<std::string>& TNRewardedVideoOffer::videoStreamingURL() const { return videoStreamingURL_; }
void TNRewardedVideoOffer::setVideoStreamingURL(std::optional<std::string> videoStreamingURL) {
  videoStreamingURL_ = std::move(videoStreamingURL);
}

// The default memory order makes a thread that reads true also see what the writer did before
// storing it. The optional texts have no such protection.
bool TNRewardedVideoOffer::isViewed() const { return isViewed_.load(); }
void TNRewardedVideoOffer::setIsViewed(bool isViewed) { isViewed_.store(isViewed); }

// A text added to this class needs a line here and one with the same key in initWithCoder, or it
// is lost on the way through an archive.
void TNRewardedVideoOffer::encodeWithCoder(kit::KeyedArchiver& coder) const {
  // Without this call the inherited texts would be missing from the archive and decode as absent.
  TNOffer::encodeWithCoder(coder);
  // The base class has already used "clickURL", so this address needs its own key to sit beside it
  // in the same archive.
  coder.encodeObject(appClickURL(), keyAppClickURL);
  coder.encodeObject(appIconURL(), keyAppIconURL);
  coder.encodeObject(videoPostbackURL(), keyVideoPostbackURL);
  coder.encodeObject(ratingCount(), keyRatingCount);
  coder.encodeObject(ratingStars(), keyRatingStars);
  coder.encodeObject(videoURL(), keyVideoURL);
  coder.encodeObject(videoIosStreamingURL(), keyVideoIosStreamingURL);
  coder.encodeObject(videoStreamingURL(), keyVideoStreamingURL);
}

// Hides the static function of the same name in TNOffer, so the class named at the call decides
// the type built: TNOffer::initWithCoder on the same archive drops the video texts.
std::shared_ptr<TNRewardedVideoOffer> TNRewardedVideoOffer::initWithCoder(const kit::KeyedUnarchiver& coder) {
  auto offer = std::make_shared<TNRewardedVideoOffer>();
  // The function is protected in TNOffer, so C++ allows this call only through a pointer to this
  // class or one derived from it.
  offer->decodeOfferValues(coder);
  offer->setAppClickURL(coder.decodeObjectForKey(keyAppClickURL));
  offer->setAppIconURL(coder.decodeObjectForKey(keyAppIconURL));
  offer->setVideoPostbackURL(coder.decodeObjectForKey(keyVideoPostbackURL));
  offer->setRatingCount(coder.decodeObjectForKey(keyRatingCount));
  offer->setRatingStars(coder.decodeObjectForKey(keyRatingStars));
  offer->setVideoURL(coder.decodeObjectForKey(keyVideoURL));
  offer->setVideoIosStreamingURL(coder.decodeObjectForKey(keyVideoIosStreamingURL));
  offer->setVideoStreamingURL(coder.decodeObjectForKey(keyVideoStreamingURL));
  return offer;
}

}  // namespace tavrin
