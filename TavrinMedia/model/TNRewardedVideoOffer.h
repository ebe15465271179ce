#pragma once
// An offer of the offer wall that carries a rewarded video: the advertised
// app, its rating, and the addresses that the video-offer player and cells use.
//
// Keyed coding writes the offer's six values and then the eight texts below
// under the exported keys; isViewed is not coded, so a decoded offer is not
// viewed.
//
// Threading: filled on the connection queue before its request's callback is
// posted, then read on the main thread. isViewed is atomic and may be read
// and written on any thread.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

// Coding keys, each equal to its property's name.
inline constexpr const char* keyAppClickURL = "appClickURL";
inline constexpr const char* keyAppIconURL = "appIconURL";
inline constexpr const char* keyVideoPostbackURL = "videoPostbackURL";
inline constexpr const char* keyRatingCount = "ratingCount";
inline constexpr const char* keyRatingStars = "ratingStars";
inline constexpr const char* keyVideoURL = "videoURL";
inline constexpr const char* keyVideoIosStreamingURL = "videoIosStreamingURL";
inline constexpr const char* keyVideoStreamingURL = "videoStreamingURL";

class TAVRIN_EXPORT TNRewardedVideoOffer : public TNOffer {
 public:
  TNRewardedVideoOffer() = default;

  // The store address of the advertised app, opened by Get.
  const std::optional<std::string>& appClickURL() const;
  void setAppClickURL(std::optional<std::string> appClickURL);
  const std::optional<std::string>& appIconURL() const;
  void setAppIconURL(std::optional<std::string> appIconURL);
  // Fetched once the video has been watched; its reply names the address to post.
  const std::optional<std::string>& videoPostbackURL() const;
  void setVideoPostbackURL(std::optional<std::string> videoPostbackURL);
  // The number of the app's ratings.
  const std::optional<std::string>& ratingCount() const;
  void setRatingCount(std::optional<std::string> ratingCount);
  // The app's star rating.
  const std::optional<std::string>& ratingStars() const;
  void setRatingStars(std::optional<std::string> ratingStars);
  // The video file; nothing plays it.
  const std::optional<std::string>& videoURL() const;
  void setVideoURL(std::optional<std::string> videoURL);
  // The stream that the player plays.
  const std::optional<std::string>& videoIosStreamingURL() const;
  void setVideoIosStreamingURL(std::optional<std::string> videoIosStreamingURL);
  // A second stream address; nothing plays it.
  const std::optional<std::string>& videoStreamingURL() const;
  void setVideoStreamingURL(std::optional<std::string> videoStreamingURL);
  // Set by the player once the view was credited; the wall then shows the
  // offer with its app-install cell.
  bool isViewed() const;
  void setIsViewed(bool isViewed);

  void encodeWithCoder(kit::KeyedArchiver& coder) const override;
  static std::shared_ptr<TNRewardedVideoOffer> initWithCoder(const kit::KeyedUnarchiver& coder);

 private:
  std::optional<std::string> appClickURL_;
  std::optional<std::string> appIconURL_;
  std::optional<std::string> videoPostbackURL_;
  std::optional<std::string> ratingCount_;
  std::optional<std::string> ratingStars_;
  std::optional<std::string> videoURL_;
  std::optional<std::string> videoIosStreamingURL_;
  std::optional<std::string> videoStreamingURL_;
  std::atomic<bool> isViewed_{false};
};

}  // namespace tavrin
