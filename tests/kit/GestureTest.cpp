/*
 * Sends simulated taps and holds to a small view tree and checks who reacts: a tap recognizer on
 * the header, or a button inside it. The fixture builds the tree on a shown screen and counts both
 * reactions, so a case can tell which one took a touch and that the other did not. A separate test
 * follows the activity indicator's visibility as it starts and stops.
 */
#include <gtest/gtest.h>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Testing.h"
#include "tests/support/ScreenHelper.h"

namespace {

class GestureTest : public ::testing::Test {
 protected:
  // The title and the button lie side by side in the header without overlapping, so a tap on one
  // cannot land on the other. The controller must be on the screen before views are added and
  // touched.
  void SetUp() override {
    controller = std::make_shared<kit::ViewController>();
    screen.showRoot(controller);
    header = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 64});
    button = std::make_shared<kit::Button>(kit::Rect{300, 10, 60, 40});
    button->setTitle("Close", kit::ControlState::Normal);
    title = std::make_shared<kit::Label>(kit::Rect{10, 10, 200, 40});
    // The title has to accept touches for a tap aimed at it to count as a hit.
    title->setUserInteractionEnabled(true);
    header->addSubview(title);
    header->addSubview(button);
    controller->view()->addSubview(header);
    recognizer = std::make_shared<kit::TapGestureRecognizer>();
    // Captures the fixture rather than the shared recognizer: a recognizer holding a shared
    // pointer to itself in its own action would never be freed.
    recognizer->addAction([this](kit::Object* sender) {
      ++recognized;
      EXPECT_EQ(sender, recognizer.get());
      location = recognizer->locationInView(header.get());
    });
    header->addGestureRecognizer(recognizer);
    button->addAction([this](kit::Object*) { ++pressed; }, kit::ControlEvent::TouchUpInside);
  }
  // Declared first and so destroyed last, after the pointers to the views shown on it.
  tavrin::testing::ScreenHelper screen;
  std::shared_ptr<kit::ViewController> controller;
  std::shared_ptr<kit::View> header;
  std::shared_ptr<kit::Button> button;
  std::shared_ptr<kit::Label> title;
  std::shared_ptr<kit::TapGestureRecognizer> recognizer;
  int recognized = 0;
  int pressed = 0;
  kit::Point location;
};

TEST_F(GestureTest, ATapOnTheViewOrANonControlInsideFiresTheRecognizer) {
  EXPECT_TRUE(kit::tap(title));
  EXPECT_EQ(recognized, 1);
  // The tap lands in the middle of the title, (10 + 200 / 2, 10 + 40 / 2), given in the header's
  // coordinates.
  EXPECT_EQ(location, (kit::Point{110, 30}));
  EXPECT_TRUE(kit::tap(header));
  EXPECT_EQ(recognized, 2);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(recognizer->view(), header);
}

TEST_F(GestureTest, AControlInsideWinsOverTheRecognizer) {
  EXPECT_TRUE(kit::tap(button));
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(recognized, 0);
}

// kit::tap still returns true here, so its result tells that a view was hit, not that a recognizer
// fired.
TEST_F(GestureTest, ADisabledOrRemovedRecognizerTakesNothing) {
  recognizer->setEnabled(false);
  EXPECT_TRUE(kit::tap(title));
  EXPECT_EQ(recognized, 0);
  // Enabled again first, so that the second silence can be put down to the removal alone.
  recognizer->setEnabled(true);
  header->removeGestureRecognizer(recognizer);
  EXPECT_FALSE(recognizer->view());
  EXPECT_TRUE(kit::tap(title));
  EXPECT_EQ(recognized, 0);
}

// The inner scope holds the last owner of the target. Adding it to the recognizer does not keep it
// alive, and once it is gone its action is skipped while the action without a target still runs,
// giving 2.
TEST_F(GestureTest, ATargetThatIsGoneGetsNoAction) {
  int targeted = 0;
  {
    auto target = std::make_shared<kit::View>();
    recognizer->addTarget(target, [&](kit::Object*) { ++targeted; });
    kit::tap(header);
    EXPECT_EQ(targeted, 1);
  }
  kit::tap(header);
  EXPECT_EQ(targeted, 1);
  EXPECT_EQ(recognized, 2);
}

// The press is split in two: TouchDown fires when the hold starts, TouchUpInside when it is
// released. Releasing a view that is not held returns false and leaves the hold as it was.
TEST_F(GestureTest, HoldingAButtonDownShowsItsHighlightedValuesUntilReleased) {
  button->setTitle("Pressed", kit::ControlState::Highlighted);
  button->setTitleColor(kit::Color::grayColor(), kit::ControlState::Highlighted);
  int downs = 0;
  button->addAction([&](kit::Object*) { ++downs; }, kit::ControlEvent::TouchDown);
  ASSERT_TRUE(kit::holdDown(button));
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(button->titleLabel()->text(), "Pressed");
  EXPECT_EQ(button->titleLabel()->textColor(), kit::Color::grayColor());
  EXPECT_EQ(pressed, 0);
  EXPECT_FALSE(kit::release(title));  // not what is held
  ASSERT_TRUE(kit::release(button));
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(button->titleLabel()->text(), "Close");
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(kit::release(button));  // nothing held any more

  // A disabled button refuses the hold from the start.
  button->setEnabled(false);
  EXPECT_FALSE(kit::holdDown(button));
}

// Stopping hides the indicator by default, and starting shows it again.
TEST(ActivityIndicatorTest, HidesWhenStoppedUnlessToldOtherwise) {
  kit::ActivityIndicator indicator;
  EXPECT_TRUE(indicator.isHidden());
  EXPECT_FALSE(indicator.isAnimating());
  indicator.startAnimating();
  EXPECT_TRUE(indicator.isAnimating());
  EXPECT_FALSE(indicator.isHidden());
  indicator.stopAnimating();
  EXPECT_TRUE(indicator.isHidden());
  indicator.setHidesWhenStopped(false);
  // The earlier stop left it hidden, so it is shown by hand; the last stop must then leave it
  // visible.
  indicator.setHidden(false);
  indicator.startAnimating();
  indicator.stopAnimating();
  EXPECT_FALSE(indicator.isHidden());
  EXPECT_FALSE(indicator.isAnimating());
}

}  // namespace
