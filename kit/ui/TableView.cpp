/*
 * Turns the data source's counts and the row heights into a table of row positions, and gives
 * cells to the rows that meet the bounds. Changes to data, delegate, row height, header or footer
 * raise reloadPending_ and ask for layout; layoutSubviews then runs loadData to rebuild sections_,
 * sets the content size and calls realiseVisibleRows. A scroll asks for layout too, but leaves
 * sections_ as it is and only exchanges cells between visibleCells_ and reuseQueues_. The
 * selection lives in selected_, and cells are brought in line with it as they appear.
 */
#include "kit/ui/TableView.h"

#include <algorithm>

namespace kit {

namespace {

double viewHeight(const std::shared_ptr<View>& view) { return view ? std::max(0.0, view->frame().height()) : 0; }

}  // namespace

TableView::TableView() = default;

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

std::shared_ptr<TableViewDelegate> TableView::delegate() const {
  // Null also when the object in the shared slot does not adopt TableViewDelegate. The optional
  // messages are therefore looked up from ScrollView::delegate() instead.
  return std::dynamic_pointer_cast<TableViewDelegate>(ScrollView::delegate());
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
  // Row heights may come from the new delegate.
  reloadPending_ = true;
  setNeedsLayout();
}

void TableView::setRowHeight(double height) {
  rowHeight_ = std::max(0.0, height);
  // The flag is set here directly because reloadData would also clear the selection.
  reloadPending_ = true;
  setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (headerView_ == view) return;
  // The old header is detached only while it is still a child of this table; it may have been
  // given another parent since.
  if (headerView_ && headerView_->superview().get() == this) headerView_->removeFromSuperview();
  headerView_ = std::move(view);
  if (headerView_) addSubview(headerView_);
  reloadPending_ = true;
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (footerView_ == view) return;
  if (footerView_ && footerView_->superview().get() == this) footerView_->removeFromSuperview();
  footerView_ = std::move(view);
  if (footerView_) addSubview(footerView_);
  reloadPending_ = true;
  setNeedsLayout();
}

void TableView::registerClass(CellFactory factory, const std::string& reuseIdentifier) {
  if (factory)
    factories_[reuseIdentifier] = std::move(factory);
  else
    factories_.erase(reuseIdentifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier) {
  KIT_ASSERT_MAIN_THREAD();
  if (auto queue = reuseQueues_.find(reuseIdentifier); queue != reuseQueues_.end() && !queue->second.empty()) {
    // Takes the cell queued last. Its selected and highlighted states are cleared after
    // prepareForReuse, so whatever an override leaves there does not reach the next row.
    auto cell = std::move(queue->second.back());
    queue->second.pop_back();
    cell->prepareForReuse();
    cell->setSelected(false);
    cell->setHighlighted(false);
    return cell;
  }
  auto factory = factories_.find(reuseIdentifier);
  if (factory == factories_.end()) return nullptr;
  auto cell = factory->second();
  // Without an identifier, enqueue would drop the cell when it scrolls out, and the factory would
  // have to make a new one each time.
  if (cell && !cell->reuseIdentifier()) cell->setReuseIdentifier(reuseIdentifier);
  return cell;
}

void TableView::reloadData() {
  KIT_ASSERT_MAIN_THREAD();
  // Must come before the reset, which forgets which row's cell to unmark.
  if (selected_) setCellSelected(*selected_, false);
  selected_.reset();
  reloadPending_ = true;
  setNeedsLayout();
}

long TableView::numberOfRowsInSection(long section) const {
  if (section < 0 || section >= long(sections_.size())) return 0;
  return long(sections_[size_t(section)].rowTops.size());
}

bool TableView::rowExists(const IndexPath& indexPath) const {
  // A section out of range counts 0 rows, so this one test covers both parts of the path.
  return indexPath.item >= 0 && indexPath.item < numberOfRowsInSection(indexPath.section);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
  if (!rowExists(indexPath)) return {};
  const auto& section = sections_[size_t(indexPath.section)];
  auto row = size_t(indexPath.item);
  return {0, section.rowTops[row], bounds().width(), section.rowHeights[row]};
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
  auto it = visibleCells_.find(indexPath);
  return it == visibleCells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> cells;
  for (const auto& [path, cell] : visibleCells_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  for (const auto& [path, cell] : visibleCells_) paths.push_back(path);
  return paths;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  for (const auto& [path, visible] : visibleCells_)
    if (visible.get() == &cell) return path;
  return std::nullopt;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
  KIT_ASSERT_MAIN_THREAD();
  // While a reload is pending, sections_ holds the old positions or, before the first layout,
  // none.
  if (reloadPending_) layoutIfNeeded();
  if (!rowExists(indexPath)) return;
  Rect row = rectForRowAtIndexPath(indexPath);
  if (position == TableViewScrollPosition::None) return scrollRectToVisible(row, animated);
  double height = bounds().height();
  // Top is the starting value, replaced for Middle and Bottom. Example with rows of 44, no header
  // or insets and a height of 220: row 10 spans 440 to 484, so Top gives 440, Middle 462 - 110 =
  // 352 and Bottom 484 - 220 = 264. The clamp then keeps the result within the content's ends.
  double y = row.minY() - contentInset().top;
  if (position == TableViewScrollPosition::Middle) y = row.midY() - height / 2;
  if (position == TableViewScrollPosition::Bottom) y = row.maxY() - height + contentInset().bottom;
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

void TableView::setCellSelected(const IndexPath& indexPath, bool selected) {
  // A row without a cell needs nothing here: realiseVisibleRows marks its cell from selected_ when
  // it comes into view.
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(selected);
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position) {
  KIT_ASSERT_MAIN_THREAD();
  // Checked against the last loaded counts, so a selection made before the first layout pass is
  // ignored.
  if (!rowExists(indexPath)) return;
  if (selected_ && *selected_ != indexPath) setCellSelected(*selected_, false);
  selected_ = indexPath;
  setCellSelected(indexPath, true);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool /*animated*/) {
  KIT_ASSERT_MAIN_THREAD();
  if (selected_ != indexPath) return;
  selected_.reset();
  setCellSelected(indexPath, false);
}

void TableView::userSelectRowAtIndexPath(const IndexPath& indexPath) {
  KIT_ASSERT_MAIN_THREAD();
  if (!allowsSelection_ || !rowExists(indexPath)) return;
  auto self = sharedAs<TableView>();  // a delegate may drop the last other reference
  // Tapping the row that is already selected skips this block, but still sends did select below.
  if (selected_ && *selected_ != indexPath) {
    IndexPath old = *selected_;
    // Cleared before the message, so the delegate finds no selected row during did deselect. The
    // path is copied first because the reset destroys it.
    selected_.reset();
    setCellSelected(old, false);
    if (auto d = std::dynamic_pointer_cast<TableViewDidDeselectRow>(ScrollView::delegate()))
      d->didDeselectRowAtIndexPath(*this, old);
  }
  selected_ = indexPath;
  setCellSelected(indexPath, true);
  if (auto d = std::dynamic_pointer_cast<TableViewDidSelectRow>(ScrollView::delegate()))
    d->didSelectRowAtIndexPath(*this, indexPath);
}

void TableView::userTappedView(const std::shared_ptr<View>& hit) {
  // Climbs from the touched view to the nearest cell whose direct superview is a table. That
  // table, not the caller, decides whether the row can be selected.
  for (auto at = hit; at; at = at->superview()) {
    auto cell = std::dynamic_pointer_cast<TableViewCell>(at);
    if (!cell) continue;
    auto table = std::dynamic_pointer_cast<TableView>(cell->superview());
    if (!table) continue;  // a cell used outside a table view
    auto path = table->indexPathForCell(*cell);
    if (!path) return;
    if (table->allowsSelection()) {
      // The highlight is on and off again before the selection, so the delegate sees a cell that
      // is selected but no longer highlighted.
      cell->setHighlighted(true);
      cell->setHighlighted(false);
    }
    table->userSelectRowAtIndexPath(*path);
    return;
  }
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  if (!cell) return;
  if (cell->superview().get() == this) cell->removeFromSuperview();
  // A cell without an identifier cannot be asked for again.
  if (const auto& identifier = cell->reuseIdentifier()) reuseQueues_[*identifier].push_back(cell);
}

void TableView::enqueueEverything() {
  // Cells are moved to a local map first, so visibleCells_ is already empty while they are
  // detached. The clear is needed because a moved-from map has no guaranteed content.
  auto cells = std::move(visibleCells_);
  visibleCells_.clear();
  for (auto& [path, cell] : cells) enqueue(cell);
}

void TableView::loadData() {
  // Cleared before any callback, so a reloadData made by the data source while it is being counted
  // stays pending for another pass.
  reloadPending_ = false;
  enqueueEverything();
  sections_.clear();
  auto dataSource = this->dataSource();
  if (!dataSource) return;
  long count = 1;
  if (auto sections = std::dynamic_pointer_cast<TableViewNumberOfSections>(dataSource))
    count = std::max(0L, sections->numberOfSections(*this));
  auto heights = std::dynamic_pointer_cast<TableViewHeightForRow>(ScrollView::delegate());
  // y runs on through all sections without a gap. With a header 50 high, rows of 44 and sections
  // of two rows and one row, the tops are 50 and 94, then 138.
  double y = viewHeight(headerView_);
  sections_.resize(size_t(count));
  for (long s = 0; s < count; ++s) {
    long rows = std::max(0L, dataSource->numberOfRowsInSection(*this, s));
    auto& section = sections_[size_t(s)];
    section.rowTops.reserve(size_t(rows));
    section.rowHeights.reserve(size_t(rows));
    for (long r = 0; r < rows; ++r) {
      // Negative heights become 0, so the tops never decrease; the binary search in
      // realiseVisibleRows depends on that order.
      double height = heights ? std::max(0.0, heights->heightForRowAtIndexPath(*this, IndexPath::forRow(r, s)))
                              : rowHeight_;
      section.rowTops.push_back(y);
      section.rowHeights.push_back(height);
      y += height;
    }
  }
  // After a change of row height, delegate, header or footer the selection survives if its row
  // still exists.
  if (selected_ && !rowExists(*selected_)) selected_.reset();
}

void TableView::realiseVisibleRows() {
  Rect visible = bounds();
  // Cells that left the visible rect (or whose row is gone) go first, so the
  // rows coming in may reuse them.
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (rowExists(it->first) && rectForRowAtIndexPath(it->first).intersects(visible)) {
      it->second->setFrame(rectForRowAtIndexPath(it->first));  // the width may have changed
      ++it;
      continue;
    }
    auto cell = std::move(it->second);
    // erase returns the next valid iterator; the cell was moved out first so that it outlives its
    // map entry.
    it = visibleCells_.erase(it);
    enqueue(cell);
  }
  auto dataSource = this->dataSource();
  if (!dataSource) return;
  // Paths are gathered before cells are requested, because a data source call may change the
  // containers these loops walk.
  std::vector<IndexPath> incoming;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const auto& tops = sections_[s].rowTops;
    // The first row that ends below the top of the visible rect.
    auto first = std::upper_bound(tops.begin(), tops.end(), visible.minY());
    // Steps back one row, since upper_bound finds the first top beyond the visible edge and the
    // row before it may still reach in. With tops 0, 44, 88 and an edge at 50 it finds index 2,
    // and the loop starts at row 1, which spans 44 to 88.
    size_t r = first == tops.begin() ? 0 : size_t(first - tops.begin()) - 1;
    for (; r < tops.size() && tops[r] < visible.maxY(); ++r) {
      IndexPath path = IndexPath::forRow(long(r), long(s));
      if (!visibleCells_.count(path) && rectForRowAtIndexPath(path).intersects(visible)) incoming.push_back(path);
    }
  }
  for (const auto& path : incoming) {
    // An earlier cell's data source call may have changed the table.
    if (!rowExists(path) || visibleCells_.count(path)) continue;
    auto cell = dataSource->cellForRowAtIndexPath(*this, path);
    // The row is not recorded, so the data source is asked again in each later pass while the row
    // is visible.
    if (!cell) continue;
    cell->setFrame(rectForRowAtIndexPath(path));
    // Index 0 puts cells before the header and footer among the subviews.
    if (cell->superview().get() != this) insertSubview(cell, 0);
    // Recorded before the delegate is told, so cellForRowAtIndexPath and indexPathForCell already
    // find the cell in willDisplayCell.
    visibleCells_[path] = cell;
    // Restores the mark that dequeueing cleared, as when the selected row scrolls back in.
    if (selected_ == path) cell->setSelected(true);
    if (auto d = std::dynamic_pointer_cast<TableViewWillDisplayCell>(ScrollView::delegate()))
      d->willDisplayCell(*this, *cell, path);
  }
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Has to come first: the footer position, the content size and the cells below are all taken
  // from sections_.
  if (reloadPending_) loadData();
  double width = bounds().width();
  double y = viewHeight(headerView_);
  if (headerView_) headerView_->setFrame({0, 0, width, y});
  // Ends with the bottom of the last section that has rows. If none has, y stays at the header's
  // height and the footer follows it directly.
  for (const auto& section : sections_)
    if (!section.rowTops.empty()) y = section.rowTops.back() + section.rowHeights.back();
  if (footerView_) footerView_->setFrame({0, y, width, viewHeight(footerView_)});
  setContentSize({width, y + viewHeight(footerView_)});
  realiseVisibleRows();
}

}  // namespace kit
