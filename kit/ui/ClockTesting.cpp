// The test helpers for time, popovers, rotation and the controls of part two
// (declared in kit/ui/Testing.h).
#include <memory>

#include "kit/ui/Application.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/PopoverPresentationController.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Testing.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// The clock the helpers share; null while none is installed. It is returned by reference so that
// installing and restoring can assign it.
std::shared_ptr<ManualClock>& installedClock() {
  static std::shared_ptr<ManualClock> clock;  // main thread only
  return clock;
}

// Enough turns for chains of completions; a task that re-posts itself for
// ever must not hang the test.
constexpr int kMaxTurns = 10000;

// Gives nullptr unless the topmost controller is shown in a popover and still has a presenter.
std::shared_ptr<ViewController> popoverOnTop() {
  auto top = Application::shared().topmostPresentedViewController();
  if (top && top->isPresentedInPopover() && top->presentingViewController()) return top;
  return nullptr;
}

}  // namespace

// A repeated call returns the clock already installed, so time advanced earlier in a test is kept.
std::shared_ptr<ManualClock> installManualClock() {
  KIT_ASSERT_MAIN_THREAD();
  auto& clock = installedClock();
  if (!clock) {
    clock = std::make_shared<ManualClock>();
    RunLoop::main().setClock(clock);
  }
  return clock;
}

// Without an installed manual clock this leaves the run loop's clock untouched.
void restoreSystemClock() {
  KIT_ASSERT_MAIN_THREAD();
  if (!installedClock()) return;
  installedClock().reset();
  RunLoop::main().setClock(nullptr);
}

// Stops at the first turn that ran nothing, or silently after kMaxTurns, when tasks may still be
// waiting.
void runPendingTasks() {
  KIT_ASSERT_MAIN_THREAD();
  for (int turn = 0; turn < kMaxTurns; ++turn)
    if (RunLoop::main().runOnce() == 0) return;
}

void advanceClock(double seconds) {
  // Installs the manual clock when there is none, so the run loop stays on manual time until
  // restoreSystemClock().
  installManualClock()->advance(Duration(seconds));
  runPendingTasks();
}

// A null hit counts as outside. False means that no popover was dismissed, so a caller may go on
// with its touch.
bool dismissPopoverForTouchOutside(const std::shared_ptr<View>& hit) {
  KIT_ASSERT_MAIN_THREAD();
  auto top = popoverOnTop();
  if (!top) return false;
  auto content = top->viewIfLoaded();
  if (hit && content && hit->isDescendantOfView(content.get())) return false;
  auto popover = top->popoverPresentationController();
  return popover && popover->dismissByUser();
}

bool tapOutsidePopover() { return dismissPopoverForTouchOutside(nullptr); }

// Swaps the sides: 320 by 480 becomes 480 by 320, and a second call turns it back.
bool rotateWindow() {
  Size size = Application::shared().windowSize();
  return Application::shared().rotate({size.height, size.width});
}

bool tapSegment(const std::shared_ptr<SegmentedControl>& control, int index) {
  KIT_ASSERT_MAIN_THREAD();
  if (!control || index < 0 || index >= control->numberOfSegments()) return false;
  auto window = Application::shared().keyWindow();
  if (!window || control->window() != window) return false;
  Point centre = control->rectForSegmentAtIndex(index).center();
  auto hit = window->hitTest(control->convertPointToView(centre, window.get()));
  // An open popover takes the touch first: a tap that closes it does not reach the segment below.
  if (dismissPopoverForTouchOutside(hit)) return false;
  // A control that another view covers at this point cannot be tapped.
  if (!hit || !hit->isDescendantOfView(control.get())) return false;
  return control->touchSegment(index);
}

bool pickDate(const std::shared_ptr<DatePicker>& picker, Date date) {
  KIT_ASSERT_MAIN_THREAD();
  if (!picker) return false;
  return picker->userPicked(date);
}

}  // namespace kit
