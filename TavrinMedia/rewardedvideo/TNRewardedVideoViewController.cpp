/*
 * Fetches a campaign for a host, builds the screen around it and reports credit and closing to the
 * host's delegate. Both factories meet in makeRewardedVideo(), which sets up the shared client,
 * fetches from the global queue and returns to the main queue to build the screen and answer. Once
 * loaded, the screen plays the stream over an already filled app card, and the finish notification
 * removes the player and settles the credit. Closing is a separate path with its own message, so
 * the delegate may hear of it before a credit request has been answered.
 */
#include "TavrinMedia/rewardedvideo/TNRewardedVideoViewController.h"

#include "TavrinMedia/FrameworkClasses.h"

#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/MoviePlayerController.h"
#include "kit/system/Device.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Color.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/Utility.h"
#include "TavrinMedia/model/TNVideo.h"
#include "TavrinMedia/rewardedvideo/TNVideoPlayerSupport.h"

namespace tavrin {

namespace {

// What a factory call waits with. Its members are let go on the main
// thread once the host has been answered, wherever the client drops the
// callbacks that share it.
struct PendingRewardedVideo {
  // Strong while the fetch runs. The screen's own reference is weak, so afterwards the host has to
  // keep the delegate alive or its messages reach nobody.
  std::shared_ptr<TNRewardedVideoViewControllerDelegate> delegate;
  TNRewardedVideoViewController::Success success;
  TNRewardedVideoViewController::Failure failure;
};

}  // namespace

// --- factories ----------------------------------------------------------------------

void TNRewardedVideoViewController::newRewardedVideoForPublisherId(
    std::optional<std::string> pubId, std::optional<std::string> profileId, std::optional<std::string> subId1,
    std::shared_ptr<TNRewardedVideoViewControllerDelegate> delegate, Success success, Failure failure) {
  // Every idiom other than Pad counts as a phone: an iPad sends 2, all else sends 3.
  const bool pad = kit::Device::current().userInterfaceIdiom() == kit::UserInterfaceIdiom::Pad;
  makeRewardedVideo(std::move(pubId), std::move(profileId), std::move(subId1), pad ? kPadChannel : kPhoneChannel,
                    std::move(delegate), std::move(success), std::move(failure));
}

void TNRewardedVideoViewController::unityRewardedVideoForPublisherId(
    std::optional<std::string> pubId, std::optional<std::string> profileId, std::optional<std::string> subId1,
    std::shared_ptr<TNRewardedVideoViewControllerDelegate> delegate, Success success, Failure failure) {
  // No look at the device here: an iPad and a phone both send 11.
  makeRewardedVideo(std::move(pubId), std::move(profileId), std::move(subId1), kUnityChannel, std::move(delegate),
                    std::move(success), std::move(failure));
}

void TNRewardedVideoViewController::makeRewardedVideo(
    std::optional<std::string> pubId, std::optional<std::string> profileId, std::optional<std::string> subId1,
    long prodChannel, std::shared_ptr<TNRewardedVideoViewControllerDelegate> delegate, Success success,
    Failure failure) {
  // Set before the fetch is queued, so the request finds them in place. They belong to the shared
  // client, not to this call, and stay set after it.
  auto& api = TavrinRestAPI::sharedInstance();
  api.setPubId(std::move(pubId));
  api.setProfileId(std::move(profileId));
  api.setSubId1(std::move(subId1));
  api.setProdChannel(prodChannel);
  // One shared object, because the queued task and both client callbacks copy their captures.
  // Clearing it once empties it for all of them.
  auto pending = std::make_shared<PendingRewardedVideo>(
      PendingRewardedVideo{std::move(delegate), std::move(success), std::move(failure)});
  kit::globalQueue().post([pending] {
    TavrinRestAPI::sharedInstance().fetchVideoData(
        [pending](std::shared_ptr<TNVideo> video) {
          // The screen is built on the main queue, whichever thread the client answers on.
          kit::mainQueue().post([pending, video = std::move(video)] {
            auto screen = std::make_shared<TNRewardedVideoViewController>();
            // Filled in before the host gets the screen, since viewDidLoad() reads the campaign
            // and does not run again for a later one.
            screen->videoData_ = video;
            screen->delegate_ = pending->delegate;
            // Moved out first, so that the callback survives the clearing on the next line and is
            // destroyed here on the main thread. A second answer would find it empty and call
            // nobody.
            auto success = std::move(pending->success);
            *pending = {};
            if (success) success(screen);
          });
        },
        [pending] {
          kit::mainQueue().post([pending] {
            // The same order as on success. Only the failure callback hears of this; the delegate
            // gets no message, as there is no screen yet.
            auto failure = std::move(pending->failure);
            *pending = {};
            if (failure) failure(kNotAvailableMessage);
          });
        });
  });
}

// --- the screen -----------------------------------------------------------------------

TNRewardedVideoViewController::TNRewardedVideoViewController(std::optional<std::string> nibName,
                                                             const kit::Bundle* nibBundle)
    : VideoPlayerScreen(std::move(nibName), nibBundle ? nibBundle : &kit::Bundle::bundleForClass()) {
  // The framework's classes need no call of the host's.
  registerFrameworkClasses();
}

void TNRewardedVideoViewController::registerClass(kit::ClassRegistry& registry) {
  using Self = TNRewardedVideoViewController;
  // Held in a variable so that the star outlets can join the same registration at the end.
  auto builder = registry.registerClass<Self>("TNRewardedVideoViewController", "ViewController");
  builder
      .weakOutlet("bgImage", &Self::bgImage_)
      .weakOutlet("iconImage", &Self::iconImage_)
      .weakOutlet("storeImage", &Self::storeImage_)
      .weakOutlet("getButton", &Self::getButton_)
      .weakOutlet("closeButton", &Self::closeButton_)
      .weakOutlet("appName", &Self::appName_)
      .weakOutlet("reviewCount", &Self::reviewCount_)
      .weakOutlet("timeLeft", &Self::timeLeft_)
      .weakOutlet("activityIndicator", &Self::activityIndicator_)
      .action("onGetPressed:", &Self::onGetPressed)
      .action("onClosePressed:", &Self::onClosePressed);
  StarOutlets::registerOutlets(builder, "star", &Self::stars_);
}

void TNRewardedVideoViewController::presentFrom(kit::ViewController& presenter, const Failure& failure) {
  // A refusal leaves the screen as it was, so the host may call again with the same one once the
  // network is back.
  if (!Utility::isNetworkAvailable()) {
    if (failure) failure(kNoInternetMessage);
    return;
  }
  presenter.present(sharedAs<TNRewardedVideoViewController>(), true, nullptr);
}

void TNRewardedVideoViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  if (auto get = getButton()) outlineInTint(*get, 4.0);
  if (auto indicator = activityIndicator()) indicator->setHidden(false);

