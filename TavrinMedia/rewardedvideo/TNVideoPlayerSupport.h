#pragma once
// What both video screens share: the full-screen player with its pins and
// observations, the indicator that hides once it plays, the countdown of
// whole seconds left, the star rule of the app card, and the "Sorry" alert.
//
// Threading: main thread only.
//
//   class MyVideo : public tavrin::VideoPlayerScreen { ... };
//   void MyVideo::viewDidLoad() { ...; startStreamPlayer(address); }
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ActivityIndicator;
class Button;
class Label;
class MoviePlayerController;
class View;
}  // namespace kit

namespace tavrin {

// The first tick follows the duration by this much, the others each other.
inline constexpr kit::Duration kCountDownFirstTick{0.1};
inline constexpr kit::Duration kCountDownPeriod{0.2};

// A player for the address (none: an empty one, which fails on a later
// turn): no controls, a file source, its view added above every other
// subview of `screen` and pinned to its four edges ("V:|-0-[streamPlayer]-0-|"
// first, then "H:|-0-[streamPlayer]-0-|").
TAVRIN_EXPORT std::shared_ptr<kit::MoviePlayerController> makeStreamPlayer(kit::View& screen, const std::optional<std::string>& url);

// Whole seconds left: duration minus position, the fraction dropped. No
// player, or a difference that is not a positive finite number (NaN before
// the duration is known, past the end), gives 0.
TAVRIN_EXPORT unsigned long secondsLeft(const kit::MoviePlayerController* player);

// One countdown tick: the label shows "%lu" of the seconds left and is made
// visible. True when another tick is due (the number is not 0).
TAVRIN_EXPORT bool updateCountDownLabel(kit::Label* label, const kit::MoviePlayerController* player);

// The five star views, first to fifth; the view of index i shows "fullstar"
// when i < rating, else "halfstar" (images of the framework's bundle).
using StarViews = std::array<std::shared_ptr<kit::ImageView>, 5>;
TAVRIN_EXPORT void setStarRating(const StarViews& stars, std::uint64_t rating);

// The five star outlets of a screen or cell, "<prefix>1" to "<prefix>5".
struct TAVRIN_EXPORT StarOutlets {
  std::array<std::weak_ptr<kit::ImageView>, 5> stars;

  std::shared_ptr<kit::ImageView> star(int index) const;  // 1 to 5; none outside
  StarViews views() const;

  template <class T>
  static void registerOutlets(kit::ClassRegistry::Builder<T>& builder, const std::string& prefix,
                              StarOutlets T::*member) {
    for (size_t i = 0; i < 5; ++i)
      builder.template outlet<kit::ImageView>(
          prefix + std::to_string(i + 1),
          [member, i](T& owner, std::shared_ptr<kit::ImageView> view) { (owner.*member).stars[i] = view; }, true);
  }
};

// What a video offer's app card shows: the star count of its rating text
// (the leading integer; a negative one as 0, not as a huge unsigned number
// of stars) and its rating count as "(87)", empty without a count.
TAVRIN_EXPORT std::uint64_t starRatingOf(const std::optional<std::string>& ratingStars);
TAVRIN_EXPORT std::string ratingCountText(const std::optional<std::string>& ratingCount);

// The Get buttons' outline: the corner radius, a border 1.0 wide in the
// button's own tint.
TAVRIN_EXPORT void outlineInTint(kit::Button& button, double cornerRadius);

// Whether a finish notification of a player says that the movie played to
// its end (not an error, not an exit).
TAVRIN_EXPORT bool playedToEnd(const kit::Notification& notification);

// A video screen: it owns one player, made when its view loads, and hears
// only that player's finish and duration. A pending countdown tick holds
// the screen until it has run.
class TAVRIN_EXPORT VideoPlayerScreen : public kit::ViewController {
 public:
  using kit::ViewController::ViewController;

  const std::shared_ptr<kit::MoviePlayerController>& streamPlayer() const { return streamPlayer_; }

  // Hides the indicator once the screen's own player plays; a state change
  // of any player leads to this check.
  void moviePlaybackStateChange(const kit::Notification& notification);
  // The first countdown tick, kCountDownFirstTick after the duration is known.
  void movieDurationAvailable(const kit::Notification& notification);
  // One tick of the countdown; schedules the next while seconds are left.
  void updateCountDownTime();
  virtual void moviePlaybackDidFinish(const kit::Notification& notification) = 0;
  virtual void handleEnteredBackground(const kit::Notification& notification) = 0;

 protected:
  virtual std::shared_ptr<kit::Label> countdownLabel() const = 0;
  // Shown until the video plays.
  virtual std::shared_ptr<kit::ActivityIndicator> playerIndicator() const = 0;

  // makeStreamPlayer for the address, then the four observations (finish
  // and duration from this player only, state changes and the app
  // entering the background from anyone), then play.
  void startStreamPlayer(const std::optional<std::string>& url);
  // A sender is only an address: once the player is gone another object may
  // take it.
  bool isOwnPlayer(const kit::Notification& notification) const;
  void stopObserving(const char* name);
  // The player's view leaves the screen and the player goes.
  void dropPlayer();
  // Dismisses the screen, animated; the player goes once that is done.
  void dismissDroppingPlayer();
  // Hides the indicator and shows "Sorry" / "Not Available At This Time.
  // Return to Previous Screen" with one "Ok", which dismisses as
  // dismissDroppingPlayer() does and then runs `afterOk`.
  void showNotAvailableAlert(std::function<void(VideoPlayerScreen&)> afterOk);

  std::shared_ptr<kit::MoviePlayerController> streamPlayer_;

 private:
  void observe(const char* name, const void* sender, void (VideoPlayerScreen::*handler)(const kit::Notification&));
};

}  // namespace tavrin
