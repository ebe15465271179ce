#pragma once
// The campaign of the stand-alone rewarded video.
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

class TAVRIN_EXPORT TNVideo {
 public:
  TNVideo() = default;
  TNVideo(const TNVideo&) = delete;
  TNVideo& operator=(const TNVideo&) = delete;

  // The advertised app's name.
  const std::optional<std::string>& name() const;
  void setName(std::optional<std::string> name);
  // Its star rating.
  std::uint64_t ratings() const;
  void setRatings(std::uint64_t ratings);
  // The number of its reviews.
  std::uint64_t reviewCount() const;
  void setReviewCount(std::uint64_t reviewCount);
  // The video that is played.
  const std::optional<std::string>& videoURL() const;
  void setVideoURL(std::optional<std::string> videoURL);
  // A stream address; nothing reads it.
  const std::optional<std::string>& videoStreamingURL() const;
  void setVideoStreamingURL(std::optional<std::string> videoStreamingURL);
  // The store address that Get opens.
  const std::optional<std::string>& clickURL() const;
  void setClickURL(std::optional<std::string> clickURL);
  // Posted once the video was watched. None when the reply held no text;
  // an empty text is kept as sent (its post fails, so the view is not
  // credited), while none credits without a post.
  const std::optional<std::string>& postbackURL() const;
  void setPostbackURL(std::optional<std::string> postbackURL);
  // The card's background image.
  const std::optional<std::string>& backgroundImg() const;
  void setBackgroundImg(std::optional<std::string> backgroundImg);
  // The app's icon.
  const std::optional<std::string>& storeIcon() const;
  void setStoreIcon(std::optional<std::string> storeIcon);

 private:
  std::optional<std::string> name_;
  std::atomic<std::uint64_t> ratings_{0};
  std::atomic<std::uint64_t> reviewCount_{0};
  std::optional<std::string> videoURL_;
  std::optional<std::string> videoStreamingURL_;
  std::optional<std::string> clickURL_;
  std::optional<std::string> postbackURL_;
  std::optional<std::string> backgroundImg_;
  std::optional<std::string> storeIcon_;
};

}  // namespace tavrin
