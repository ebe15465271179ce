/*
 * Turns the events of one media playback into notifications on the default center. The first
 * play() makes the playback from the engine taken at construction, and makeEvents() ties its
 * events to setState() and finish(). Both stop() and the playback's own ended or failed events
 * lead to finish(), which sets finished_ for good; from then on play(), stop() and late events do
 * nothing.
 */
#include "kit/media/MoviePlayerController.h"

#include <cmath>
#include <limits>
#include <utility>

#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Color.h"
#include "kit/ui/View.h"

namespace kit {

MoviePlayerController::MoviePlayerController(std::string contentURL)
    : contentURL_(std::move(contentURL)), engine_(MediaEngine::current()), view_(std::make_shared<View>()) {
  view_->setBackgroundColor(Color::blackColor());
}

// The playback goes with the player; its events hold the player weakly, so
// nothing is posted from here on.
MoviePlayerController::~MoviePlayerController() {
  if (playback_) playback_->stop();
}

MediaEvents MoviePlayerController::makeEvents() {
  std::weak_ptr<MoviePlayerController> weak = sharedAs<MoviePlayerController>();
  // Each holds the player while it posts: an observer may drop the last
  // other reference to it.
  MediaEvents events;
  events.durationAvailable = [weak](double) {
    if (auto self = weak.lock(); self && !self->finished_)
      NotificationCenter::defaultCenter().post(MovieDurationAvailableNotification, self.get());
  };
  events.playing = [weak] {
    if (auto self = weak.lock(); self && !self->finished_) self->setState(MoviePlaybackState::Playing);
  };
  events.ended = [weak] {
    if (auto self = weak.lock()) self->finish(MovieFinishReason::PlaybackEnded);
  };
  events.failed = [weak](const std::string& reason) {
    if (auto self = weak.lock()) {
      log("Movie playback failed: " + reason);
      self->finish(MovieFinishReason::PlaybackError);
    }
  };
  return events;
}

void MoviePlayerController::play() {
  if (finished_) return;
  if (!playback_) {
    if (!weak_from_this().lock()) return;  // a player must be held by a shared_ptr
    playback_ = engine_->makePlayback(contentURL_, makeEvents());
  }
  playback_->play();
}

void MoviePlayerController::stop() {
  if (finished_ || !playback_) return;
  // An observer of the posts made in finish() may drop the last other reference, so this one keeps
  // the player alive until stop() returns.
  auto keep = weak_from_this().lock();
  // The playback is stopped first, so that it sends no ending of its own beside the one posted
  // here.
  playback_->stop();
  finish(MovieFinishReason::UserExited);
}

double MoviePlayerController::duration() const {
  return playback_ ? playback_->duration() : std::numeric_limits<double>::quiet_NaN();
}

double MoviePlayerController::currentPlaybackTime() const {
  return playback_ ? playback_->currentPlaybackTime() : 0.0;
}

void MoviePlayerController::setState(MoviePlaybackState state) {
  if (state_ == state) return;
  state_ = state;
  NotificationCenter::defaultCenter().post(MoviePlayerPlaybackStateDidChangeNotification, this);
}

void MoviePlayerController::finish(MovieFinishReason reason) {
  if (finished_) return;
  // Set before the posts, so that an observer calling play() or stop() gets an immediate return
  // and the finish is posted once.
  finished_ = true;
  // A movie that fails while loading is still Stopped, so setState() posts nothing and observers
  // get just the finish.
  setState(MoviePlaybackState::Stopped);
  NotificationCenter::defaultCenter().post(MoviePlayerPlaybackDidFinishNotification, this,
                                           {{MoviePlayerPlaybackDidFinishReasonUserInfoKey, int(reason)}});
}

}  // namespace kit
