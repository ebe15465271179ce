/*
 * Drives a CollectionView over a single section of 1000 items and checks which cells it makes,
 * fills, reuses, moves and selects. The fixture builds a view whose items are 100 points high with
 * no gaps, so item i starts at y = 100 × i and the expected frames can be worked out by hand. One
 * Items object serves as data source and delegate, and logs the questions and messages it gets;
 * tests clear those logs before the step they measure. Changes to the view take effect in its
 * layout pass, which a test starts with layoutIfNeeded or, once the view is in the window, by
 * letting a main-queue task end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Control.h"
#include "kit/ui/Label.h"
#include "kit/ui/Testing.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

using kit::IndexPath;
using kit::Point;
using kit::Rect;

// Carries the traces of reuse: how often the view recycled the cell, and which item last filled
// it. Comparing item with the index path the view reports shows whether a recycled cell was really
// filled again.
class Cell : public kit::CollectionViewCell {
 public:
  using CollectionViewCell::CollectionViewCell;
  int reuses = 0;
  long item = -1;
  void prepareForReuse() override { ++reuses; }
};

// One section of `count` items; records what it was asked and how each cell
// looked when it came to be filled.
class Items : public kit::CollectionViewDataSource,
              public kit::CollectionViewDelegate,
              public kit::CollectionViewDidSelectItem,
              public kit::CollectionViewDidDeselectItem,
              public kit::CollectionViewWillDisplayCell {
 public:
  explicit Items(long count) : count(count) {}
  // Tests change this directly to play a changing model. The view learns of it only when it next
  // asks, so a change is followed by reloadData or insertItemsAtIndexPaths.
  long count;
  // Counts how often the view asked for the item count, so a test can tell one layout pass from
  // several.
  int countQuestions = 0;
  std::vector<long> filled;
  // Runs parallel to filled: entry n is the cell's selected state as fill n began. Clear both
  // together.
  std::vector<bool> selectedAtFill;
  std::vector<std::string> messages;
  std::vector<long> displayed;
  std::set<long> selectOnFill;  // items the data source selects on its own

  long numberOfItemsInSection(kit::CollectionView&, long) override {
    ++countQuestions;
    return count;
  }
  std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& view,
                                                                  const IndexPath& path) override {
    // The cast is unchecked and relies on the fixture registering a factory that makes a Cell
    // under this identifier. A test that registers another class there must not use Items as its
    // data source.
    auto cell = std::static_pointer_cast<Cell>(view.dequeueReusableCellWithReuseIdentifier("Cell", path));
    filled.push_back(path.item);
    // Has to be read before selectOnFill is applied below, or it would record this data source's
    // own choice rather than the state the view handed over.
    selectedAtFill.push_back(cell->isSelected());
    cell->item = path.item;
    if (selectOnFill.count(path.item)) cell->setSelected(true);
    return cell;
  }
  void didSelectItemAtIndexPath(kit::CollectionView&, const IndexPath& path) override {
    messages.push_back("select " + std::to_string(path.item));
  }
  void didDeselectItemAtIndexPath(kit::CollectionView&, const IndexPath& path) override {
    messages.push_back("deselect " + std::to_string(path.item));
  }
  void willDisplayCell(kit::CollectionView&, kit::CollectionViewCell& cell, const IndexPath& path) override {
    // Checked in whichever test brings cells on screen: the cell must already have a superview
    // when this message arrives. A failure is recorded without stopping the layout pass.
    EXPECT_EQ(cell.superview() != nullptr, true);
    displayed.push_back(path.item);
  }
};

// Keeps the order of the paths, so comparisons with the result check the order too. The section is
// dropped, which is enough while the data has a single section.
std::vector<long> items(const std::vector<IndexPath>& paths) {
  std::vector<long> out;
  for (const auto& p : paths) out.push_back(p.item);
  return out;
}

// Both ends are included: range(0, 4) gives five numbers. If last is below first the result is
// empty.
std::vector<long> range(long first, long last) {
  std::vector<long> out;
  for (long i = first; i <= last; ++i) out.push_back(i);
  return out;
}

class CollectionViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application is shared by the whole process, so a window or root controller left by an
    // earlier test would otherwise reach into this one.
    kit::resetApplicationForTesting();
    // A list of 320 × 100 items in a 320 × 480 view: 4.8 items show.
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    // With the line spacing set to 0 below, item i covers y from 100 × i to 100 × (i + 1). The
    // frames, offsets and content sizes in these tests depend on that.
    layout->setItemSize({320, 100});
    layout->setMinimumLineSpacing(0);
    view = std::make_shared<kit::CollectionView>(Rect{0, 0, 320, 480}, layout);
    // The factory runs when no used cell can be recycled, so made is the number of cells ever
    // created and not the number of fills.
    view->registerClass(
        [this] {
          ++made;
          return std::make_shared<Cell>();
        },
        "Cell");
    // The view holds its data source and delegate weakly, so this member is what keeps the object
    // alive through the test.
    source = std::make_shared<Items>(1000);
    view->setDataSource(source);
    view->setDelegate(source);
  }
  void TearDown() override { kit::resetApplicationForTesting(); }

  // Runs one main-queue task, after which the layout pass runs.
  static void runOneTask(std::function<void()> task = [] {}) {
    bool ran = false;
    kit::mainQueue().post([&] {
      task();
      ran = true;
    });
    // The ASSERT leaves just this helper when the task does not run in time; the calling test
    // carries on after the recorded failure.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return ran; }, kit::Duration(2)));
  }

  // Puts the view on screen in a root controller.
  void showInWindow() {
    // Once the view hangs in the key window, the run loop lays it out after a task. Tests that
    // skip this step have to call layoutIfNeeded themselves.
    screen = std::make_shared<kit::ViewController>();
    kit::Application::shared().keyWindow()->setRootViewController(screen);
    screen->view()->addSubview(view);
  }

  std::shared_ptr<kit::CollectionView> view;
  std::shared_ptr<Items> source;
  std::shared_ptr<kit::ViewController> screen;
  int made = 0;
};

struct OffsetCase {
  std::string name;
  // A negative value is a marker for scrolling to the bottom, not a position.
  double offset;
  // First and last visible item, both included.
  long first;
  long last;
};

class CollectionViewOffsetTest : public CollectionViewTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(CollectionViewOffsetTest, RealisesOnlyTheItemsAtTheOffset) {
  const auto& c = GetParam();
  view->layoutIfNeeded();
  // The first pass has filled items 0 to 4. Clearing here leaves just the fills caused by the
  // scroll.
  source->filled.clear();
  if (c.offset < 0)
    view->scrollToBottom();
  else
    view->setContentOffset({0, c.offset});
  view->layoutIfNeeded();
  EXPECT_EQ(items(view->indexPathsForVisibleItems()), range(c.first, c.last));
  // Asked only for what became visible.
  std::vector<long> expectedFills;
  for (long i = c.first; i <= c.last; ++i)
    if (i > 4) expectedFills.push_back(i);  // 0 to 4 stood already
  EXPECT_EQ(source->filled, expectedFills);
  // A 480 point window over 100 point items touches six at most, for example items 0 to 5 at
  // offset 50. More subviews would mean that cells which left are still attached.
  EXPECT_LE(view->subviews().size(), 6u);
  for (const auto& cell : view->visibleCells()) {
    auto path = view->indexPathForCell(*cell);
    ASSERT_TRUE(path);
    EXPECT_EQ(cell->frame(), (Rect{0, 100.0 * double(path->item), 320, 100}));
    // The frame alone would also be right for a recycled cell that still shows its former item;
    // this catches a missing fill.
    EXPECT_EQ(std::static_pointer_cast<Cell>(cell)->item, path->item);
  }
}

// The window is 480 high, so offset 50 shows y 50 to 530, which is items 0 to 5, and offset 50000
// shows 500 to 504. The bottom lies at 100000 - 480 = 99520, which is inside item 995.
INSTANTIATE_TEST_SUITE_P(Offsets, CollectionViewOffsetTest,
                         ::testing::Values(OffsetCase{"Top", 0, 0, 4}, OffsetCase{"PartOfOneItem", 50, 0, 5},
                                           OffsetCase{"Middle", 50000, 500, 504},
                                           OffsetCase{"Bottom", -1, 995, 999}),
                         [](const ::testing::TestParamInfo<OffsetCase>& info) { return info.param.name; });

TEST_F(CollectionViewTest, ContentSizeComesFromTheLayout) {
  view->layoutIfNeeded();
  EXPECT_EQ(view->contentSize(), (kit::Size{320, 100000}));
  view->scrollToBottom();
  EXPECT_EQ(view->contentOffset(), (Point{0, 100000 - 480}));
}

TEST_F(CollectionViewTest, ScrollingReusesCellsThatLeft) {
  view->layoutIfNeeded();
  // 4.8 items show, and the partly visible fifth needs a cell of its own.
  EXPECT_EQ(made, 5);
  auto first = std::static_pointer_cast<Cell>(view->cellForItemAtIndexPath({0, 0}));
  view->setContentOffset({0, 100});  // item 0 leaves, item 5 arrives
  view->layoutIfNeeded();
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 0}));
  EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath::forItem(5, 0)), first);
  EXPECT_EQ(first->reuses, 1);
  EXPECT_EQ(first->item, 5);
  EXPECT_EQ(first->frame(), (Rect{0, 500, 320, 100}));

  // Scrolling through all of it makes no more cells than fit at once.
  for (double y = 100; y <= 100000 - 480; y += 37) {
    // 37 shares no factor with 100, so over the run the top edge meets each whole-point position
    // within an item. Up to 20 points into an item five cells are enough; beyond that a sixth is
    // needed, hence the limit of 6 below.
    view->setContentOffset({0, y});
    view->layoutIfNeeded();
  }
  EXPECT_LE(made, 6);
  EXPECT_LE(view->subviews().size(), 6u);
}

TEST_F(CollectionViewTest, CellForItemIsNoneForInvisibleItems) {
  view->layoutIfNeeded();
  // Item 4 covers 400 to 500 and is cut off at 480, yet it counts as visible. Item 5 starts at
  // 500, just out of sight.
  EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath::forItem(4, 0)));
  EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath::forItem(5, 0)));
  EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath::forItem(999, 0)));
  // forItem takes the item first and the section second, so this asks for a section that does not
  // exist. The braced form used elsewhere is the other way round: {0, 2} is item 2 of section 0.
  EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath::forItem(0, 1)));
}

TEST_F(CollectionViewTest, ReloadDataAsksNothingBeforeTheTaskEnds) {
  showInWindow();
  // Lets the first layout pass happen, so the counts taken in the next task are not mixed with the
  // initial fill.
  runOneTask();
  ASSERT_FALSE(source->filled.empty());
  int countsBefore = 0;
  size_t fillsBefore = 0;
  runOneTask([&] {
    source->count = 3;
    // Taken inside the task, just before the changes, so whatever was asked earlier stays out of
    // the comparison.
    countsBefore = source->countQuestions;
    fillsBefore = source->filled.size();
    view->reloadData();
    view->setContentOffset({0, 0});
    view->collectionViewLayout()->invalidateLayout();
    // Still inside the task: nothing asked, the old cells still stand.
    EXPECT_EQ(source->countQuestions, countsBefore);
    EXPECT_EQ(source->filled.size(), fillsBefore);
    // The model already says 3 items, but the five cells of the old layout remain until the pass.
    EXPECT_EQ(view->visibleCells().size(), 5u);
  });
  // The layout pass at the end of that task asked.
  EXPECT_EQ(source->countQuestions, countsBefore + 1);
  EXPECT_EQ(items(view->indexPathsForVisibleItems()), range(0, 2));
  EXPECT_EQ(view->contentSize(), (kit::Size{320, 300}));
}

TEST_F(CollectionViewTest, ReloadDataRefillsTheVisibleItemsReusingTheirCells) {
  view->layoutIfNeeded();
  source->filled.clear();
  view->reloadData();
  EXPECT_TRUE(source->filled.empty());
  view->layoutIfNeeded();
  EXPECT_EQ(source->filled, range(0, 4));
  // Still five: the reload recycled the standing cells and created none.
  EXPECT_EQ(made, 5);
}

TEST_F(CollectionViewTest, UnknownReuseIdentifierFailsLoudly) {
  view->layoutIfNeeded();
  try {
    view->dequeueReusableCellWithReuseIdentifier("Missing", {0, 0});
    // Reached when nothing was thrown. A plain EXPECT_THROW would not do here, because the message
    // must also quote the identifier so that a mistyped name can be found.
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("\"Missing\""), std::string::npos) << error.what();
  }
}

// The selection rules: taps on a fresh view, then the selection and the
// delegate's messages.
struct SelectionCase {
  std::string name;
  bool multiple;
  bool allows;
  // Item numbers in the order they are tapped.
  std::vector<long> taps;
  // In ascending order, as the view reports its selection, whatever the order of the taps.
  std::vector<long> selected;
  // In the order they were sent, with selections and deselections mixed.
  std::vector<std::string> messages;
};

class CollectionViewSelectionTest : public CollectionViewTest,
                                    public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(CollectionViewSelectionTest, UserTapsFollowTheRules) {
  const auto& c = GetParam();
  view->setAllowsMultipleSelection(c.multiple);
  view->setAllowsSelection(c.allows);
  view->layoutIfNeeded();
  // This is the entry point for a user's tap, which obeys allowsSelection and tells the delegate.
  // selectItemAtIndexPath is the one for code and sends no messages.
  for (long item : c.taps) view->userSelectItemAtIndexPath(IndexPath::forItem(item, 0));
  EXPECT_EQ(items(view->indexPathsForSelectedItems()), c.selected);
  EXPECT_EQ(source->messages, c.messages);
  // The view's list of selected paths and the state of the cells on screen are separate, so both
  // are compared with the table.
  for (const auto& cell : view->visibleCells()) {
    long item = view->indexPathForCell(*cell)->item;
    bool expected = std::find(c.selected.begin(), c.selected.end(), item) != c.selected.end();
    EXPECT_EQ(cell->isSelected(), expected) << "cell of item " << item;
  }
}

// Taps on 3 and then 1 with multiple choice give the selection {1, 3} but the messages in tap
// order. With single choice the old item is deselected before the new one is selected, and tapping
// the chosen item again repeats the select message with no deselect. Item 1000 is one past the
// end, as the items run from 0 to 999.
INSTANTIATE_TEST_SUITE_P(
    Rules, CollectionViewSelectionTest,
    ::testing::Values(
        SelectionCase{"SingleSelects", false, true, {2}, {2}, {"select 2"}},
        SelectionCase{"SingleMovesTheChoice", false, true, {2, 0}, {0}, {"select 2", "deselect 2", "select 0"}},
        SelectionCase{"SingleRetapSelectsAgain", false, true, {1, 1}, {1}, {"select 1", "select 1"}},
        SelectionCase{"MultipleAdds", true, true, {3, 1}, {1, 3}, {"select 3", "select 1"}},
        SelectionCase{"MultipleToggles", true, true, {3, 1, 3}, {1}, {"select 3", "select 1", "deselect 3"}},
        SelectionCase{"OffTakesNothing", false, false, {1, 2}, {}, {}},
        SelectionCase{"MissingItemTakesNothing", false, true, {1000}, {}, {}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST_F(CollectionViewTest, SelectionInCodeSendsNoMessages) {
  view->layoutIfNeeded();
  view->setAllowsMultipleSelection(true);
  view->selectItemAtIndexPath(IndexPath::forItem(3, 0), false);
  view->selectItemAtIndexPath(IndexPath::forItem(1, 0), false);
  // Item 700 is far out of sight and has no cell, so the selection has to be kept by index path
  // and not in the cells.
  view->selectItemAtIndexPath(IndexPath::forItem(700, 0), false);
  EXPECT_EQ(items(view->indexPathsForSelectedItems()), (std::vector<long>{1, 3, 700}));
  view->deselectItemAtIndexPath(IndexPath::forItem(3, 0), false);
  EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath::forItem(3, 0))->isSelected());
  EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath::forItem(1, 0))->isSelected());

  view->setAllowsMultipleSelection(false);
  view->selectItemAtIndexPath(IndexPath::forItem(2, 0), false);  // single choice: the rest go
  // Both the visible item 1 and the invisible item 700 have been dropped.
  EXPECT_EQ(items(view->indexPathsForSelectedItems()), (std::vector<long>{2}));
  EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath::forItem(1, 0))->isSelected());
  EXPECT_TRUE(source->messages.empty());
}

TEST_F(CollectionViewTest, ReusedCellsAreUnselectedBeforeTheFill) {
  view->setAllowsMultipleSelection(true);
  view->layoutIfNeeded();
  view->selectItemAtIndexPath({0, 0}, false);
  auto cellOfFirst = view->cellForItemAtIndexPath({0, 0});
  // From here the logs cover the two scrolls below, one fill each.
  source->filled.clear();
  source->selectedAtFill.clear();

  view->setContentOffset({0, 100});  // item 5 gets the selected cell of item 0
  view->layoutIfNeeded();
  // If another cell were used for item 5, the checks on a stale selected state would pass without
  // proving anything.
  ASSERT_EQ(view->cellForItemAtIndexPath(IndexPath::forItem(5, 0)), cellOfFirst);
  EXPECT_EQ(source->selectedAtFill, std::vector<bool>{false});
  EXPECT_FALSE(cellOfFirst->isSelected());

  view->setContentOffset({0, 0});  // item 0 comes back: selected after the fill
  view->layoutIfNeeded();
  EXPECT_EQ(source->filled, (std::vector<long>{5, 0}));
  // Item 0 is selected in the view, but its cell still arrives unselected. The view applies the
  // selection once the data source has returned the cell, so a data source cannot rely on
  // isSelected while filling.
  EXPECT_EQ(source->selectedAtFill, (std::vector<bool>{false, false}));
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 0})->isSelected());
  EXPECT_EQ(items(view->indexPathsForSelectedItems()), std::vector<long>{0});
}

TEST_F(CollectionViewTest, ADataSourceMaySelectACellItself) {
  source->selectOnFill = {1};
  view->layoutIfNeeded();
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 1})->isSelected());
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 2})->isSelected());
  // Selecting the cell object changes its look and leaves the view's list alone. The view in turn
  // must not reset the cell after the fill just because its path is not in that list.
  EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
}

TEST_F(CollectionViewTest, ReloadDataClearsTheSelection) {
  view->layoutIfNeeded();
  view->selectItemAtIndexPath({0, 2}, false);
  view->reloadData();
  // The selection is emptied inside the reloadData call itself, while the questions to the data
  // source wait for the layout pass.
  EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
  view->layoutIfNeeded();
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 2})->isSelected());
}

TEST_F(CollectionViewTest, TappingACellSelectsItAndAControlInsideItKeepsTheTap) {
  showInWindow();
  view->layoutIfNeeded();
  auto cell = view->cellForItemAtIndexPath(IndexPath::forItem(1, 0));
  ASSERT_TRUE(kit::tap(cell));
  EXPECT_EQ(source->messages, (std::vector<std::string>{"select 1"}));
  EXPECT_TRUE(cell->isSelected());

  // A label in the content view passes the touch to the cell.
  auto label = std::make_shared<kit::Label>(Rect{10, 10, 100, 20});
  auto other = view->cellForItemAtIndexPath(IndexPath::forItem(2, 0));
  other->contentView()->addSubview(label);
  // With interaction on, the label itself can be hit, so the touch has to travel up from it to
  // reach the cell.
  label->setUserInteractionEnabled(true);
  ASSERT_TRUE(kit::tap(label));
  EXPECT_EQ(source->messages, (std::vector<std::string>{"select 1", "deselect 1", "select 2"}));

  // A button in a cell fires and selects nothing.
  int pressed = 0;
  // Covers the whole 320 × 100 cell, so the tap aimed at the cell below lands on the control.
  auto button = std::make_shared<kit::Control>(Rect{0, 0, 320, 100});
  button->addAction([&](kit::Object*) { ++pressed; }, kit::ControlEvent::TouchUpInside);
  auto third = view->cellForItemAtIndexPath(IndexPath::forItem(3, 0));
  third->contentView()->addSubview(button);
  ASSERT_TRUE(kit::tap(third));
  EXPECT_EQ(pressed, 1);
  // Item 2 stays selected from the tap on the label: the control's tap neither selected item 3 nor
  // cleared the old choice.
  EXPECT_EQ(items(view->indexPathsForSelectedItems()), std::vector<long>{2});
}

TEST_F(CollectionViewTest, HeadersComeFromTheDataSourceAndAreReused) {
  class Sections : public kit::CollectionViewDataSource,
                   public kit::CollectionViewNumberOfSections,
                   public kit::CollectionViewSupplementaryElement {
   public:
    // Section numbers in the order their headers were requested.
    std::vector<long> headersAsked;
    long numberOfSections(kit::CollectionView&) override { return 20; }
    long numberOfItemsInSection(kit::CollectionView&, long) override { return 2; }
    std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& view,
                                                                    const IndexPath& path) override {
      return view.dequeueReusableCellWithReuseIdentifier("Cell", path);
    }
    std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(kit::CollectionView& view,
                                                                                  const std::string& kind,
                                                                                  const IndexPath& path) override {
      headersAsked.push_back(path.section);
      return view.dequeueReusableSupplementaryViewOfKind(kind, "Header", path);
    }
  };
  int headersMade = 0;
  view->registerClassForSupplementaryView(
      [&] {
        ++headersMade;
        return std::make_shared<kit::CollectionReusableView>();
      },
      kit::CollectionElementKindSectionHeader, "Header");
  // The cast holds because SetUp installs a flow layout.
  auto layout = std::static_pointer_cast<kit::CollectionViewFlowLayout>(view->collectionViewLayout());
  // The width of 0 does not matter here: the header's frame checked below spans the full 320
  // points of the view.
  layout->setHeaderReferenceSize({0, 40});  // sections are 240 points: 40 + 2 × 100
  // Needs this local owner for the rest of the test, since the view would not keep the data source
  // alive.
  auto sections = std::make_shared<Sections>();
  view->setDataSource(sections);
  view->layoutIfNeeded();
  // Two sections of 240 fill the 480 points exactly. Section 2 begins at 480 and merely touches
  // the edge, which does not count as visible.
  EXPECT_EQ(sections->headersAsked, (std::vector<long>{0, 1}));
  auto header = view->supplementaryViewForElementKind(kit::CollectionElementKindSectionHeader, {1, 0});
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame(), (Rect{0, 240, 320, 40}));
  EXPECT_EQ(header->reuseIdentifier(), "Header");

  view->scrollToBottom();
  view->layoutIfNeeded();
  // The content is 20 × 240 = 4800 high, so the bottom offset is 4320 = 18 × 240 and sections 18
  // and 19 show. The two headers that left serve them, which is why headersMade stays at 2.
  EXPECT_EQ(sections->headersAsked, (std::vector<long>{0, 1, 18, 19}));
  EXPECT_EQ(headersMade, 2);
  EXPECT_EQ(view->visibleSupplementaryViewsOfKind(kit::CollectionElementKindSectionHeader).size(), 2u);
}

TEST_F(CollectionViewTest, BackgroundViewStaysBehindAndFillsTheVisibleArea) {
  auto background = std::make_shared<kit::View>();
  view->setBackgroundView(background);
  view->layoutIfNeeded();
  // The front of the subview list is drawn first and so lies behind the cells.
  EXPECT_EQ(view->subviews().front(), background);
  view->setContentOffset({0, 1000});
  view->layoutIfNeeded();
  // Frames are in content coordinates, so the background has to move along with the offset to stay
  // in the visible area.
  EXPECT_EQ(background->frame(), (Rect{0, 1000, 320, 480}));
  EXPECT_EQ(view->subviews().front(), background);
  auto replacement = std::make_shared<kit::View>();
  view->setBackgroundView(replacement);
  // The old background is detached by the setter, with no layout pass in between.
  EXPECT_FALSE(background->superview());
}

// A controller that invalidates the layout in viewWillLayoutSubviews, as the
// filters screen does, gets one pass per mark and no loop.
TEST_F(CollectionViewTest, InvalidatingInViewWillLayoutSubviewsDoesNotLoop) {
  class Invalidating : public kit::ViewController {
   public:
    std::shared_ptr<kit::CollectionView> collection;
    int willLayout = 0;
    int didLayout = 0;
    void viewWillLayoutSubviews() override {
      ++willLayout;
      // Marks the collection view again while its controller's layout is already under way, the
      // situation that could go round for ever.
      if (collection) collection->collectionViewLayout()->invalidateLayout();
    }
    void viewDidLayoutSubviews() override { ++didLayout; }
  };
  auto controller = std::make_shared<Invalidating>();
  controller->collection = view;
  kit::Application::shared().keyWindow()->setRootViewController(controller);
  controller->view()->addSubview(view);
  runOneTask();
  EXPECT_EQ(controller->willLayout, 1);
  EXPECT_EQ(controller->didLayout, 1);
  // The mark made during the pass has to be used up by that same pass. A leftover would start
  // another pass, another invalidation, and so on.
  EXPECT_FALSE(controller->view()->needsLayout());
  EXPECT_FALSE(view->needsLayout());
  // An idle task gives any leftover mark its chance to show; the count of 1 below says there was
  // none.
  runOneTask();
  EXPECT_EQ(controller->willLayout, 1);
  EXPECT_EQ(items(view->indexPathsForVisibleItems()), range(0, 4));
}

// Inserting marks the view like a reload, but in its layout pass the cells
// that stand stay with their items and only newly visible items are asked for.
TEST_F(CollectionViewTest, InsertedItemsMoveTheCellsAfterThemAndOnlyNewOnesAreAsked) {
  const struct {
    const char* name;
    bool atBottom;               // scrolled to the end first
    std::vector<long> inserted;  // as they now are
    // From the old item number to the new one. It must list exactly the items visible before the
    // insertion.
    std::map<long, long> moves;  // each visible item's place after the insertion
    std::vector<long> fills;     // asked for in the pass
  } cases[] = {
      {"appended out of sight", false, range(1000, 1029), {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {}},
      {"appended under the last visible item", true, range(1000, 1004),
       {{995, 995}, {996, 996}, {997, 997}, {998, 998}, {999, 999}}, {}},
      {"inserted above the visible items", false, {0, 1}, {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}}, {0, 1}},
      {"inserted among them", false, {2}, {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case a fresh view and source with 1000 items again. The made counter is not reset
    // by this, so it cannot be used here.
    SetUp();
    view->layoutIfNeeded();
    if (c.atBottom) {
      view->scrollToBottom();
      view->layoutIfNeeded();
    }
    const Point offset = view->contentOffset();
    std::map<long, std::shared_ptr<kit::CollectionViewCell>> before;
    // Holding the cells keeps them alive, so the later identity check cannot be fooled by a new
    // cell at a freed address.
    for (const auto& path : view->indexPathsForVisibleItems()) before[path.item] = view->cellForItemAtIndexPath(path);
    ASSERT_EQ(before.size(), c.moves.size());
    const long selected = before.begin()->first;
    view->selectItemAtIndexPath(IndexPath::forItem(selected, 0), false);
    source->filled.clear();
    // The model grows by exactly the number of paths before the view is told; a mismatch would
    // turn the insertion into a reload.
    source->count += long(c.inserted.size());
    std::vector<IndexPath> paths;
    for (long item : c.inserted) paths.push_back(IndexPath::forItem(item, 0));
    view->insertItemsAtIndexPaths(paths);
    EXPECT_TRUE(source->filled.empty()) << "asked inside the call";
    view->layoutIfNeeded();

    EXPECT_EQ(source->filled, c.fills);
    EXPECT_EQ(view->contentSize(), (kit::Size{320, 100.0 * double(source->count)}));
    // The view does not scroll along with inserted items; those above push the others down
    // instead.
    EXPECT_EQ(view->contentOffset(), offset);
    // An old item still in sight keeps its cell, at its new place.
    for (const auto& [item, cell] : before) {
      const long now = c.moves.at(item);
      auto shown = view->cellForItemAtIndexPath(IndexPath::forItem(now, 0));
      // The item was pushed out of sight, as old item 4 is when it becomes 5 or 6, so there is no
      // cell to compare.
      if (!shown) continue;
      EXPECT_EQ(shown, cell) << "item " << item;
      EXPECT_EQ(shown->frame(), (Rect{0, 100.0 * double(now), 320, 100})) << "item " << item;
    }
    const IndexPath stillSelected = IndexPath::forItem(c.moves.at(selected), 0);
    // The selection belongs to the item and not to its number: with two items inserted above,
    // selected item 0 becomes selected item 2.
    EXPECT_EQ(view->indexPathsForSelectedItems(), std::vector<IndexPath>{stillSelected});
    for (const auto& cell : view->visibleCells())
      EXPECT_EQ(cell->isSelected(), view->indexPathForCell(*cell) == stillSelected);
    EXPECT_LE(view->subviews().size(), 6u);
  }
}

TEST_F(CollectionViewTest, InsertionsTheCountsDoNotMatchAreSaidAndReload) {
  // Has to exist before the insertion so that the view's message ends up in it.
  kit::LogCapture log;
  view->layoutIfNeeded();
  view->selectItemAtIndexPath(IndexPath::forItem(1, 0), false);
  source->filled.clear();
  source->count += 3;  // but only two are said to be new
  view->insertItemsAtIndexPaths({IndexPath::forItem(0, 0), IndexPath::forItem(1, 0)});
  view->layoutIfNeeded();
  EXPECT_TRUE(log.contains("CollectionView: the data source's item counts do not match the inserted items; reloading"));
  // All the visible items are asked for again and the selection is gone, which marks this as a
  // reload and not an insertion.
  EXPECT_EQ(source->filled, range(0, 4));
  EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
  EXPECT_EQ(view->contentSize(), (kit::Size{320, 100300}));

  // An insertion waiting behind a reload is taken in by it.
  source->filled.clear();
  view->reloadData();
  source->count += 1;
  view->insertItemsAtIndexPaths({IndexPath::forItem(0, 0)});
  view->layoutIfNeeded();
  // Still the one message from the first half: the pending reload reads the new count of 1004
  // anyway, so nothing is compared with the inserted paths.
  EXPECT_EQ(log.count("CollectionView: the data source's item counts do not match the inserted items; reloading"), 1u);
  EXPECT_EQ(source->filled, range(0, 4));
  EXPECT_EQ(view->numberOfItemsInSection(0), 1004);
}

TEST_F(CollectionViewTest, ADataSourceGoneMeansNoItems) {
  view->layoutIfNeeded();
  source.reset();  // held weakly: the view does not keep it
  EXPECT_FALSE(view->dataSource());
  EXPECT_FALSE(view->delegate());
  view->reloadData();
  view->layoutIfNeeded();
  // The cells on screen go as well, although there is no data source left to ask.
  EXPECT_TRUE(view->visibleCells().empty());
  EXPECT_EQ(view->numberOfSections(), 0);
}

}  // namespace
