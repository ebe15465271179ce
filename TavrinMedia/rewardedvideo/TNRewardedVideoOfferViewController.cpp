/*
 * Takes one offer from stream to credit to install card. Loading the view starts the player
 * inherited from VideoPlayerScreen, and the finish notification then drops that player and leads
 * to credited() or creditFailed(). The offer is the state these steps share: it has to be set
 * before the view loads, since setVideoOffer() stores it without starting or redrawing anything.
 * Request callbacks own the screen, while the delegate and the outlets are held weakly and may be
 * gone when used.
 */
#include "TavrinMedia/rewardedvideo/TNRewardedVideoOfferViewController.h"

#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/MoviePlayerController.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/common/ViewControllerUtility.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"

namespace tavrin {

std::shared_ptr<TNRewardedVideoOfferViewController> TNRewardedVideoOfferViewController::newRewardedVCForVideoOffer(
    std::shared_ptr<TNRewardedVideoOffer> offer) {
  auto screen = std::make_shared<TNRewardedVideoOfferViewController>();
  // Set before the screen is handed out, so viewDidLoad() finds the offer however soon the caller
  // presents it.
  screen->videoOffer_ = std::move(offer);
  return screen;
}

// A null bundle means the framework's own, where the nib is looked for by default. Registration
// happens here because it must precede the loading of the nib, which comes later with the view.
TNRewardedVideoOfferViewController::TNRewardedVideoOfferViewController(std::optional<std::string> nibName,
                                                                       const kit::Bundle* nibBundle)
    : VideoPlayerScreen(std::move(nibName), nibBundle ? nibBundle : &kit::Bundle::bundleForClass()) {
  // The framework's classes need no call of the host's.
  registerFrameworkClasses();
}

void TNRewardedVideoOfferViewController::registerClass(kit::ClassRegistry& registry) {
  using Self = TNRewardedVideoOfferViewController;
  // Kept in a variable because the star outlets are added to the same registration in a second
  // step below.
  auto builder = registry.registerClass<Self>("TNRewardedVideoOfferViewController", "ViewController");
  builder
      .weakOutlet("imgApp", &Self::imgApp_)
      .weakOutlet("imgAppStore", &Self::imgAppStore_)
      .weakOutlet("lblAppName", &Self::lblAppName_)
      .weakOutlet("lblRatingsCount", &Self::lblRatingsCount_)
      .weakOutlet("btnGet", &Self::btnGet_)
      .weakOutlet("btnDismiss", &Self::btnDismiss_)
      .weakOutlet("containerView", &Self::containerView_)
      .weakOutlet("appContainerView", &Self::appContainerView_)
      .weakOutlet("lblTimeLeft", &Self::lblTimeLeft_)
      .weakOutlet("activityIndicator", &Self::activityIndicator_)
      .action("onGetPressed:", &Self::onGetPressed)
      .action("didSelectDismiss:", &Self::didSelectDismiss);
  StarOutlets::registerOutlets(builder, "imgStar", &Self::stars_);
}

void TNRewardedVideoOfferViewController::viewDidLoad() {
  VideoPlayerScreen::viewDidLoad();
  if (videoOffer_) updateUI();
}

void TNRewardedVideoOfferViewController::updateUI() {
  // Tested again although viewDidLoad() has done so: this method is public and may be called
  // directly.
  if (!videoOffer_) return;
  if (auto get = btnGet()) outlineInTint(*get, 8.0);
  // Makes updateUI() more than a refresh: each call starts the stream again.
  startStreamPlayer(videoOffer_->videoIosStreamingURL());
  if (auto icon = imgApp()) setImageWithURL(icon, videoOffer_->appIconURL().value_or(""));
  if (auto label = lblAppName()) label->setText(videoOffer_->offerName().value_or(""));
  if (auto label = lblRatingsCount()) label->setText(ratingCountText(videoOffer_->ratingCount()));
  setStarRating(starRatingOf(videoOffer_->ratingStars()));
  if (auto card = appContainerView()) card->setHidden(true);
  // Has to follow startStreamPlayer(), so that the countdown ends up above the player's view.
  if (auto label = lblTimeLeft()) view()->bringSubviewToFront(label);
}

void TNRewardedVideoOfferViewController::setStarRating(std::uint64_t rating) {
  // The qualifier is needed: inside the class the bare name finds this one-argument method, which
  // hides the free function.
  tavrin::setStarRating(stars_.views(), rating);
}

void TNRewardedVideoOfferViewController::startActivity() {
  auto indicator = activityIndicator();
  if (!indicator) return;
  indicator->setHidden(false);
  indicator->startAnimating();
}

void TNRewardedVideoOfferViewController::stopActivity() {
  auto indicator = activityIndicator();
  if (!indicator) return;
  indicator->setHidden(true);
  indicator->stopAnimating();
}

void TNRewardedVideoOfferViewController::moviePlaybackDidFinish(const kit::Notification& notification) {
  // Another player's notification must not end this screen's video. The test comes before
  // dropPlayer(), while there is still a player to compare with.
  if (!isOwnPlayer(notification)) return;
  // Keeps the screen alive through the teardown below and, copied into the callbacks, until the
  // requests have answered.
  auto self = sharedAs<TNRewardedVideoOfferViewController>();
  dropPlayer();
  startActivity();
  // One playback leads to one credit attempt; a second finish notification would start the
  // requests again.
  stopObserving(kit::MoviePlayerPlaybackDidFinishNotification);
  // Only a video that played to its end is a view: one that failed or was
  // left would otherwise be credited as watched.
  if (!playedToEnd(notification) || !videoOffer_) {
    creditFailed();
    return;
  }
  // The reply to the GET is used unchanged as the address of the POST. Failure of either request
  // ends in creditFailed(); only a successful POST reaches credited().
  TavrinRestAPI::sharedInstance().makeGET(
      videoOffer_->videoPostbackURL(),
      [self](std::string address) {
        TavrinRestAPI::sharedInstance().makePOST(address, [self] { self->credited(); }, [self] { self->creditFailed(); });
      },
      [self] { self->creditFailed(); });
}

void TNRewardedVideoOfferViewController::credited() {
  stopActivity();
  if (auto card = appContainerView()) card->setHidden(false);
  // The offer object is shared with whoever supplied it, so they see the mark without a message.
  if (videoOffer_) videoOffer_->setIsViewed(true);
}

void TNRewardedVideoOfferViewController::creditFailed() {
  stopActivity();
  auto self = sharedAs<TNRewardedVideoOfferViewController>();
  // This can be reached directly from the playback notification; posting lets that handler return
  // before the alert is presented. The captured pointer keeps the screen until then.
  kit::mainQueue().post([self] {
    // Weak: the alert, which the screen presents, keeps its handler.
    std::weak_ptr<TNRewardedVideoOfferViewController> weak = self;
    presentOneButtonAlert(*self, kCreditErrorTitle, kCreditErrorMessage, "OK", [weak] {
      if (auto screen = weak.lock()) screen->dismiss(true, nullptr);
    });
    if (auto card = self->appContainerView()) card->setHidden(true);
  });
}

void TNRewardedVideoOfferViewController::onGetPressed(kit::Object*) {
  // The delegate is told even when the offer has no app address; in that case nothing is opened
  // afterwards.
  if (auto delegate = delegate_.lock())
    if (auto answers = dynamic_cast<TNRewardedVideoOfferAppInstallationDelegateProtocolDidInstalledOfferApp*>(delegate.get()))
      answers->didInstalledOfferApp(videoOffer_);
  if (videoOffer_ && videoOffer_->appClickURL()) kit::Application::shared().openURL(*videoOffer_->appClickURL());
}

void TNRewardedVideoOfferViewController::didSelectDismiss(kit::Object*) { dismiss(true, nullptr); }

void TNRewardedVideoOfferViewController::handleEnteredBackground(const kit::Notification&) { dismissDroppingPlayer(); }

// The null argument means this screen adds no step of its own to the alert's closing.
void TNRewardedVideoOfferViewController::showFailureAlert() { showNotAvailableAlert(nullptr); }

}  // namespace tavrin
