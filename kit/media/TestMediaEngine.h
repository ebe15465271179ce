#pragma once
// A media engine that tests drive: each playback waits for the test to give
// it a duration, start it, move its position, play it to the end or fail
// it. Every call sends its event at once, inside the call.
//
// Threading: main thread only.
//
//   auto engine = std::make_shared<kit::TestMediaEngine>();
//   kit::MediaEngine::setCurrent(engine);
//   ... player->play();
//   auto playback = engine->lastPlayback();
//   playback->setDuration(30.9); playback->startPlaying(); playback->playToEnd();
#include <memory>
#include <string>
#include <vector>

#include "kit/media/MediaEngine.h"

namespace kit {

class TestMediaEngine : public MediaEngine {
 public:
  class Playback : public MediaPlayback {
   public:
    Playback(std::string url, MediaEvents events);
    const std::string& url() const { return url_; }
    bool playRequested() const { return playRequested_; }
    bool isStopped() const { return stopped_; }

    void play() override { playRequested_ = true; }
    void stop() override { stopped_ = true; }
    double duration() const override { return duration_; }
    double currentPlaybackTime() const override { return position_; }

    // Each does nothing once the playback was stopped or has finished.
    void setDuration(double seconds);
    void startPlaying();
    void setPosition(double seconds);
    // Moves the position to the duration (when known) and ends.
    void playToEnd();
    void fail(const std::string& reason = "test failure");

   private:
    bool live() const { return !stopped_ && !finished_; }
    std::string url_;
    MediaEvents events_;
    double duration_;
    double position_ = 0;
    bool playRequested_ = false;
    bool stopped_ = false;
    bool finished_ = false;
  };

  std::shared_ptr<MediaPlayback> makePlayback(const std::string& url, MediaEvents events) override;

  // The playbacks made, oldest first, while their players hold them.
  std::vector<std::shared_ptr<Playback>> playbacks() const;
  std::shared_ptr<Playback> lastPlayback() const;
  size_t madeCount() const { return made_.size(); }

 private:
  std::vector<std::weak_ptr<Playback>> made_;
};

}  // namespace kit
