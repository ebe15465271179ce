/*
 * Builds the full-screen player and runs the shared life of a video screen: start, countdown, end
 * and dismissal. Starting creates the player, registers the observers and then plays. The duration
 * notification starts a chain of delayed ticks, each of which reads the player's position, writes
 * the label and schedules the next until no whole second is left. The stored player is the shared
 * state: the handlers and ticks look at it afresh, so dropping it also ends the countdown. The
 * remaining functions turn rating texts, star outlets and finish notifications into plain values,
 * with missing input giving zero, null or false.
 */
#include "TavrinMedia/rewardedvideo/TNVideoPlayerSupport.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Text.h"
#include "kit/media/MoviePlayerController.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"
#include "TavrinMedia/common/ViewControllerUtility.h"

namespace tavrin {

std::shared_ptr<kit::MoviePlayerController> makeStreamPlayer(kit::View& screen, const std::optional<std::string>& url) {
  auto player = std::make_shared<kit::MoviePlayerController>(url.value_or(""));
  player->setControlStyle(kit::MovieControlStyle::None);
  const auto& playerView = player->view();
  // Without this, constraints derived from the view's frame could conflict with the edge pins
  // below.
  playerView->setTranslatesAutoresizingMaskIntoConstraints(false);
  player->setMovieSourceType(kit::MovieSourceType::File);
  // The view must be in the screen before the pins are activated, because "|" in the formats
  // stands for its superview's edge.
  screen.addSubview(playerView);
  const kit::LayoutConstraint::ViewMap views{{"streamPlayer", playerView}};
  kit::LayoutConstraint::activateConstraints(
      kit::LayoutConstraint::constraintsWithVisualFormat("V:|-0-[streamPlayer]-0-|", views));
  kit::LayoutConstraint::activateConstraints(
      kit::LayoutConstraint::constraintsWithVisualFormat("H:|-0-[streamPlayer]-0-|", views));
  return player;
}

unsigned long secondsLeft(const kit::MoviePlayerController* player) {
  if (!player) return 0;
  // With a duration of 30.0 and a position of 12.4, 17.6 is left and the result is 17; from 0.9
  // left it is already 0.
  const double left = player->duration() - player->currentPlaybackTime();
  // Converting NaN, a negative or an out-of-range number to an unsigned
  // integer is undefined.
  if (!(left > 0) || !std::isfinite(left)) return 0;
  // Where unsigned long has 64 bits, its maximum rounds up to 2^64 as a double, so equality must
  // be caught here too.
  if (left >= double(std::numeric_limits<unsigned long>::max())) return std::numeric_limits<unsigned long>::max();
  return static_cast<unsigned long>(left);
}

bool updateCountDownLabel(kit::Label* label, const kit::MoviePlayerController* player) {
  // Read even without a label, so the result depends on the player alone and a missing label does
  // not end the countdown.
  const unsigned long left = secondsLeft(player);
  if (label) {
    char text[32];
    std::snprintf(text, sizeof text, "%lu", left);
    label->setText(text);
    label->setHidden(false);
  }
  return left != 0;
}

void setStarRating(const StarViews& stars, std::uint64_t rating) {
  const auto& bundle = kit::Bundle::bundleForClass();
  // The index is tested before it is decremented, so the unsigned counter stops after 0. A rating
  // of 3 gives indices 4 and 3 "halfstar" and 2, 1 and 0 "fullstar"; a rating above 5 fills them
  // all.
  for (std::uint64_t i = stars.size(); i-- > 0;)
    if (const auto& star = stars[i]) star->setImage(kit::Image::imageNamed(i < rating ? "fullstar" : "halfstar", bundle));
}

std::shared_ptr<kit::ImageView> StarOutlets::star(int index) const {
  if (index < 1 || index > int(stars.size())) return nullptr;
  return stars[size_t(index - 1)].lock();
}

StarViews StarOutlets::views() const {
  StarViews views;
  // An outlet whose view is gone gives null here, which setStarRating skips.
  for (size_t i = 0; i < stars.size(); ++i) views[i] = stars[i].lock();
  return views;
}

std::uint64_t starRatingOf(const std::optional<std::string>& ratingStars) {
  const long long stars = ratingStars ? kit::text::integerValue(*ratingStars) : 0;
  return stars > 0 ? std::uint64_t(stars) : 0;
}

std::string ratingCountText(const std::optional<std::string>& ratingCount) {
  return ratingCount ? "(" + *ratingCount + ")" : std::string();
}

void outlineInTint(kit::Button& button, double cornerRadius) {
  button.layer().cornerRadius = cornerRadius;
  button.layer().borderColor = button.tintColor();
  button.layer().borderWidth = 1.0;
}

bool playedToEnd(const kit::Notification& notification) {
  const auto& info = notification.userInfo;
  const char* key = kit::MoviePlayerPlaybackDidFinishReasonUserInfoKey;
  if (!info.is_object()) return false;
  const auto reason = info.find(key);
  // The type is checked before the conversion, so a missing or non-integer reason counts as not
  // played to the end.
  return reason != info.end() && reason->is_number_integer() &&
         reason->get<int>() == int(kit::MovieFinishReason::PlaybackEnded);
}

// --- the screen -------------------------------------------------------------------------

void VideoPlayerScreen::observe(const char* name, const void* sender,
                                void (VideoPlayerScreen::*handler)(const kit::Notification&)) {
  // The screen must already be held by a shared_ptr, or the weak reference is empty. Calling
  // through the member pointer still dispatches virtually, so a derived class's finish and
  // background handlers run.
  kit::NotificationCenter::defaultCenter().addObserver(weak_from_this(), name, sender,
                                                       [this, handler](const kit::Notification& n) { (this->*handler)(n); });
}

void VideoPlayerScreen::startStreamPlayer(const std::optional<std::string>& url) {
  streamPlayer_ = makeStreamPlayer(*view(), url);
  // Only this screen's player finishes it: another player's end (the host's
  // own) must neither end nor credit this one.
  observe(kit::MoviePlayerPlaybackDidFinishNotification, streamPlayer_.get(), &VideoPlayerScreen::moviePlaybackDidFinish);
  observe(kit::MoviePlayerPlaybackStateDidChangeNotification, nullptr, &VideoPlayerScreen::moviePlaybackStateChange);
  observe(kit::MovieDurationAvailableNotification, streamPlayer_.get(), &VideoPlayerScreen::movieDurationAvailable);
  observe(kit::ApplicationDidEnterBackgroundNotification, nullptr, &VideoPlayerScreen::handleEnteredBackground);
  // Played last, so that the observers are in place before playback can report anything.
  streamPlayer_->play();
}

void VideoPlayerScreen::moviePlaybackStateChange(const kit::Notification&) {
  if (streamPlayer_ && streamPlayer_->playbackState() == kit::MoviePlaybackState::Playing)
    if (auto indicator = playerIndicator()) indicator->setHidden(true);
}

void VideoPlayerScreen::movieDurationAvailable(const kit::Notification& notification) {
  if (!isOwnPlayer(notification)) return;
  // One duration is enough: a second notification would start another chain of ticks beside the
  // first.
  stopObserving(kit::MovieDurationAvailableNotification);
  auto self = sharedAs<VideoPlayerScreen>();
  kit::RunLoop::main().postAfter(kCountDownFirstTick, [self] { self->updateCountDownTime(); });
}

void VideoPlayerScreen::updateCountDownTime() {
  // Also ends the chain after dropPlayer(), since a null player has 0 seconds left.
  if (!updateCountDownLabel(countdownLabel().get(), streamPlayer_.get())) return;
  auto self = sharedAs<VideoPlayerScreen>();
  kit::RunLoop::main().postAfter(kCountDownPeriod, [self] { self->updateCountDownTime(); });
}

bool VideoPlayerScreen::isOwnPlayer(const kit::Notification& notification) const {
  // The null check keeps a notification without a sender from matching a screen without a player.
  return streamPlayer_ && notification.sender == streamPlayer_.get();
}

void VideoPlayerScreen::stopObserving(const char* name) {
  kit::NotificationCenter::defaultCenter().removeObserver(weak_from_this(), name);
}

void VideoPlayerScreen::dropPlayer() {
  if (!streamPlayer_) return;
  // The member is emptied before the view is removed, so code reached from the removal finds no
  // player, while the local keeps it alive until the end. A repeated call returns above.
  auto player = std::move(streamPlayer_);
  streamPlayer_ = nullptr;
  player->view()->removeFromSuperview();
}

void VideoPlayerScreen::dismissDroppingPlayer() {
  // The strong reference keeps the screen alive until the dismissal completes and the player can
  // be dropped.
  auto self = sharedAs<VideoPlayerScreen>();
  dismiss(true, [self] { self->dropPlayer(); });
}

void VideoPlayerScreen::showNotAvailableAlert(std::function<void(VideoPlayerScreen&)> afterOk) {
  if (auto indicator = playerIndicator()) indicator->setHidden(true);
  // Weak: the alert, which the screen presents, keeps its handler.
  std::weak_ptr<VideoPlayerScreen> weak = sharedAs<VideoPlayerScreen>();
  presentOneButtonAlert(*this, "Sorry", "Not Available At This Time. Return to Previous Screen", "Ok",
                        [weak, afterOk = std::move(afterOk)] {
                          // Held for the whole handler, so the screen outlives both the dismissal
                          // call and afterOk.
                          auto self = weak.lock();
                          if (!self) return;
                          self->dismissDroppingPlayer();
                          // Follows the dismissal request without waiting for its completion, so
                          // afterOk must not assume that the player is already gone.
                          if (afterOk) afterOk(*self);
                        });
}

}  // namespace tavrin
