/*
 * Each animate overload ends in run(), which records the request, applies the changes
 * synchronously and leaves only the completion to the main run loop. Nothing is interpolated, and
 * the options are recorded without altering the timing.
 */
#include "kit/ui/Animation.h"

#include <algorithm>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/RecordTaps.h"

namespace kit {

namespace {

void run(AnimationRecord record, const View::Animations& animations, View::AnimationCompletion completion) {
  KIT_ASSERT_MAIN_THREAD();
  // Negative times count as zero, each on its own: a duration of -1 with a delay of 0.5 still
  // waits 0.5, where a plain sum would be below zero.
  record.duration = std::max(0.0, record.duration);
  record.delay = std::max(0.0, record.delay);
  record.hasCompletion = completion != nullptr;
  // Recorded before the block runs, so an animate call nested in the block comes after its outer
  // call in the record.
  detail::recordAnimation(record);
  if (animations) animations();
  if (!completion) return;
  double total = record.duration + record.delay;
  auto finish = [completion = std::move(completion)] { completion(true); };
  if (total <= 0)
    RunLoop::main().post(std::move(finish));
  else
    RunLoop::main().postAfter(Duration(total), std::move(finish));
}

}  // namespace

void View::animate(double duration, Animations animations) { animate(duration, std::move(animations), nullptr); }

void View::animate(double duration, Animations animations, AnimationCompletion completion) {
  animate(duration, 0, AnimationOptions::None, std::move(animations), std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions options, Animations animations,
                   AnimationCompletion completion) {
  AnimationRecord record;
  record.duration = duration;
  record.delay = delay;
  record.options = options;
  run(record, animations, std::move(completion));
}

void View::animate(double duration, double delay, double damping, double velocity, AnimationOptions options,
                   Animations animations, AnimationCompletion completion) {
  AnimationRecord record;
  record.duration = duration;
  record.delay = delay;
  record.damping = damping;
  record.velocity = velocity;
  record.options = options;
  run(record, animations, std::move(completion));
}

}  // namespace kit