  // Takes the place of the stream, background and icon addresses when there is no campaign, so the
  // three calls below are made either way.
  const std::optional<std::string> noAddress;
  startStreamPlayer(videoData_ ? videoData_->videoURL() : noAddress);
  // After the player has been started, or its view would cover the countdown.
  if (auto label = timeLeft()) view()->bringSubviewToFront(label);

  // Through the client, not the shared image cache; a failure (or a body
  // that is no image) leaves the nib's image, and the icon unrounded.
  auto self = sharedAs<TNRewardedVideoViewController>();
  auto& api = TavrinRestAPI::sharedInstance();
  // The callback owns the screen, so closing it during the download is harmless to the pointer;
  // the outlet is locked only when the image arrives.
  api.downloadImage(
      videoData_ ? videoData_->backgroundImg() : noAddress,
      [self](std::shared_ptr<kit::Image> image) {
        if (!image) return;
        if (auto background = self->bgImage()) background->setImage(std::move(image));
      },
      nullptr);
  api.downloadImage(
      videoData_ ? videoData_->storeIcon() : noAddress,
      [self](std::shared_ptr<kit::Image> image) {
        if (!image) return;
        // Looked up on arrival, not at the request, because the view may have gone meanwhile. The
        // border and corners are applied only together with a downloaded image.
        auto icon = self->iconImage();
        if (!icon) return;
        icon->setImage(std::move(image));
        icon->layer().cornerRadius = 16.0;
        icon->layer().borderColor = kit::Color::whiteColor();
        icon->layer().borderWidth = 3.0;
      },
      nullptr);

  view()->setBackgroundColor(kit::Color::whiteColor());
  if (auto label = appName()) label->setText(videoData_ ? videoData_->name().value_or("") : "");
  if (auto label = reviewCount())
    label->setText(Utility::formatCredits(videoData_ ? double(videoData_->reviewCount()) : 0.0));
  // Without a campaign the card shows an empty name, a count made from 0 and a rating of 0.
  setStarRating(videoData_ ? videoData_->ratings() : 0);
  // The card stays covered by the player until playback ends.
  for (const std::shared_ptr<kit::View>& card :
       std::initializer_list<std::shared_ptr<kit::View>>{appName(), reviewCount(), closeButton(), storeImage(),
                                                         star(1), star(2), star(3), star(4), star(5), getButton()})
    if (card) card->setHidden(false);
}

