#pragma once
// View animations on a headless screen: the animations block runs at once
// (the end state shows immediately), and the completion runs with finished =
// true once delay + duration have passed on the main run loop's clock, so a
// test with a ManualClock advances through it (kit/ui/Testing.h advanceClock).
// A duration and delay of 0 run the completion on the next main-queue turn,
// never inside the call. A kit::TestRecorder (kit/ui/Testing.h) records
// every call for a test to read.
//
// Threading: main thread only; completions run on the main run loop.
//
//   panelLeft->setConstant(0);
//   kit::View::animate(0.5, 0, 1.0, 0.5, kit::AnimationOptions::None, [&] { wall->layoutIfNeeded(); }, nullptr);
//   EXPECT_EQ(recorder.lastAnimation()->damping, 1.0);
#include <cstdint>
#include <optional>

#include "kit/KitExport.h"
#include "kit/ui/View.h"

namespace kit {

enum class AnimationOptions : std::uint32_t {
  None = 0,
  LayoutSubviews = 1 << 0,
  AllowUserInteraction = 1 << 1,
  BeginFromCurrentState = 1 << 2,
  Repeat = 1 << 3,
  Autoreverse = 1 << 4,
  CurveEaseInOut = 0 << 16,
  CurveEaseIn = 1 << 16,
  CurveEaseOut = 2 << 16,
  CurveLinear = 3 << 16,
};
constexpr AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
  return AnimationOptions(std::uint32_t(a) | std::uint32_t(b));
}

// What one animate call asked for. damping and velocity are set only for the
// spring form.
struct KIT_EXPORT AnimationRecord {
  double duration = 0;
  double delay = 0;
  std::optional<double> damping;
  std::optional<double> velocity;
  AnimationOptions options = AnimationOptions::None;
  bool hasCompletion = false;
  bool operator==(const AnimationRecord&) const = default;
};

}  // namespace kit
