#pragma once
// What plays a movie player's content. A player asks the current engine for
// one playback per content address; the playback loads and plays it and
// tells the player what happened through MediaEvents.
//
// Two engines: DefaultMediaEngine, real (fetches the address with kit's URL
// loading, reads the movie with libavformat, plays for its duration on the
// run loop's clock), and TestMediaEngine (kit/media/TestMediaEngine.h, in
// kit_testing), whose playbacks a test drives by hand.
//
// Threading: MediaEngine::current()/setCurrent() from any thread; a playback
// and its events live on the main thread only.
#include <functional>
#include <memory>
#include <string>

#include "kit/KitExport.h"

namespace kit {

// Sent by a playback on the main thread. A playback sends `ended` or
// `failed` at most once and nothing after either, nor after stop().
struct KIT_EXPORT MediaEvents {
  std::function<void(double duration)> durationAvailable;
  std::function<void()> playing;
  std::function<void()> ended;
  std::function<void(const std::string& reason)> failed;
};

class KIT_EXPORT MediaPlayback {
 public:
  virtual ~MediaPlayback() = default;
  // Starts loading and playing; a second call does nothing.
  virtual void play() = 0;
  // Ends the playback without an event.
  virtual void stop() = 0;
  // Seconds; not a number until known.
  virtual double duration() const = 0;
  virtual double currentPlaybackTime() const = 0;
};

class KIT_EXPORT MediaEngine {
 public:
  virtual ~MediaEngine() = default;
  virtual std::shared_ptr<MediaPlayback> makePlayback(const std::string& url, MediaEvents events) = 0;

  // The engine that players made from now on use: the installed one, else
  // the default engine.
  static std::shared_ptr<MediaEngine> current();
  // nullptr restores the default engine.
  static void setCurrent(std::shared_ptr<MediaEngine> engine);
};

// Fetches the address (http or https only) with kit::URLLoader and opens the
// body from memory with libavformat (an MP4-family movie with a video stream
// and a known duration of at most a day, whose frames all lie inside the
// bytes; nothing else is opened, nested files included), on
// kit's global queue. Then it plays, headless, for the movie's duration on
// the main run loop's clock. A failed transfer, a status other than 2xx,
// bytes that are no such movie or an unusable address fail on a later turn.
class KIT_EXPORT DefaultMediaEngine : public MediaEngine {
 public:
  std::shared_ptr<MediaPlayback> makePlayback(const std::string& url, MediaEvents events) override;

  // What the probe read from a movie's bytes: its duration in seconds, or
  // the reason it is no movie that can be played. Safe on any thread.
  struct Probe {
    double duration = 0;
    std::string error;  // empty when the movie can be played
  };
  static Probe probe(const std::string& bytes);
};

}  // namespace kit
