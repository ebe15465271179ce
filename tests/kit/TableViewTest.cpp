/*
 * Drives a table view through data source, layout pass, cell reuse and taps, in an application
 * reset around each test. Reloading only marks the table; the next layout pass asks for row counts
 * and then for the cells that meet the visible rect, so the tests call layoutIfNeeded before they
 * look at cells. One helper object serves as data source and delegate and records what it was
 * asked and told, in order. The table does not keep that object alive: the tests hold the owning
 * pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Application.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Testing.h"
#include "kit/ui/Window.h"

namespace {

using kit::IndexPath;
using kit::TableView;
using kit::TableViewCell;

// A list of names, made into cells the way the country screen makes them.
class Names : public kit::TableViewDataSource,
              public kit::TableViewDelegate,
              public kit::TableViewDidSelectRow,
              public kit::TableViewDidDeselectRow {
 public:
  // Only section 0 has rows. The counter lets a test prove when the table asks, not just what it
  // gets.
  long numberOfRowsInSection(TableView&, long section) override {
    ++countQueries;
    return section == 0 ? long(names.size()) : 0;
  }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    // A cell comes back only under the identifier it was made with, so both uses of the string
    // must stay equal. None is registered for it here, so null means that no old cell is waiting.
    auto cell = table.dequeueReusableCellWithIdentifier("UITableViewCellDefault");
    if (cell) {
      ++reused;
    } else {
      cell = std::make_shared<TableViewCell>(kit::TableViewCellStyle::Default, "UITableViewCellDefault");
      cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    }
    // Must run for reused cells too, since they still carry the text of their former row.
    cell->textLabel()->setText(names[size_t(path.row())]);
    asked.push_back(path.row());
    return cell;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
    journal.push_back("select " + std::to_string(path.row()));
  }
  void didDeselectRowAtIndexPath(TableView&, const IndexPath& path) override {
    journal.push_back("deselect " + std::to_string(path.row()));
  }

  std::vector<std::string> names;
  int countQueries = 0;
  int reused = 0;
  // Rows in the order the table asked for them; a test clears the list to look at a single layout
  // pass.
  std::vector<long> asked;
  std::vector<std::string> journal;
};

class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::resetApplicationForTesting();
    // 100 points high with rows of 44 by default: rows 0 to 2 start at 0, 44 and 88, and row 3 at
    // 132 is out of sight.
    table = std::make_shared<TableView>(kit::Rect{0, 100, 320, 100});
    kit::Application::shared().keyWindow()->addSubview(table);
    names = std::make_shared<Names>();
    for (int i = 0; i < 10; ++i) names->names.push_back("Country " + std::to_string(i));
  }
  void TearDown() override { kit::resetApplicationForTesting(); }

  // Reads the cells of the last layout pass and does not start one, so lay the table out first.
  std::vector<std::string> visibleTexts() const {
    std::vector<std::string> texts;
    for (const auto& cell : table->visibleCells()) texts.push_back(cell->textLabel()->text());
    return texts;
  }

  std::shared_ptr<TableView> table;
  std::shared_ptr<Names> names;
};

TEST_F(TableViewTest, DequeueReturnsNoneUntilACellWaitsOrIsRegistered) {
  EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Cell"), nullptr);
  // The factory gives its cell no identifier; the one expected below comes from the registration.
  table->registerClass([] { return std::make_shared<TableViewCell>(); }, "Cell");
  auto made = table->dequeueReusableCellWithIdentifier("Cell");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->reuseIdentifier(), "Cell");
  EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Other"), nullptr);
}

TEST_F(TableViewTest, DefaultStyleCellHasATextLabelAndNoDetail) {
  TableViewCell cell(kit::TableViewCellStyle::Default, "id");
  EXPECT_EQ(cell.style(), kit::TableViewCellStyle::Default);
  EXPECT_EQ(cell.selectionStyle(), kit::TableViewCellSelectionStyle::Default);
  auto holder = std::make_shared<TableViewCell>(kit::TableViewCellStyle::Default, "id");
  auto label = holder->textLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(holder->textLabel(), label);  // made once
  EXPECT_TRUE(label->isDescendantOfView(holder->contentView().get()));
  EXPECT_EQ(holder->detailTextLabel(), nullptr);
  auto subtitle = std::make_shared<TableViewCell>(kit::TableViewCellStyle::Subtitle, std::nullopt);
  EXPECT_NE(subtitle->detailTextLabel(), nullptr);
}

TEST_F(TableViewTest, ReloadDataOnlyMarksAndTheLayoutPassAsks) {
  table->setDataSource(names);
  table->reloadData();
  // Neither setting the data source nor reloading may ask anything yet.
  EXPECT_EQ(names->countQueries, 0);
  EXPECT_TRUE(table->visibleCells().empty());

  // The window's layout pass (which the main run loop runs after each task).
  kit::Application::shared().keyWindow()->layoutIfNeeded();
  EXPECT_EQ(names->countQueries, 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 10);
  // The table's width, and 10 rows of 44 points.
  EXPECT_EQ(table->contentSize(), (kit::Size{320, 440}));
  // 100 points high: rows 0 to 2 meet the visible rect.
  EXPECT_EQ(names->asked, (std::vector<long>{0, 1, 2}));
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"Country 0", "Country 1", "Country 2"}));
  EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0))->frame(), (kit::Rect{0, 44, 320, 44}));
  EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(3, 0)), nullptr);

  names->names = {"Only"};
  table->reloadData();
  EXPECT_EQ(table->numberOfRowsInSection(0), 10);  // as last answered
  table->layoutIfNeeded();
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"Only"}));
  // The first pass had nothing to reuse. In the second, the single row left takes one of the three
  // cells that were visible before.
  EXPECT_EQ(names->reused, 1);
}

TEST_F(TableViewTest, ScrollingRealisesNewRowsWithReusedCells) {
  table->setDataSource(names);
  table->layoutIfNeeded();
  names->asked.clear();
  table->setContentOffset({0, 200});
  table->layoutIfNeeded();
  // 200–300 meets rows 4 (176–220) to 6 (264–308).
  EXPECT_EQ(names->asked, (std::vector<long>{4, 5, 6}));
  // Rows 0 to 2 have all left the visible rect, and their cells must be given back before the new
  // rows are asked for, or fewer than three would be reused.
  EXPECT_EQ(names->reused, 3);
  EXPECT_EQ(table->indexPathsForVisibleRows(),
            (std::vector<IndexPath>{IndexPath::forRow(4, 0), IndexPath::forRow(5, 0), IndexPath::forRow(6, 0)}));
}

// The extra base is what lets the delegate answer heights; a plain Names delegate leaves them to
// the table's row height.
class Heights : public Names, public kit::TableViewHeightForRow {
 public:
  double heightForRowAtIndexPath(TableView&, const IndexPath& path) override { return path.row() == 0 ? 80 : 30; }
};

TEST_F(TableViewTest, RowHeightsComeFromTheDelegateElseTheRowHeight) {
  auto heights = std::make_shared<Heights>();
  heights->names = {"a", "b", "c"};
  table->setDataSource(heights);
  table->setDelegate(heights);
  table->layoutIfNeeded();
  // Row 0 takes 0 to 80, so row 1 runs from 80 to 110 and still meets the 100 points in view.
  EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(1, 0)), (kit::Rect{0, 80, 320, 30}));
  EXPECT_EQ(heights->asked, (std::vector<long>{0, 1}));  // row 2 starts at 110

  // No reloadData follows, so these two changes must themselves make the next pass measure again.
  // Row 2 then starts at 2 × 20 = 40 and the content ends at 3 × 20 = 60.
  table->setDelegate(std::weak_ptr<kit::TableViewDelegate>());
  table->setRowHeight(20);
  table->layoutIfNeeded();
  EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(2, 0)), (kit::Rect{0, 40, 320, 20}));
  EXPECT_EQ(table->contentSize().height, 60);
}

TEST_F(TableViewTest, ATapOnARowSelectsIt) {
  table->setDataSource(names);
  table->setDelegate(names);
  table->layoutIfNeeded();
  // Cells exist only after the layout pass; before it this would be null.
  auto second = table->cellForRowAtIndexPath(IndexPath::forRow(1, 0));
  auto first = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));

  ASSERT_TRUE(kit::tap(second));
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(1, 0));
  EXPECT_TRUE(second->isSelected());  // selected even with selection style none
  // The old row is deselected before the new one is reported, hence "deselect 1" ahead of "select
  // 0".
  ASSERT_TRUE(kit::tap(first));
  EXPECT_FALSE(second->isSelected());
  EXPECT_TRUE(first->isSelected());
  EXPECT_EQ(names->journal, (std::vector<std::string>{"select 1", "deselect 1", "select 0"}));

  // In code: no delegate messages.
  table->selectRowAtIndexPath(IndexPath::forRow(2, 0), false, kit::TableViewScrollPosition::None);
  table->deselectRowAtIndexPath(IndexPath::forRow(2, 0), false);
  // Row 0 was still selected from the tap. Selecting row 2 replaced it, so deselecting row 2
  // leaves no selection at all.
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  EXPECT_EQ(names->journal.size(), 3u);

  table->setAllowsSelection(false);
  // The tap still lands on the cell and reports true, but selects nothing and sends no message.
  EXPECT_TRUE(kit::tap(first));
  EXPECT_EQ(names->journal.size(), 3u);

  // A hidden table takes no tap.
  table->setAllowsSelection(true);
  table->setHidden(true);
  EXPECT_FALSE(kit::tap(first));
  EXPECT_EQ(names->journal.size(), 3u);
}

TEST_F(TableViewTest, AGoneDataSourceLeavesTheTableEmpty) {
  table->setDataSource(names);
  table->layoutIfNeeded();
  // Gives up the last owning pointer, so the data source is destroyed while the table still refers
  // to it.
  names.reset();
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_EQ(table->numberOfSections(), 0);
  EXPECT_TRUE(table->visibleCells().empty());
}

}  // namespace
