#pragma once
// A movie player, standing in for MPMoviePlayerController: made with a
// content address, it plays the movie through the current media engine
// (kit/media/MediaEngine.h) and posts the platform's three notifications on
// the default center, with the player as sender:
//   MovieDurationAvailableNotification          once the duration is known;
//   MoviePlayerPlaybackStateDidChangeNotification when playbackState changes;
//   MoviePlayerPlaybackDidFinishNotification    once, with the reason under
//     MoviePlayerPlaybackDidFinishReasonUserInfoKey as a MovieFinishReason
//     number: ended, error, or user exited (stop()).
// A finished player stays finished: play() does nothing more. Releasing a
// player posts nothing.
//
// Threading: main thread only; notifications are posted on the main thread.
//
//   auto player = std::make_shared<kit::MoviePlayerController>(url);
//   player->setControlStyle(kit::MovieControlStyle::None);
//   screen->addSubview(player->view());
//   player->play();
#include <memory>
#include <string>

#include "kit/KitExport.h"
#include "kit/media/MediaEngine.h"
#include "kit/ui/Object.h"

namespace kit {

class View;

enum class MovieControlStyle { None, Embedded, Fullscreen, Default = Embedded };
enum class MovieSourceType { Unknown, File, Streaming };
enum class MoviePlaybackState { Stopped, Playing, Paused, Interrupted, SeekingForward, SeekingBackward };
enum class MovieFinishReason : int { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

class KIT_EXPORT MoviePlayerController : public Object {
 public:
  // The engine is the current one at construction.
  explicit MoviePlayerController(std::string contentURL);
  ~MoviePlayerController() override;
  std::string className() const override { return "MoviePlayerController"; }

  const std::string& contentURL() const { return contentURL_; }
  MovieControlStyle controlStyle() const { return controlStyle_; }
  void setControlStyle(MovieControlStyle style) { controlStyle_ = style; }
  MovieSourceType movieSourceType() const { return sourceType_; }
  void setMovieSourceType(MovieSourceType type) { sourceType_ = type; }
  // Where the movie shows; black.
  const std::shared_ptr<View>& view() const { return view_; }

  void play();
  // Ends playback with reason user exited; nothing before play() or after the finish.
  void stop();

  MoviePlaybackState playbackState() const { return state_; }
  // Seconds; not a number until known.
  double duration() const;
  double currentPlaybackTime() const;
  bool isFinished() const { return finished_; }

 private:
  MediaEvents makeEvents();
  void setState(MoviePlaybackState state);
  void finish(MovieFinishReason reason);

  std::string contentURL_;
  std::shared_ptr<MediaEngine> engine_;
  std::shared_ptr<MediaPlayback> playback_;
  std::shared_ptr<View> view_;
  MovieControlStyle controlStyle_ = MovieControlStyle::Default;
  MovieSourceType sourceType_ = MovieSourceType::Unknown;
  MoviePlaybackState state_ = MoviePlaybackState::Stopped;
  bool finished_ = false;
};

}  // namespace kit
