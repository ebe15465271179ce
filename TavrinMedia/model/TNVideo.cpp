/*
 * Holds one video campaign: the texts and addresses are plain optionals to be filled before
 * sharing, while the two numbers are atomic and start at 0.
 */
#include "TavrinMedia/model/TNVideo.h"

#include <utility>

namespace tavrin {

const std::optional<std::string>& TNVideo::name() const { return name_; }
void TNVideo::setName(std::optional<std::string> name) { name_ = std::move(name); }

// Holds whole numbers only: a rating of 4.5 passed to the setter is cut to 4.
std::uint64_t TNVideo::ratings() const { return ratings_.load(); }
void TNVideo::setRatings(std::uint64_t ratings) { ratings_.store(ratings); }

// Separate from ratings_, so a reader on another thread can see a new rating beside an old review
// count.
std::uint64_t TNVideo::reviewCount() const { return reviewCount_.load(); }
void TNVideo::setReviewCount(std::uint64_t reviewCount) { reviewCount_.store(reviewCount); }

const std::optional<std::string>& TNVideo::videoURL() const { return videoURL_; }
void TNVideo::setVideoURL(std::optional<std::string> videoURL) { videoURL_ = std::move(videoURL); }

const std::optional<std::string>& TNVideo::videoStreamingURL() const { return videoStreamingURL_; }
void TNVideo::setVideoStreamingURL(std::optional<std::string> videoStreamingURL) { videoStreamingURL_ = std::move(videoStreamingURL); }

const std::optional<std::string>& TNVideo::clickURL() const { return clickURL_; }
void TNVideo::setClickURL(std::optional<std::string> clickURL) { clickURL_ = std::move(clickURL); }

// Keeps nullopt and an empty text apart; turning one into the other here would change whether a
// watched view is credited.
const std::optional<std::string>& TNVideo::postbackURL() const { return postbackURL_; }
void TNVideo::setPostbackURL(std::optional<std::string> postbackURL) { postbackURL_ = std::move(postbackURL); }

const std::optional<std::string>& TNVideo::backgroundImg() const { return backgroundImg_; }
void TNVideo::setBackgroundImg(std::optional<std::string> backgroundImg) { backgroundImg_ = std::move(backgroundImg); }

const std::optional<std::string>& TNVideo::storeIcon() const { return storeIcon_; }
void TNVideo::setStoreIcon(std::optional<std::string> storeIcon) { storeIcon_ = std::move(storeIcon); }

}  // namespace tavrin
