/*
 * Checks a segmented control through simulated taps and direct calls, and a blur view whose
 * content fills it. The control sits in the key window with two segments, and an action appends
 * the selected index to a list whenever ValueChanged is sent. That list separates changes made by
 * the user, which are reported, from those made by code, which are not. The application is reset
 * before and after each control test, so that windows and views don't carry over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Application.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Testing.h"
#include "kit/ui/VisualEffectView.h"
#include "kit/ui/Window.h"

namespace {

using kit::ControlState;
using kit::SegmentedControl;

class SegmentedControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::resetApplicationForTesting();
    control = std::make_shared<SegmentedControl>(std::vector<std::string>{"FAQ", "History"});
    control->setFrame({20, 100, 200, 30});
    control->setSelectedSegmentIndex(0);
    // The action captures the fixture and reads the index from the control, so the control must
    // already hold the new selection when the event is sent.
    control->addAction([this](kit::Object*) { changes.push_back(control->selectedSegmentIndex()); },
                       kit::ControlEvent::ValueChanged);
    // Taps are refused where another view covers the control, so it needs a place in a window.
    kit::Application::shared().keyWindow()->addSubview(control);
  }
  void TearDown() override { kit::resetApplicationForTesting(); }

  std::shared_ptr<SegmentedControl> control;
  std::vector<int> changes;
};

TEST_F(SegmentedControlTest, ValueChangedOnlyOnARealChangeByTheUser) {
  struct Step {
    int tap;
    std::vector<int> changes;
  };
  // Tap the selected segment (nothing), the other (a change), the same again (nothing), back (a change).
  for (const Step& step : {Step{0, {}}, Step{1, {1}}, Step{1, {1}}, Step{0, {1, 0}}}) {
    EXPECT_TRUE(kit::tapSegment(control, step.tap));
    EXPECT_EQ(control->selectedSegmentIndex(), step.tap);
    EXPECT_EQ(changes, step.changes) << "after a tap on " << step.tap;
  }
}

TEST_F(SegmentedControlTest, ProgrammaticChangesSendNothing) {
  control->setSelectedSegmentIndex(1);
  control->setSelectedSegmentIndex(SegmentedControl::kNoSegment);
  // With two segments the valid indexes are 0 and 1; anything beyond clears the selection and does
  // not keep the old one.
  control->setSelectedSegmentIndex(7);  // out of range: no segment
  EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  EXPECT_TRUE(changes.empty());
}

// Each obstacle is removed before the next is set up, so every refused tap has a single cause.
TEST_F(SegmentedControlTest, TapsThatCannotLand) {
  EXPECT_FALSE(kit::tapSegment(control, 2));   // no such segment
  // With an index, setEnabled switches one segment; without one, it switches the whole control.
  control->setEnabled(false, 1);
  EXPECT_FALSE(kit::tapSegment(control, 1));   // that segment is off
  control->setEnabled(true, 1);
  control->setEnabled(false);
  EXPECT_FALSE(kit::tapSegment(control, 1));   // the control is off
  control->setEnabled(true);
  control->setHidden(true);
  EXPECT_FALSE(kit::tapSegment(control, 1));   // hidden
  control->setHidden(false);
  // Segment 1 spans x 120 to 220 in the window: the control starts at 20 and each segment is 100
  // wide. The cover has just that area and is added later, so it lies on top.
  auto cover = std::make_shared<kit::View>(kit::Rect{120, 100, 100, 30});
  kit::Application::shared().keyWindow()->addSubview(cover);
  EXPECT_FALSE(kit::tapSegment(control, 1));   // covered where segment 1 is
  // Segment 0 is already selected, so this tap lands without a change and the list stays empty.
  EXPECT_TRUE(kit::tapSegment(control, 0));    // segment 0 is not covered
  EXPECT_TRUE(changes.empty());
}

TEST_F(SegmentedControlTest, SegmentsShareTheWidth) {
  EXPECT_EQ(control->rectForSegmentAtIndex(1), (kit::Rect{100, 0, 100, 30}));
  EXPECT_EQ(control->segmentAtPoint({99, 10}), 0);
  // 200 points over two segments gives 100 each, and the shared edge at 100 belongs to the right
  // one.
  EXPECT_EQ(control->segmentAtPoint({100, 10}), 1);
  control->insertSegmentWithTitle("Ticket", 0, false);
  EXPECT_EQ(control->numberOfSegments(), 3);
  EXPECT_EQ(control->titleForSegmentAtIndex(0), "Ticket");
  EXPECT_EQ(control->selectedSegmentIndex(), 1);  // the selection moves with its segment
  // Index 1 is now the selected "FAQ" segment. Removing it leaves no selection; it does not pass
  // to a neighbour.
  control->removeSegmentAtIndex(1, false);
  EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  EXPECT_EQ(control->titleForSegmentAtIndex(9), "");
}

TEST_F(SegmentedControlTest, TitleAttributesPerStateAndTint) {
  auto font = kit::Font::boldSystemFontOfSize(15);
  control->setTitleTextAttributes({std::nullopt, font}, ControlState::Normal);
  control->setTitleTextAttributes({kit::Color::whiteColor(), font}, ControlState::Selected);
  EXPECT_EQ(control->titleTextAttributesForState(ControlState::Normal), (kit::TextAttributes{std::nullopt, font}));
  EXPECT_EQ(control->titleTextAttributesForState(ControlState::Selected).foregroundColor, kit::Color::whiteColor());
  // No attributes were set for Highlighted, so it falls back to those of Normal.
  EXPECT_EQ(control->titleTextAttributesForState(ControlState::Highlighted),
            control->titleTextAttributesForState(ControlState::Normal));
  control->setTintColor(kit::Color::blackColor());
  EXPECT_EQ(control->tintColor(), kit::Color::blackColor());
}

TEST(VisualEffectViewTest, BlurStyleIsAValueAndTheContentFillsIt) {
  auto blur = std::make_shared<kit::VisualEffectView>(kit::BlurEffect{kit::BlurEffectStyle::ExtraLight});
  blur->setFrame({0, 0, 100, 50});
  EXPECT_EQ(blur->effect(), (kit::BlurEffect{kit::BlurEffectStyle::ExtraLight}));
  auto content = blur->contentView();
  // The content view is one lasting object, not made anew per call, so subviews added to it stay.
  EXPECT_EQ(content, blur->contentView());
  EXPECT_EQ(content->superview(), blur);
  blur->setFrame({0, 0, 300, 80});
  EXPECT_EQ(content->frame(), (kit::Rect{0, 0, 300, 80}));
  blur->setEffect(std::nullopt);
  EXPECT_FALSE(blur->effect());
}

}  // namespace
