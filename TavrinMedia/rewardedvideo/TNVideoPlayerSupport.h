#pragma once
// What both video screens share: the full-screen player with its pins, the
// countdown of whole seconds left, and the star rule of the app card.
//
// Threading: main thread only.
//
//   streamPlayer_ = makeStreamPlayer(*view(), videoData_->videoURL());
//   if (updateCountDownLabel(timeLeft().get(), streamPlayer_.get()))
//     kit::RunLoop::main().postAfter(kCountDownPeriod, [self] { self->updateCountDownTime(); });
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/RunLoop.h"

namespace kit {
class ImageView;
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
std::shared_ptr<kit::MoviePlayerController> makeStreamPlayer(kit::View& screen, const std::optional<std::string>& url);

// Whole seconds left: duration minus position, the fraction dropped. No
// player, or a difference that is not a positive finite number (NaN before
// the duration is known, past the end), gives 0.
unsigned long secondsLeft(const kit::MoviePlayerController* player);

// One countdown tick: the label shows "%lu" of the seconds left and is made
// visible. True when another tick is due (the number is not 0).
bool updateCountDownLabel(kit::Label* label, const kit::MoviePlayerController* player);

// The five star views, first to fifth; the view of index i shows "fullstar"
// when i < rating, else "halfstar" (images of the framework's bundle).
using StarViews = std::array<std::shared_ptr<kit::ImageView>, 5>;
void setStarRating(const StarViews& stars, std::uint64_t rating);

}  // namespace tavrin