void TNRewardedVideoViewController::setStarRating(std::uint64_t rating) {
  tavrin::setStarRating(stars_.views(), rating);
}

void TNRewardedVideoViewController::moviePlaybackDidFinish(const kit::Notification& notification) {
  // Filters out other players, and must run before dropPlayer() gives up the one it compares with.
  if (!isOwnPlayer(notification)) return;
  auto self = sharedAs<TNRewardedVideoViewController>();
  // Uncovers the app card after any end of playback, an error included; the screen then stays open
  // until it is closed.
  dropPlayer();
  // Stops a repeated finish notification from posting, and crediting, the same view twice.
  stopObserving(kit::MoviePlayerPlaybackDidFinishNotification);
  // Only a video that played to its end is a view: an error or an exit
  // would otherwise be reported as watched.
  if (!playedToEnd(notification)) {
    // Reported at once with no request, because the postback address is meant only for a completed
    // view.
    sendCredited(false);
    return;
  }
  // Only the presence of an address is tested: one that is present but empty is still posted, not
  // credited at once.
  if (videoData_ && videoData_->postbackURL()) {
    TavrinRestAPI::sharedInstance().makePOST(
        videoData_->postbackURL(), [self] { self->sendCredited(true); }, [self] { self->sendCredited(false); });
    // Without this return the view would be credited below before the server had answered.
    return;
  }
  sendCredited(true);
}

void TNRewardedVideoViewController::onGetPressed(kit::Object*) {
  kit::Application::shared().openURL(videoData_ ? videoData_->clickURL().value_or("") : "");
}

void TNRewardedVideoViewController::onClosePressed(kit::Object*) {
  // Dismissing may release the last other owner; this pointer keeps the screen valid until
  // sendClosed() has run.
  auto self = sharedAs<TNRewardedVideoViewController>();
  // Comes first, so that the app entering the background during the closing animation does not
  // report a second close.
  stopObservingForClose();
  dismiss(true, nullptr);
  // Sent once the dismissal has been started, without waiting for its animation. It says nothing
  // of the credit, which travels separately through sendCredited().
  sendClosed();
}

void TNRewardedVideoViewController::handleEnteredBackground(const kit::Notification&) {
  auto self = sharedAs<TNRewardedVideoViewController>();
  stopObservingForClose();
  // Unlike Close, which is covered until playback ends, this can happen in the middle of the
  // video, so the player has to go as well.
  dismissDroppingPlayer();
  sendClosed();
}

void TNRewardedVideoViewController::showFailureAlert() {
  // The handler receives the screen as an argument and captures nothing, so the alert does not own
  // it through this function. The cast relies on being handed back the screen that showed the
  // alert.
  showNotAvailableAlert([](VideoPlayerScreen& screen) {
    auto& self = static_cast<TNRewardedVideoViewController&>(screen);
    self.sendClosed();
    self.sendCredited(false);
  });
}

// The finish notification is not among these; moviePlaybackDidFinish() stops that one itself.
void TNRewardedVideoViewController::stopObservingForClose() {
  stopObserving(kit::MoviePlayerPlaybackStateDidChangeNotification);
  stopObserving(kit::ApplicationDidEnterBackgroundNotification);
}

void TNRewardedVideoViewController::sendCredited(bool credited) {
  // The locked pointer keeps the delegate alive for the length of the call, even if the host lets
  // go of it inside.
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (credited) {
    // Credited and not credited are two separate optional interfaces: a delegate that derives from
    // just one hears only that outcome.
    if (auto answers = dynamic_cast<TNRewardedVideoViewControllerDelegateOnUserCredited*>(delegate.get()))
      answers->onUserCredited();
  } else if (auto answers = dynamic_cast<TNRewardedVideoViewControllerDelegateOnUserNotCredited*>(delegate.get())) {
    answers->onUserNotCredited();
  }
}

void TNRewardedVideoViewController::sendClosed() {
  // Needs no cast, as this message is part of the delegate's base interface. Despite its name it
  // is also sent when the background closes the screen.
  if (auto delegate = delegate_.lock()) delegate->onCloseVideoVCPressed();
}

}  // namespace tavrin
