/*
 * Drives popovers through a whole presentation on a manual clock, so that an animated transition
 * ends only when a test moves the time. Two view controllers write their callbacks and button
 * presses into one shared journal, and the tests compare its exact order after a tap, a dismissal
 * in code or a rotation. The fixture sets up the application, window, device and clock before each
 * test and puts them back afterwards, because they are shared by the whole process. The last test
 * does without the fixture and checks only where the frame is placed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/system/Device.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/PopoverPresentationController.h"
#include "kit/ui/Testing.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

using kit::ModalPresentationStyle;
using kit::PopoverArrowDirection;

// The wall: presents screens in popovers and hears when the user closes one.
class Wall : public kit::ViewController, public kit::PopoverPresentationControllerDelegate {
 public:
  explicit Wall(std::vector<std::string>& journal) : journal_(journal) {}
  void viewDidLoad() override {
    button = std::make_shared<kit::Button>(kit::Rect{300, 20, 80, 40});
    button->addAction([this](kit::Object*) { journal_.push_back("wall button"); }, kit::ControlEvent::TouchUpInside);
    view()->addSubview(button);
  }
  void viewWillAppear(bool) override { journal_.push_back("wall willAppear"); }
  void viewWillDisappear(bool) override { journal_.push_back("wall willDisappear"); }
  // Screen sets the title "filters", so its entry reads "didDismiss filters"; a presented
  // controller without a title would give "didDismiss ?".
  void popoverPresentationControllerDidDismissPopover(kit::PopoverPresentationController& popover) override {
    journal_.push_back("didDismiss " + popover.presentedViewController()->title().value_or("?"));
  }
  ModalPresentationStyle adaptivePresentationStyleForPresentationController(
      kit::PopoverPresentationController&) override {
    return adaptTo;
  }

  // Null until viewDidLoad has run, so the view must be loaded before a test reads the button's
  // frame.
  std::shared_ptr<kit::Button> button;
  // The answer matters on the phone, where FullScreen makes the screen cover the window and None
  // keeps it a popover. On the pad the popover is shown even though this stays FullScreen.
  ModalPresentationStyle adaptTo = ModalPresentationStyle::FullScreen;

 private:
  std::vector<std::string>& journal_;
};

class Screen : public kit::ViewController {
 public:
  explicit Screen(std::vector<std::string>& journal) : journal_(journal) { setTitle("filters"); }
  void viewDidLoad() override {
    save = std::make_shared<kit::Button>(kit::Rect{10, 10, 100, 40});
    save->addAction([this](kit::Object*) { journal_.push_back("save"); }, kit::ControlEvent::TouchUpInside);
    view()->addSubview(save);
  }
  void viewWillAppear(bool) override { journal_.push_back("screen willAppear"); }
  void viewDidAppear(bool) override { journal_.push_back("screen didAppear"); }
  void viewDidDisappear(bool) override { journal_.push_back("screen didDisappear"); }
  std::shared_ptr<kit::Button> save;

 private:
  std::vector<std::string>& journal_;
};

class PopoverTest : public ::testing::Test {
 protected:
  // The order counts: the reset comes first, so that the idiom and the window size set next are
  // not undone by it, and the wall becomes root only once both hold.
  void SetUp() override {
    kit::resetApplicationForTesting();
    kit::Device::current().setUserInterfaceIdiom(kit::UserInterfaceIdiom::Pad);
    kit::Application::shared().setWindowSize({768, 1024});
    kit::installManualClock();
    wall = std::make_shared<Wall>(journal);
    kit::Application::shared().keyWindow()->setRootViewController(wall);
    kit::runPendingTasks();
    // Drops what the wall wrote while it came on screen, so that the tests see only the entries
    // they cause.
    journal.clear();
    screen = std::make_shared<Screen>(journal);
  }
  // The application goes first and its pending tasks run while the manual clock is still in place;
  // only then do the real clock and the device settings return.
  void TearDown() override {
    kit::resetApplicationForTesting();
    kit::runPendingTasks();
    kit::restoreSystemClock();
    kit::Device::current().reset();
  }

  // As the wall shows a screen: arrow up at the button, 360 wide, 65 % high.
  void presentInPopover(bool* completed = nullptr) {
    // The style must be set first, since a screen of another style has no popover controller to
    // configure.
    screen->setModalPresentationStyle(ModalPresentationStyle::Popover);
    auto popover = screen->popoverPresentationController();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(popover);
    popover->setPermittedArrowDirections(PopoverArrowDirection::Up);
    popover->setSourceView(wall->view());
    popover->setSourceRect(wall->button->frame());
    popover->setDelegate(wall);
    screen->setPreferredContentSize({360, 0.65 * wall->view()->frame().size.height});
    // The flag is kept as a bare pointer until the transition ends, so it must live at least as
    // long as the presentation takes.
    wall->present(screen, true, [completed] {
      if (completed) *completed = true;
    });
  }

  // Declared before the controllers and so destroyed after them: both keep a reference to it.
  std::vector<std::string> journal;
  std::shared_ptr<Wall> wall;
  std::shared_ptr<Screen> screen;
};

TEST_F(PopoverTest, ShowsAtThePreferredSizeUnderTheSourceWithoutTheWallsCallbacks) {
  bool completed = false;
  presentInPopover(&completed);
  EXPECT_TRUE(screen->isPresentedInPopover());
  // The button's centre is at x = 300 + 80 / 2 = 340, less half the width of 360 gives 160. The
  // top is the button's lower edge, 20 + 40 = 60, and the height is 0.65 * 1024 = 665.6.
  EXPECT_EQ(screen->view()->frame(), (kit::Rect{160, 60, 360, 665.6}));  // centred under the button
  EXPECT_EQ(screen->view()->superview(), kit::Application::shared().keyWindow());
  EXPECT_EQ(screen->popoverPresentationController()->arrowDirection(), PopoverArrowDirection::Up);
  EXPECT_EQ(wall->presentedViewController(), screen);
  // Runs what is due now without moving the clock, which is not enough to end an animated
  // presentation.
  kit::runPendingTasks();
  EXPECT_FALSE(completed);  // the transition takes time on the clock
  kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
  EXPECT_TRUE(completed);
  EXPECT_EQ(journal, (std::vector<std::string>{"screen willAppear", "screen didAppear"}));
  EXPECT_TRUE(wall->view()->window());  // the wall stays on screen
}

TEST_F(PopoverTest, ATapOutsideDismissesSendsDidDismissAndGoesNoFurther) {
  presentInPopover();
  // A step of 1 is long enough for the presentation to end, so its last callback is in the journal
  // before the journal is cleared.
  kit::advanceClock(1);
  journal.clear();
  // The popover spans x from 160 to 520 and y from 60 to 725.6, so a button at y = 900 lies clear
  // below it.
  wall->button->setFrame({20, 900, 80, 40});  // outside the popover
  EXPECT_FALSE(kit::tap(wall->button));
  EXPECT_EQ(journal, std::vector<std::string>{});  // the button got nothing; did-dismiss waits for the dismissal
  kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
  // The delegate hears of the dismissal after the screen has disappeared, not at the tap.
  EXPECT_EQ(journal, (std::vector<std::string>{"screen didDisappear", "didDismiss filters"}));
  EXPECT_FALSE(wall->presentedViewController());
  EXPECT_FALSE(screen->isPresentedInPopover());
  EXPECT_FALSE(screen->view()->superview());
  // Now the button takes taps again.
  EXPECT_TRUE(kit::tap(wall->button));
  EXPECT_EQ(journal.back(), "wall button");
}

TEST_F(PopoverTest, ATapInsideReachesThePopoversContent) {
  presentInPopover();
  kit::advanceClock(1);
  journal.clear();
  EXPECT_TRUE(kit::tap(screen->save));
  kit::advanceClock(1);
  EXPECT_EQ(journal, std::vector<std::string>{"save"});
  EXPECT_EQ(wall->presentedViewController(), screen);
}

// The delegate's message tells of a popover closed by the user, so a dismissal the program asks
// for itself must leave it out.
TEST_F(PopoverTest, DismissalInCodeSendsNoDidDismiss) {
  presentInPopover();
  kit::advanceClock(1);
  journal.clear();
  bool dismissed = false;
  screen->dismiss(true, [&] { dismissed = true; });
  kit::runPendingTasks();
  EXPECT_FALSE(dismissed);
  kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(journal, std::vector<std::string>{"screen didDisappear"});
  EXPECT_FALSE(kit::tapOutsidePopover());  // nothing left to close
}

TEST_F(PopoverTest, TheHelperTapsOutsideAndADismissalDuringThePresentationWaitsForIt) {
  presentInPopover();
  EXPECT_TRUE(kit::tapOutsidePopover());  // still appearing: the dismissal queues behind it
  // The first step ends only the presentation; the queued dismissal then needs a full duration of
  // its own, which the second step gives it.
  kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
  EXPECT_EQ(journal, (std::vector<std::string>{"screen willAppear", "screen didAppear"}));
  kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
  EXPECT_EQ(journal, (std::vector<std::string>{"screen willAppear", "screen didAppear", "screen didDisappear",
                                               "didDismiss filters"}));
  EXPECT_FALSE(wall->presentedViewController());
}

// The window turns from 768 by 1024 to 1024 by 768, while the popover keeps both its place and its
// size.
TEST_F(PopoverTest, ARotationClosesNothingByItself) {
  presentInPopover();
  kit::advanceClock(1);
  kit::Rect frame = screen->view()->frame();
  EXPECT_TRUE(kit::rotateWindow());
  kit::advanceClock(1);
  EXPECT_EQ(wall->presentedViewController(), screen);
  EXPECT_EQ(screen->view()->frame(), frame);
  EXPECT_EQ(kit::Application::shared().windowSize(), (kit::Size{1024, 768}));
}

TEST_F(PopoverTest, OnThePhoneItIsShownFullScreenUnlessTheDelegateKeepsThePopover) {
  kit::Device::current().setUserInterfaceIdiom(kit::UserInterfaceIdiom::Phone);
  presentInPopover();
  kit::runPendingTasks();
  EXPECT_FALSE(screen->isPresentedInPopover());
  EXPECT_EQ(screen->view()->frame(), kit::Application::shared().keyWindow()->bounds());
  EXPECT_EQ(journal.front(), "wall willDisappear");  // it covers the wall like any full-screen screen
  EXPECT_FALSE(kit::tapOutsidePopover());
  // Without animation the dismissal needs no time on the clock, so running the pending tasks
  // completes it and the same screen can be presented again.
  screen->dismiss(false, nullptr);
  kit::runPendingTasks();
  ASSERT_FALSE(wall->presentedViewController());

  wall->adaptTo = ModalPresentationStyle::None;
  journal.clear();
  presentInPopover();
  kit::advanceClock(1);
  EXPECT_TRUE(screen->isPresentedInPopover());
  EXPECT_EQ(screen->view()->frame().size, (kit::Size{360, 665.6}));
  EXPECT_EQ(journal, (std::vector<std::string>{"screen willAppear", "screen didAppear"}));
}

TEST_F(PopoverTest, OnlyThePopoverStyleHasAPopoverController) {
  EXPECT_FALSE(screen->popoverPresentationController());
  screen->setModalPresentationStyle(ModalPresentationStyle::Popover);
  auto popover = screen->popoverPresentationController();
  ASSERT_TRUE(popover);
  // Asking twice must give the same object, or the settings made through one call would be lost to
  // the next.
  EXPECT_EQ(screen->popoverPresentationController(), popover);
  EXPECT_EQ(popover->presentedViewController(), screen);
}

// No source view is set, so the source rectangles count as window coordinates. With a size of 360
// by 400, Down puts the top at 900 - 400 = 500, Left starts at the source's right edge, 100 + 40 =
// 140, and Right ends at its left edge, 700 - 360 = 340. In the clamped case centring would give
// 20 - 180 = -160, which is moved to a margin of 10.
TEST(PopoverFrameTest, SidesFollowThePermittedDirectionAndStayOnScreen) {
  struct Case {
    PopoverArrowDirection permitted;
    kit::Rect source;
    kit::Rect frame;
    PopoverArrowDirection arrow;
  };
  const kit::Rect screen{0, 0, 768, 1024};
  const std::vector<Case> cases = {
      {PopoverArrowDirection::Up, {300, 20, 80, 40}, {160, 60, 360, 400}, PopoverArrowDirection::Up},
      {PopoverArrowDirection::Up, {0, 20, 40, 40}, {10, 60, 360, 400}, PopoverArrowDirection::Up},  // clamped
      {PopoverArrowDirection::Down, {300, 900, 80, 40}, {160, 500, 360, 400}, PopoverArrowDirection::Down},
      {PopoverArrowDirection::Left, {100, 500, 40, 40}, {140, 320, 360, 400}, PopoverArrowDirection::Left},
      {PopoverArrowDirection::Right, {700, 500, 40, 40}, {340, 320, 360, 400}, PopoverArrowDirection::Right},
  };
  for (const auto& c : cases) {
    auto content = std::make_shared<kit::ViewController>();
    kit::PopoverPresentationController popover(content);
    popover.setPermittedArrowDirections(c.permitted);
    popover.setSourceRect(c.source);
    EXPECT_EQ(popover.frameInWindow(screen, {360, 400}), c.frame) << c.source;
    EXPECT_EQ(popover.arrowDirection(), c.arrow);
  }
}

}  // namespace
