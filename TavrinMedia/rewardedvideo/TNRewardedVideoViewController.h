#pragma once
// The stand-alone rewarded video: a host asks a factory for the screen, which
// fetches one video campaign and hands over a ready, unloaded screen; the
// host shows it with presentFrom(). The screen plays the campaign's video
// full screen, counts down the seconds left, then credits the view (only a
// video that played to its end: the campaign's postback address is posted,
// 200 or 201 credits; no address credits at once) and shows the app card
// with Get and Close. Close, or the app entering the background, closes it.
// Landscape only.
//
// A pending countdown tick and a pending request each hold the screen until
// they have run.
//
// Threading: the factories may be called from any thread; their callbacks,
// the delegate's messages and everything else run on the main thread.
//
//   tavrin::TNRewardedVideoViewController::newRewardedVideoForPublisherId(
//       "pub", "profile", "user", host,
//       [root](auto screen) { screen->presentFrom(*root, [](const std::string& why) { ... }); },
//       [](const std::string& message) { ... });
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoViewControllerDelegate.h"
#include "TavrinMedia/rewardedvideo/TNVideoPlayerSupport.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class Bundle;
class ClassRegistry;
class MoviePlayerController;
}  // namespace kit

namespace tavrin {

class TNVideo;

class TAVRIN_EXPORT TNRewardedVideoViewController : public VideoPlayerScreen {
 public:
  using Success = std::function<void(std::shared_ptr<TNRewardedVideoViewController>)>;
  using Failure = std::function<void(const std::string& message)>;

  static constexpr const char* kNotAvailableMessage = "Not Available At This Time.";
  static constexpr const char* kNoInternetMessage = "Please check your internet connection.";
  // The product channels that the factories write into the shared client.
  static constexpr long kPadChannel = 2;
  static constexpr long kPhoneChannel = 3;
  static constexpr long kUnityChannel = 11;

  // Writes the identity and product channel into the shared client (on the
  // calling thread), fetches the campaign from kit's global queue and, on
  // the main queue a turn after the client's answer, calls `success` with a
  // screen that is neither loaded nor presented, or `failure` with
  // kNotAvailableMessage. The delegate is held strongly only until then.
  static void newRewardedVideoForPublisherId(std::optional<std::string> pubId, std::optional<std::string> profileId,
                                             std::optional<std::string> subId1,
                                             std::shared_ptr<TNRewardedVideoViewControllerDelegate> delegate,
                                             Success success, Failure failure);
  // The same with product channel 11; the client's Unity mark is left alone.
  static void unityRewardedVideoForPublisherId(std::optional<std::string> pubId, std::optional<std::string> profileId,
                                               std::optional<std::string> subId1,
                                               std::shared_ptr<TNRewardedVideoViewControllerDelegate> delegate,
                                               Success success, Failure failure);

  // From the nib "TNRewardedVideoViewController" of the framework's bundle
  // unless told otherwise.
  explicit TNRewardedVideoViewController(
      std::optional<std::string> nibName = std::string("TNRewardedVideoViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNRewardedVideoViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Presents this screen from `presenter`, animated, when the internet is
  // reachable (asked at every call); otherwise calls `failure` with
  // kNoInternetMessage before returning and presents nothing.
  void presentFrom(kit::ViewController& presenter, const Failure& failure);

  // --- screen ---------------------------------------------------------------
  void viewDidLoad() override;
  bool shouldAutorotate() const override { return false; }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::Landscape;
  }

  // --- actions and notifications ------------------------------------------------
  // (The player's state, duration and countdown: VideoPlayerScreen.)
  void onGetPressed(kit::Object* sender);
  void onClosePressed(kit::Object* sender);
  void moviePlaybackDidFinish(const kit::Notification& notification) override;
  void handleEnteredBackground(const kit::Notification& notification) override;
  void setStarRating(std::uint64_t rating);
  // Nothing calls it: an alert whose Ok closes the screen as the background
  // path does and reports the view not credited.
  void showFailureAlert();

  // --- state and outlets -----------------------------------------------------------
  std::shared_ptr<TNRewardedVideoViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNRewardedVideoViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  std::shared_ptr<kit::ImageView> bgImage() const { return bgImage_.lock(); }
  std::shared_ptr<kit::ImageView> iconImage() const { return iconImage_.lock(); }
  std::shared_ptr<kit::ImageView> storeImage() const { return storeImage_.lock(); }
  std::shared_ptr<kit::Button> getButton() const { return getButton_.lock(); }
  std::shared_ptr<kit::Button> closeButton() const { return closeButton_.lock(); }
  std::shared_ptr<kit::Label> appName() const { return appName_.lock(); }
  std::shared_ptr<kit::Label> reviewCount() const { return reviewCount_.lock(); }
  std::shared_ptr<kit::Label> timeLeft() const { return timeLeft_.lock(); }
  std::shared_ptr<kit::ActivityIndicator> activityIndicator() const { return activityIndicator_.lock(); }
  std::shared_ptr<kit::ImageView> star(int index) const { return stars_.star(index); }  // 1 to 5

 protected:
  std::shared_ptr<kit::Label> countdownLabel() const override { return timeLeft(); }
  std::shared_ptr<kit::ActivityIndicator> playerIndicator() const override { return activityIndicator(); }

 private:
  static void makeRewardedVideo(std::optional<std::string> pubId, std::optional<std::string> profileId,
                                std::optional<std::string> subId1, long prodChannel,
                                std::shared_ptr<TNRewardedVideoViewControllerDelegate> delegate, Success success,
                                Failure failure);
  void stopObservingForClose();
  void sendCredited(bool credited);
  void sendClosed();

  std::shared_ptr<TNVideo> videoData_;
  std::weak_ptr<TNRewardedVideoViewControllerDelegate> delegate_;

  std::weak_ptr<kit::ImageView> bgImage_;
  std::weak_ptr<kit::ImageView> iconImage_;
  std::weak_ptr<kit::ImageView> storeImage_;
  std::weak_ptr<kit::Button> getButton_;
  std::weak_ptr<kit::Button> closeButton_;
  std::weak_ptr<kit::Label> appName_;
  std::weak_ptr<kit::Label> reviewCount_;
  std::weak_ptr<kit::Label> timeLeft_;
  std::weak_ptr<kit::ActivityIndicator> activityIndicator_;
  StarOutlets stars_;
};

}  // namespace tavrin
