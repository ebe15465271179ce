/*
 * Lets a test play the part of the media loader: the engine hands out playbacks, and the test's
 * calls on them store the new state and then run the matching event handler directly. Once a
 * playback is stopped or finished, live() turns those calls into no-ops.
 */
#include "kit/media/TestMediaEngine.h"

#include <limits>
#include <utility>

namespace kit {

TestMediaEngine::Playback::Playback(std::string url, MediaEvents events)
    : url_(std::move(url)), events_(std::move(events)), duration_(std::numeric_limits<double>::quiet_NaN()) {}

void TestMediaEngine::Playback::setDuration(double seconds) {
  if (!live()) return;
  duration_ = seconds;
  if (events_.durationAvailable) events_.durationAvailable(seconds);
}

void TestMediaEngine::Playback::startPlaying() {
  if (live() && events_.playing) events_.playing();
}

void TestMediaEngine::Playback::setPosition(double seconds) {
  if (live()) position_ = seconds;
}

void TestMediaEngine::Playback::playToEnd() {
  if (!live()) return;
  if (duration_ == duration_) position_ = duration_;  // not when NaN
  // Set before the event, so a handler that calls back in finds the playback no longer live.
  finished_ = true;
  if (events_.ended) events_.ended();
}

void TestMediaEngine::Playback::fail(const std::string& reason) {
  if (!live()) return;
  finished_ = true;
  if (events_.failed) events_.failed(reason);
}

std::shared_ptr<MediaPlayback> TestMediaEngine::makePlayback(const std::string& url, MediaEvents events) {
  auto playback = std::make_shared<Playback>(url, std::move(events));
  // Held weakly, so the engine does not keep a playback alive; the entry itself stays and still
  // counts in madeCount().
  made_.push_back(playback);
  return playback;
}

std::vector<std::shared_ptr<TestMediaEngine::Playback>> TestMediaEngine::playbacks() const {
  std::vector<std::shared_ptr<Playback>> alive;
  for (const auto& weak : made_)
    if (auto playback = weak.lock()) alive.push_back(std::move(playback));
  return alive;
}

std::shared_ptr<TestMediaEngine::Playback> TestMediaEngine::lastPlayback() const {
  // Also null when the newest playback has been released, even if older ones remain.
  return made_.empty() ? nullptr : made_.back().lock();
}

}  // namespace kit
