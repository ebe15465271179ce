/*
 * Checks that a scroll view keeps its content offset as the origin of its bounds, reports
 * scrolling and dragging to a delegate, and computes the offsets that bring content into view. A
 * listener writes down the messages in order, and a table of cases covers scrolling to a rectangle
 * between insets. Most tests start from the same view, 480 points high over 2000 points of
 * content.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/ScrollView.h"

namespace {

using kit::EdgeInsets;
using kit::Point;
using kit::Rect;

// The messages are separate interfaces beside the plain delegate, so a delegate implements just
// those it wants. The begin message also records isDragging, which shows that the flag is set
// before the message is sent.
class Listener : public kit::ScrollViewDelegate,
                 public kit::ScrollViewDidScroll,
                 public kit::ScrollViewWillBeginDragging,
                 public kit::ScrollViewDidEndDragging {
 public:
  std::vector<std::string> heard;
  void scrollViewDidScroll(kit::ScrollView& view) override {
    heard.push_back("scroll " + std::to_string(int(view.contentOffset().y)));
  }
  void scrollViewWillBeginDragging(kit::ScrollView& view) override {
    heard.push_back(std::string("begin") + (view.isDragging() ? " dragging" : ""));
  }
  void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override {
    heard.push_back(willDecelerate ? "end decelerating" : "end");
  }
};

// Content and bounds are equally wide, so there is no room to scroll sideways. Without insets the
// greatest vertical offset is 2000 - 480 = 1520.
std::shared_ptr<kit::ScrollView> makeScrollView() {
  auto view = std::make_shared<kit::ScrollView>(Rect{10, 20, 320, 480});
  view->setContentSize({320, 2000});
  return view;
}

TEST(ScrollViewTest, OffsetIsTheBoundsOriginAndTellsTheDelegate) {
  auto view = makeScrollView();
  auto listener = std::make_shared<Listener>();
  view->setDelegate(listener);
  auto container = std::make_shared<kit::View>(Rect{0, 0, 400, 600});
  container->addSubview(view);
  auto child = std::make_shared<kit::View>(Rect{0, 600, 50, 50});
  view->addSubview(child);
  // Clears any pending layout, so that needsLayout below can be put down to the offset change.
  view->layoutIfNeeded();

  view->setContentOffset({0, 550});
  EXPECT_EQ(view->bounds(), (Rect{0, 550, 320, 480}));
  EXPECT_EQ(view->frame(), (Rect{10, 20, 320, 480}));  // the frame stays
  EXPECT_TRUE(view->needsLayout());
  // The child at content y 600 shows 50 points below the top edge.
  EXPECT_EQ(child->convertPointToView({0, 0}, container.get()), (Point{10, 70}));
  view->setContentOffset({0, 550});  // no change, no message
  // A negative offset is taken as given, without clamping, and the animated form reports its final
  // offset at once.
  view->setContentOffset({0, -20}, true);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"scroll 550", "scroll -20"}));
}

TEST(ScrollViewTest, DelegateIsHeldWeaklyAndMayAnswerNothing) {
  auto view = makeScrollView();
  {
    auto listener = std::make_shared<Listener>();
    view->setDelegate(listener);
  }
  EXPECT_FALSE(view->delegate());
  // Implements none of the message interfaces, so scrolling and dragging must work with no one to
  // tell.
  auto silent = std::make_shared<kit::ScrollViewDelegate>();
  view->setDelegate(silent);
  view->setContentOffset({0, 100});
  view->dragToContentOffset({0, 200});
  EXPECT_EQ(view->contentOffset(), (Point{0, 200}));
}

TEST(ScrollViewTest, DraggingSendsBeginScrollEnd) {
  auto view = makeScrollView();
  auto listener = std::make_shared<Listener>();
  view->setDelegate(listener);
  // One call plays a whole drag: begin, scroll and end, with no deceleration, and the dragging
  // flag is off again afterwards.
  view->dragToContentOffset({0, 300});
  EXPECT_FALSE(view->isDragging());
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"begin dragging", "scroll 300", "end"}));
}

struct VisibleCase {
  std::string name;
  Point start;
  Rect rect;
  Point expected;
};

class ScrollRectToVisibleTest : public ::testing::TestWithParam<VisibleCase> {};

// Bounds 320 × 480 over content 320 × 2000, with a 64-point bar above and
// a 50-point bar below: the visible content is [offset + 64, offset + 430).
TEST_P(ScrollRectToVisibleTest, ScrollsAsLittleAsNeededInsideTheInsets) {
  const auto& c = GetParam();
  auto view = makeScrollView();
  view->setContentInset({64, 0, 50, 0});
  view->setContentOffset(c.start);
  view->scrollRectToVisible(c.rect, false);
  EXPECT_EQ(view->contentOffset(), c.expected);
}

// The gap between the bars is 480 - 64 - 50 = 366 high, and offsets may run from -64 to 1570. A
// rectangle below moves its bottom to the lower edge: 444 - 430 = 14. One above, or one taller
// than 366, moves its top to the upper edge: 500 - 64 = 436. The one past the end would need 2090
// - 430 = 1660 and is held at 1570. Sideways there is no room, so x stays 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollRectToVisibleTest,
    ::testing::Values(VisibleCase{"AlreadyVisible", {0, 0}, {0, 100, 320, 44}, {0, 0}},
                      VisibleCase{"BelowBringsItsBottomUp", {0, 0}, {0, 600, 320, 44}, {0, 600 + 44 - 430}},
                      VisibleCase{"UnderTheBottomBar", {0, 0}, {0, 400, 320, 44}, {0, 14}},
                      VisibleCase{"AboveBringsItsTopDown", {0, 800}, {0, 700, 320, 44}, {0, 700 - 64}},
                      VisibleCase{"UnderTheTopBarAtTheStart", {0, 0}, {0, 10, 320, 20}, {0, -54}},
                      VisibleCase{"TallerThanVisibleShowsItsTop", {0, 0}, {0, 500, 320, 600}, {0, 436}},
                      VisibleCase{"PastTheEndIsClamped", {0, 0}, {0, 1990, 320, 100}, {0, 2000 + 50 - 480}},
                      VisibleCase{"SidewaysStaysWithinContent", {0, 0}, {400, 100, 50, 50}, {0, 0}}),
    [](const ::testing::TestParamInfo<VisibleCase>& info) { return info.param.name; });

TEST(ScrollViewTest, ScrollToBottomAndTopRespectInsets) {
  auto view = makeScrollView();
  view->setContentInset({64, 0, 50, 0});
  view->scrollToBottom();
  // The bottom inset extends the range: 2000 + 50 - 480 = 1570.
  EXPECT_EQ(view->contentOffset(), (Point{0, 1570}));
  view->scrollToTop();
  EXPECT_EQ(view->contentOffset(), (Point{0, -64}));
  view->setContentSize({320, 100});  // shorter than the bounds: one offset
  // The bottom would be 100 + 50 - 480 = -330, which lies above the top offset of -64, so the top
  // offset wins.
  view->scrollToBottom();
  EXPECT_EQ(view->contentOffset(), (Point{0, -64}));
}

TEST(ScrollViewTest, InsetValuesAreKept) {
  auto view = makeScrollView();
  view->setScrollIndicatorInsets({0, 0, 216, 0});
  view->setContentInset({0, 0, 216, 0});
  EXPECT_EQ(view->scrollIndicatorInsets(), (EdgeInsets{0, 0, 216, 0}));
  EXPECT_EQ(view->contentInset(), (EdgeInsets{0, 0, 216, 0}));
  // Nothing here turns clipping on, so it is the default for a scroll view.
  EXPECT_TRUE(view->clipsToBounds());
}

}  // namespace
