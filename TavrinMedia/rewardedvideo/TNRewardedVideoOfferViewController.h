#pragma once
// The offer wall's player of one video offer. The wall makes it for the
// offer, becomes its delegate and presents it full screen. It plays the
// offer's stream without controls, counts down the seconds left, and once
// the video has played to its end credits the view in two steps: a GET of
// the offer's postback address, whose reply hands out the address to POST.
// Credited, the offer is marked viewed and the app-install card shows (Get,
// Dismiss); otherwise an alert "Error" whose OK closes the screen. Any other
// end of playback (an error, an exit) is no view and goes the failure way at
// once. Dismiss, the alert's OK and the app entering the background close it.
//
// A pending countdown tick and a pending request each hold the screen until
// they have run.
//
// Threading: main thread only.
//
//   auto player = tavrin::TNRewardedVideoOfferViewController::newRewardedVCForVideoOffer(offer);
//   player->setDelegate(wall);
//   wall->present(player, true, nullptr);
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/rewardedvideo/TNVideoPlayerSupport.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class Bundle;
class ClassRegistry;
}  // namespace kit

namespace tavrin {

class TNRewardedVideoOffer;

// The player's delegate (the offer wall). Its one message is optional: a
// delegate answers it by also deriving from the interface below.
class TAVRIN_EXPORT TNRewardedVideoOfferAppInstallationDelegateProtocol {
 public:
  virtual ~TNRewardedVideoOfferAppInstallationDelegateProtocol() = default;
};

// The user pressed Get for the offer's app; sent before its store address opens.
class TAVRIN_EXPORT TNRewardedVideoOfferAppInstallationDelegateProtocolDidInstalledOfferApp {
 public:
  virtual ~TNRewardedVideoOfferAppInstallationDelegateProtocolDidInstalledOfferApp() = default;
  virtual void didInstalledOfferApp(const std::shared_ptr<TNRewardedVideoOffer>& offer) = 0;
};

class TAVRIN_EXPORT TNRewardedVideoOfferViewController : public VideoPlayerScreen {
 public:
  static constexpr const char* kCreditErrorTitle = "Error";
  static constexpr const char* kCreditErrorMessage =
      "The user did not receive virtual currency for the watch due to an error.";

  // A new screen from the nib "TNRewardedVideoOfferViewController" for the
  // offer; its view is not loaded.
  static std::shared_ptr<TNRewardedVideoOfferViewController> newRewardedVCForVideoOffer(
      std::shared_ptr<TNRewardedVideoOffer> offer);

  explicit TNRewardedVideoOfferViewController(
      std::optional<std::string> nibName = std::string("TNRewardedVideoOfferViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNRewardedVideoOfferViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // --- screen ---------------------------------------------------------------
  // Runs updateUI only with an offer: without one nothing plays.
  void viewDidLoad() override;
  // Nothing of its own to let go of.
  void didReceiveMemoryWarning() {}
  // Get's border, the player, the card's texts, stars and icon; the card hidden.
  void updateUI();

  // --- actions and notifications ------------------------------------------------
  // (The player's state, duration and countdown: VideoPlayerScreen.)
  void onGetPressed(kit::Object* sender);
  void didSelectDismiss(kit::Object* sender);
  void moviePlaybackDidFinish(const kit::Notification& notification) override;
  // Closes the screen (the player goes once it is gone); tells no one.
  void handleEnteredBackground(const kit::Notification& notification) override;
  void setStarRating(std::uint64_t rating);
  void startActivity();
  void stopActivity();
  // Nothing calls it: an alert whose Ok closes the screen.
  void showFailureAlert();

  // --- state and outlets -----------------------------------------------------------
  const std::shared_ptr<TNRewardedVideoOffer>& videoOffer() const { return videoOffer_; }
  void setVideoOffer(std::shared_ptr<TNRewardedVideoOffer> offer) { videoOffer_ = std::move(offer); }
  std::shared_ptr<TNRewardedVideoOfferAppInstallationDelegateProtocol> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNRewardedVideoOfferAppInstallationDelegateProtocol> delegate) {
    delegate_ = std::move(delegate);
  }

  std::shared_ptr<kit::ImageView> imgApp() const { return imgApp_.lock(); }
  std::shared_ptr<kit::ImageView> imgAppStore() const { return imgAppStore_.lock(); }
  std::shared_ptr<kit::Label> lblAppName() const { return lblAppName_.lock(); }
  std::shared_ptr<kit::Label> lblRatingsCount() const { return lblRatingsCount_.lock(); }
  std::shared_ptr<kit::ImageView> imgStar(int index) const { return stars_.star(index); }  // 1 to 5
  std::shared_ptr<kit::Button> btnGet() const { return btnGet_.lock(); }
  std::shared_ptr<kit::Button> btnDismiss() const { return btnDismiss_.lock(); }
  std::shared_ptr<kit::View> containerView() const { return containerView_.lock(); }
  std::shared_ptr<kit::View> appContainerView() const { return appContainerView_.lock(); }
  std::shared_ptr<kit::Label> lblTimeLeft() const { return lblTimeLeft_.lock(); }
  std::shared_ptr<kit::ActivityIndicator> activityIndicator() const { return activityIndicator_.lock(); }

 protected:
  std::shared_ptr<kit::Label> countdownLabel() const override { return lblTimeLeft(); }
  std::shared_ptr<kit::ActivityIndicator> playerIndicator() const override { return activityIndicator(); }

 private:
  void credited();
  // The alert a turn later, the card hidden; the offer stays unviewed.
  void creditFailed();

  std::shared_ptr<TNRewardedVideoOffer> videoOffer_;
  std::weak_ptr<TNRewardedVideoOfferAppInstallationDelegateProtocol> delegate_;

  std::weak_ptr<kit::ImageView> imgApp_;
  std::weak_ptr<kit::ImageView> imgAppStore_;
  std::weak_ptr<kit::Label> lblAppName_;
  std::weak_ptr<kit::Label> lblRatingsCount_;
  StarOutlets stars_;
  std::weak_ptr<kit::Button> btnGet_;
  std::weak_ptr<kit::Button> btnDismiss_;
  std::weak_ptr<kit::View> containerView_;
  std::weak_ptr<kit::View> appContainerView_;
  std::weak_ptr<kit::Label> lblTimeLeft_;
  std::weak_ptr<kit::ActivityIndicator> activityIndicator_;
};

}  // namespace tavrin
