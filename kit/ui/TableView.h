#pragma once
// A scrolling list of rows in sections, filled by a data source and told of
// selection by a delegate. Both are held weakly.
//
// Rows are stacked from the top (below the table header view, if any), each
// as high as the delegate's heightForRowAtIndexPath says, else rowHeight
// (44 by default). Only the rows whose frames meet the visible rect
// (content offset + bounds size) have cells; a cell that scrolls out goes to
// its reuse identifier's queue and is handed out again by the next dequeue
// (after prepareForReuse, unselected). dequeueReusableCellWithIdentifier
// returns none when no cell waits and nothing was registered under the
// identifier, so the data source makes one itself, as on the platform.
//
// Nothing is asked of the data source inside reloadData, setDataSource or a
// scroll: they mark the view, and its layout pass (at the end of the
// current main-queue task, or layoutIfNeeded) asks for the counts and
// heights and for the cells of newly visible rows.
//
// Selection: a user's tap on a row (kit::tap, userSelectRowAtIndexPath)
// deselects the selected row (did deselect) and selects the tapped one (did
// select). selectRowAtIndexPath and deselectRowAtIndexPath send no delegate
// messages. reloadData clears the selection.
//
// Threading: main thread only.
//
//   table->setDataSource(screen);
//   table->setDelegate(screen);
//   table->reloadData();
//   // in the data source:
//   auto cell = table.dequeueReusableCellWithIdentifier("Country");
//   if (!cell) cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, "Country");
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Color.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"

namespace kit {

class TableView;

// --- data source ------------------------------------------------------------

class KIT_EXPORT TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual long numberOfRowsInSection(TableView& tableView, long section) = 0;
  // Returns a dequeued or new cell, filled. A row whose cell is none stays
  // empty.
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
};

// Optional: without it a table view has one section.
class KIT_EXPORT TableViewNumberOfSections {
 public:
  virtual ~TableViewNumberOfSections() = default;
  virtual long numberOfSections(TableView& tableView) = 0;
};

// --- delegate ---------------------------------------------------------------
// The delegate adopts TableViewDelegate (a scroll-view delegate, as on the
// platform) and the optional interfaces it answers.

class KIT_EXPORT TableViewDelegate : public virtual ScrollViewDelegate {};

class KIT_EXPORT TableViewHeightForRow {
 public:
  virtual ~TableViewHeightForRow() = default;
  virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
};

class KIT_EXPORT TableViewDidSelectRow {
 public:
  virtual ~TableViewDidSelectRow() = default;
  virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
};

class KIT_EXPORT TableViewDidDeselectRow {
 public:
  virtual ~TableViewDidDeselectRow() = default;
  virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
};

// Sent once a cell is in place for its row, before it shows.
class KIT_EXPORT TableViewWillDisplayCell {
 public:
  virtual ~TableViewWillDisplayCell() = default;
  virtual void willDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) = 0;
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// --- the view ---------------------------------------------------------------

class KIT_EXPORT TableView : public ScrollView {
 public:
  static constexpr double kDefaultRowHeight = 44;
  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;

  TableView();
  explicit TableView(const Rect& frame, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;
  std::string className() const override { return "TableView"; }

  TableViewStyle style() const { return style_; }

  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  // Marks the view for a reload, as on the platform.
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  // The delegate shares the scroll view's slot.
  std::shared_ptr<TableViewDelegate> delegate() const;
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style) { KIT_ASSERT_MAIN_THREAD(); separatorStyle_ = style; }
  const std::optional<Color>& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(std::optional<Color> color) { KIT_ASSERT_MAIN_THREAD(); separatorColor_ = std::move(color); }

  // Above the first row and below the last, as wide as the table, as high
  // as their own frames.
  std::shared_ptr<View> tableHeaderView() const { return headerView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  std::shared_ptr<View> tableFooterView() const { return footerView_; }
  void setTableFooterView(std::shared_ptr<View> view);

  // --- cells --------------------------------------------------------------------
  // Registered cells are made by dequeue when none waits. A later
  // registration under the same identifier replaces the earlier one.
  void registerClass(CellFactory factory, const std::string& reuseIdentifier);
  // A cell that left the visible area, else a registered one, else none.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);

  // --- data -------------------------------------------------------------------
  // Marks the view: in its next layout pass it asks the data source again
  // for everything, and every cell goes back to the reuse queues first.
  void reloadData();
  // As the data source last answered (0 before the first layout pass).
  long numberOfSections() const { return long(sections_.size()); }
  long numberOfRowsInSection(long section) const;

  // --- what is on screen --------------------------------------------------------
  // In content coordinates; empty for a row that does not exist.
  Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
  // The cell showing the row; none when the row has none (not visible).
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
  // In index-path order.
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

  // --- selection ----------------------------------------------------------------
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { KIT_ASSERT_MAIN_THREAD(); allowsSelection_ = allows; }
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  // In code: no delegate messages.
  void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  // What a user's tap on the row does (kit::tap on a cell comes here):
  // nothing when selection is off or the row does not exist.
  void userSelectRowAtIndexPath(const IndexPath& indexPath);
  // For kit::tap: a touch that no control or recognizer took, landing on
  // `hit`, selects the row of the cell it lies in (the cell is highlighted
  // while held). Does nothing outside a table view's cell.
  static void userTappedView(const std::shared_ptr<View>& hit);

  void layoutSubviews() override;

 protected:
  void contentOffsetDidChange() override { setNeedsLayout(); }

 private:
  struct Section {
    std::vector<double> rowTops;  // content y of each row
    std::vector<double> rowHeights;
  };

  void loadData();
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  void enqueueEverything();
  void realiseVisibleRows();
  bool rowExists(const IndexPath& indexPath) const;
  void setCellSelected(const IndexPath& indexPath, bool selected);

  TableViewStyle style_ = TableViewStyle::Plain;
  std::weak_ptr<TableViewDataSource> dataSource_;
  double rowHeight_ = kDefaultRowHeight;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  std::optional<Color> separatorColor_;
  std::shared_ptr<View> headerView_;
  std::shared_ptr<View> footerView_;

  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuseQueues_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;

  std::vector<Section> sections_;
  bool reloadPending_ = true;
  std::optional<IndexPath> selected_;
  bool allowsSelection_ = true;
};

}  // namespace kit
