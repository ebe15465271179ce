#pragma once
// Test helpers that act as a user's finger does (kit_testing: tests link it,
// hosts do not).
//
// tap(view) hit-tests the centre of the view from the key window, as a touch
// would: the topmost presented controller's view lies on top, so an alert or
// full-screen controller takes every touch below it. The tap acts only when
// the hit lands in the view or inside it; a hidden, nearly transparent or
// non-interactive view (or one under such an ancestor), one covered by a
// sibling, or one whose centre lies outside its superview's bounds takes no
// tap. The nearest control from the hit upwards gets TouchDown and
// TouchUpInside (while held it is highlighted); a disabled one takes nothing.
// A tap on a text field or an editable text view then makes it the first
// responder, as a tap begins editing. A tap that no control took, on a
// table view's cell, selects its row (TableView::userSelectRowAtIndexPath).
// A tap that no control, recognizer, text input or list cell took goes to
// the hit view's touchesBegan, which passes it up the responder chain.
//
// The typing helpers act as the keyboard does. Each first focuses the field
// (false when it cannot take focus, e.g. its delegate refuses to begin),
// then asks the delegate before every edit and applies only what it allows;
// a text field sends EditingChanged and a text view textViewDidChange after
// each accepted edit. typeText types one code point at a time at the end
// (an emoji outside the basic plane is one keystroke of two UTF-16 units)
// and is true when every keystroke was accepted. Ranges count UTF-16 units.
// tapReturn asks textFieldShouldReturn (a text view types a line break);
// clearField presses the clear button (asks textFieldShouldClear), which
// only a field whose clear-button mode shows it while editing has.
//
// showKeyboard and hideKeyboard post the keyboard's will and did
// notifications at once, both, with the frames of the key window's keyboard,
// for screens tested without a focused field; focus changes post them on
// their own (did-show on the next main-queue turn, see Application).
//
// Threading: main thread only.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Dates.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Animation.h"
#include "kit/ui/View.h"

namespace kit {

class TextField;
class TextView;

// True when the tap reached the view (and, for a control, it was enabled).
// Between the hit and the nearest control, the nearest view with an enabled
// tap recognizer fires its recognizers instead; a control on the way wins.
bool tap(const std::shared_ptr<View>& view);

// A finger resting on a control: hit-tested like tap; the nearest enabled
// control gets highlighted and TouchDown, so its highlighted values show.
// True when one is held.
bool holdDown(const std::shared_ptr<View>& view);
// Lifts the finger held on the view's control: not highlighted, then
// TouchUpInside. False when nothing was held there.
bool release(const std::shared_ptr<View>& view);

bool typeText(const std::shared_ptr<TextField>& field, const std::string& text);
bool replaceText(const std::shared_ptr<TextField>& field, size_t location, size_t length, const std::string& text);
bool deleteBackward(const std::shared_ptr<TextField>& field);
bool tapReturn(const std::shared_ptr<TextField>& field);
bool clearField(const std::shared_ptr<TextField>& field);

bool typeText(const std::shared_ptr<TextView>& view, const std::string& text);
bool replaceText(const std::shared_ptr<TextView>& view, size_t location, size_t length, const std::string& text);
bool deleteBackward(const std::shared_ptr<TextView>& view);
bool tapReturn(const std::shared_ptr<TextView>& view);

void showKeyboard();
void hideKeyboard();

// --- time, popovers, rotation (kit/ui/ClockTesting.cpp) ----------------------
// Installs a ManualClock on the main run loop (once; later calls return the
// same clock) so that animations, popover transitions and delayed tasks wait
// for advanceClock. restoreSystemClock puts the real clock back.
std::shared_ptr<ManualClock> installManualClock();
void restoreSystemClock();
// Moves the manual clock on (installing it first if needed), then runs every
// task that became due and what those post in turn, up to a bound.
void advanceClock(double seconds);
// Runs the main queue's ready tasks (not future ones) until none is left.
void runPendingTasks();

// A tap somewhere outside the popover on top: dismisses it, then sends its
// delegate did-dismiss. False when no popover is shown on top.
bool tapOutsidePopover();
// What tap() does first: when a popover is on top and `hit` lies outside
// it, dismisses the popover as a user's touch does and returns true.
bool dismissPopoverForTouchOutside(const std::shared_ptr<View>& hit);

// Turns the device to the other orientation (swaps the key window's sides)
// through Application::rotate. False when the top controller refused.
bool rotateWindow();

class SegmentedControl;
class DatePicker;
// A tap on segment i of the control (hit-tested at the segment's centre
// like tap); ValueChanged follows only a change. False when it did not land.
bool tapSegment(const std::shared_ptr<SegmentedControl>& control, int index);
// The user turns the wheels to `date` (clamped into the picker's range).
bool pickDate(const std::shared_ptr<DatePicker>& picker, Date date);

// --- a fresh start between tests (kit/ui/ResetTesting.cpp) -------------------
class UserDefaults;
// A fresh key window of the default size: no root, no presentations (they
// are dropped without callbacks), no opener, the default keyboard height.
void resetApplicationForTesting();
// Empties the store; its next use loads KIT_USER_DEFAULTS_FILE again.
void resetUserDefaultsForTesting(UserDefaults& defaults);

// --- records (kit/ui/TestRecorder.cpp) ------------------------------------
// What a headless screen cannot show: each animate call and each address
// that Application::openURL accepted, recorded while a recorder lives and
// from its making on. Without one nothing is kept, so a host's memory does
// not grow with them. Several may live at once; each sees every call.
//
//   kit::TestRecorder recorder;
//   ASSERT_TRUE(kit::tap(button));
//   EXPECT_EQ(recorder.openedURLs().back(), "https://example.com/offer");
class TestRecorder {
 public:
  TestRecorder();
  ~TestRecorder();
  TestRecorder(const TestRecorder&) = delete;
  TestRecorder& operator=(const TestRecorder&) = delete;

  // Oldest first.
  const std::vector<AnimationRecord>& animations() const { return animations_; }
  std::optional<AnimationRecord> lastAnimation() const;
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void clear();

 private:
  // The taps of animate and openURL: hand the call to every live recorder.
  static void takeAnimation(const AnimationRecord& record);
  static void takeOpenedURL(const std::string& url);

  std::vector<AnimationRecord> animations_;
  std::vector<std::string> openedURLs_;
};

}  // namespace kit
