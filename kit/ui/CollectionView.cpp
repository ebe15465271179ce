/*
 * Shows a data source's items as subviews for just the part of the content in view, and recycles
 * the views that scroll out. Reloads, insertions and layout changes are mostly noted in flags, and
 * a layout pass is requested; layoutSubviews then brings counts, layout and content size up to
 * date, in that order, before it swaps the views on screen. During that pass the data source calls
 * back into the dequeue methods, which take a view from a queue or make one with the registered
 * factory. Selection is kept by index path, so it outlives the cell that showed it.
 */
#include "kit/ui/CollectionView.h"

#include <algorithm>
#include <stdexcept>

#include "kit/foundation/Log.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Nib.h"

namespace kit {

namespace {

// Cells and supplementary views share one map of queues. The prefix keeps them apart: "cell\na"
// cannot meet a "supplementary\n..." key, which the static cast in the cell dequeue relies on.
std::string cellQueueKey(const std::string& reuseIdentifier) { return "cell\n" + reuseIdentifier; }

}  // namespace

CollectionView::CollectionView() : CollectionView(Rect{}) {}

CollectionView::CollectionView(const Rect& frame)
    : CollectionView(frame, std::make_shared<CollectionViewFlowLayout>()) {}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
  // A null layout is replaced here and in setCollectionViewLayout(), so other methods may use
  // layout_ without a check.
  if (!layout_) layout_ = std::make_shared<CollectionViewFlowLayout>();
}

CollectionView::~CollectionView() = default;

// The kind is part of the key, so a header and a footer may use the same identifier. The same
// string also finds the factory.
std::string CollectionView::supplementaryQueueKey(const std::string& kind, const std::string& reuseIdentifier) {
  return "supplementary\n" + kind + "\n" + reuseIdentifier;
}

// The layout's back link needs a shared_ptr to this view, which the
// constructor does not have yet; it is made on first use.
void CollectionView::adoptLayout() {
  // Only a missing or dead link is filled; a layout still linked to a living view is left as it
  // is.
  if (layout_ && layout_->collectionView_.expired()) layout_->collectionView_ = sharedAs<CollectionView>();
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
  KIT_ASSERT_MAIN_THREAD();
  if (!layout) layout = std::make_shared<CollectionViewFlowLayout>();
  // The old layout is unlinked only if it still points here, since another view may have taken it
  // over.
  if (layout_ && layout_->collectionView().get() == this) layout_->collectionView_.reset();
  layout_ = std::move(layout);
  // Clearing the link first lets adoptLayout() claim a layout that belonged to another view, as it
  // only fills an expired link.
  layout_->collectionView_.reset();
  adoptLayout();
  layoutInvalidated();
}

// Only notes the change, so several invalidations before the next pass cost one prepareLayout().
void CollectionView::layoutInvalidated() {
  layoutInvalid_ = true;
  setNeedsLayout();
}

// Does nothing for a layout that no view has adopted yet; the first pass of a view prepares its
// layout anyway.
void CollectionViewLayout::invalidateLayout() {
  if (auto view = collectionView()) view->layoutInvalidated();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  KIT_ASSERT_MAIN_THREAD();
  dataSource_ = std::move(dataSource);
  // Counts, cells and selection belong to the old source, so all of them are given up.
  reloadData();
}

// Gives nullptr when the delegate held by the base class is a plain ScrollViewDelegate.
std::shared_ptr<CollectionViewDelegate> CollectionView::delegate() const {
  return std::dynamic_pointer_cast<CollectionViewDelegate>(ScrollView::delegate());
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
  KIT_ASSERT_MAIN_THREAD();
  // The base class holds the only reference. An empty or expired pointer clears the delegate.
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
  layoutInvalidated();  // sizes may come from the new delegate
}

// --- registration ---------------------------------------------------------------

namespace {

// The null check runs at registration, so the mistake shows there and not at the first dequeue.
// The returned factory shares ownership of the nib and instantiates it anew on each call.
template <class T>
std::function<std::shared_ptr<T>()> factoryFromNib(std::shared_ptr<const Nib> nib) {
  if (!nib) throw std::invalid_argument("CollectionView: registering a null nib");
  return [nib = std::move(nib)] { return nib->instantiateFirstAs<T>(); };
}

}  // namespace

void CollectionView::registerNib(std::shared_ptr<const Nib> nib, const std::string& reuseIdentifier) {
  registerClass(factoryFromNib<CollectionViewCell>(std::move(nib)), reuseIdentifier);
}

void CollectionView::registerClass(CellFactory factory, const std::string& reuseIdentifier) {
  KIT_ASSERT_MAIN_THREAD();
  // Cells made by the old registration must not come back for the new one.
  reuseQueues_.erase(cellQueueKey(reuseIdentifier));
  // An empty factory removes the registration; a later dequeue with this identifier then throws.
  if (factory)
    cellFactories_[reuseIdentifier] = std::move(factory);
  else
    cellFactories_.erase(reuseIdentifier);
}

void CollectionView::registerNibForSupplementaryView(std::shared_ptr<const Nib> nib, const std::string& kind,
                                                     const std::string& reuseIdentifier) {
  registerClassForSupplementaryView(factoryFromNib<CollectionReusableView>(std::move(nib)), kind, reuseIdentifier);
}

void CollectionView::registerClassForSupplementaryView(SupplementaryFactory factory, const std::string& kind,
                                                       const std::string& reuseIdentifier) {
  KIT_ASSERT_MAIN_THREAD();
  auto key = supplementaryQueueKey(kind, reuseIdentifier);
  reuseQueues_.erase(key);
  if (factory)
    supplementaryFactories_[key] = std::move(factory);
  else
    supplementaryFactories_.erase(key);
}

// Called by the data source while it answers cellForItemAtIndexPath. It takes a queued cell or
// makes one, clears its state and gives it its frame, but does not add it to the view:
// realiseCell() does that with the cell the source returns.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& reuseIdentifier, const IndexPath& indexPath) {
  KIT_ASSERT_MAIN_THREAD();
  auto factory = cellFactories_.find(reuseIdentifier);
  if (factory == cellFactories_.end())
    throw std::invalid_argument("CollectionView: no cell registered for reuse identifier \"" + reuseIdentifier +
                                "\"");
  std::shared_ptr<CollectionViewCell> cell;
  auto& queue = reuseQueues_[cellQueueKey(reuseIdentifier)];
  if (!queue.empty()) {
    // The most recently queued cell is taken first.
    cell = std::static_pointer_cast<CollectionViewCell>(queue.back());
    queue.pop_back();
    cell->prepareForReuse();
  } else {
    auto keep = factory->second;  // a factory may register again while it runs
    cell = keep();
    if (!cell)
      throw std::invalid_argument("CollectionView: the registration for \"" + reuseIdentifier + "\" made no cell");
    // Set after the factory ran, so it wins over an identifier from the nib. enqueue() is later
    // given a key built from it, which brings the cell back to the queue it is dequeued from.
    cell->setReuseIdentifier(reuseIdentifier);
  }
  // A recycled cell may have left the screen while selected. realiseCell() selects it again if its
  // new path is in selected_.
  cell->setSelected(false);
  cell->setHighlighted(false);
  // The frame is set before the data source fills the cell, so the source can already go by its
  // size.
  if (layout_)
    if (auto attributes = layout_->layoutAttributesForItemAtIndexPath(indexPath)) cell->setFrame(attributes->frame);
  return cell;
}

// Works like the cell dequeue, with the kind as part of the key and no selection state to clear.
std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath& indexPath) {
  KIT_ASSERT_MAIN_THREAD();
  auto key = supplementaryQueueKey(kind, reuseIdentifier);
  auto factory = supplementaryFactories_.find(key);
  if (factory == supplementaryFactories_.end())
    throw std::invalid_argument("CollectionView: no " + kind + " view registered for reuse identifier \"" +
                                reuseIdentifier + "\"");
  std::shared_ptr<CollectionReusableView> view;
  auto& queue = reuseQueues_[key];
  if (!queue.empty()) {
    view = queue.back();
    queue.pop_back();
    view->prepareForReuse();
  } else {
    // Copied for the same reason as a cell's factory: registering again would destroy the function
    // while it runs.
    auto keep = factory->second;
    view = keep();
    if (!view)
      throw std::invalid_argument("CollectionView: the " + kind + " registration for \"" + reuseIdentifier +
                                  "\" made no view");
    view->setReuseIdentifier(reuseIdentifier);
  }
  if (layout_)
    if (auto attributes = layout_->layoutAttributesForSupplementaryViewOfKind(kind, indexPath))
      view->setFrame(attributes->frame);
  return view;
}

// --- data -----------------------------------------------------------------------

void CollectionView::reloadData() {
  KIT_ASSERT_MAIN_THREAD();
  // The data source is not asked here. Until the next layout pass numberOfItemsInSection() still
  // answers with the old counts.
  reloadPending_ = true;
  // Must come before selected_ is cleared, because the paths lead to the cells. The delegate hears
  // nothing of this deselection.
  for (const auto& path : selected_)
    if (auto cell = cellForItemAtIndexPath(path)) cell->setSelected(false);
  selected_.clear();
  setNeedsLayout();
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
  KIT_ASSERT_MAIN_THREAD();
  if (indexPaths.empty() || reloadPending_) return;  // a reload asks for everything anyway
  // Sorted and without duplicates, as applyInsertions() needs it: items 3, 1, 1 of a section
  // become 1, 3. Each call stays a batch of its own, since its paths refer to the state after the
  // earlier batches.
  std::vector<IndexPath> batch = indexPaths;
  std::sort(batch.begin(), batch.end());
  batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
  insertions_.push_back(std::move(batch));
  setNeedsLayout();
}

// Checks the noted insertions against the data source and then shifts visible cells and selection
// to their new paths. Returns false when the numbers disagree and everything was queued for a
// fresh start; the caller then invalidates the layout.
bool CollectionView::applyInsertions() {
  auto batches = std::move(insertions_);
  insertions_.clear();
  // Taken before loadCounts() overwrites the old counts. With 5 items and 2 inserted, expected
  // becomes 7, and the source must now report 7 as well.
  std::vector<long> expected = itemCounts_;
  loadCounts();
  bool consistent = expected.size() == itemCounts_.size();
  for (const auto& batch : batches)
    for (const auto& path : batch) {
      // An insertion into a section that did not exist before, or a changed number of sections,
      // cannot be applied step by step and leads to a reload. The break leaves only this batch;
      // later batches stop at their first path.
      if (!consistent || path.section < 0 || size_t(path.section) >= expected.size()) {
        consistent = false;
        break;
      }
      ++expected[size_t(path.section)];
    }
  // Every inserted path must lie within the new counts. Testing consistent first keeps the section
  // index in range, since the loop above has then checked each section.
  for (const auto& batch : batches)
    for (const auto& path : batch)
      if (consistent && (path.item < 0 || path.item >= itemCounts_[size_t(path.section)])) consistent = false;
  if (!consistent || expected != itemCounts_) {
    log("CollectionView: the data source's item counts do not match the inserted items; reloading");
    // The new counts are already loaded, so it is enough to queue the views and drop the
    // selection; the same layout pass realises the cells again.
    enqueueEverything();
    selected_.clear();
    return false;
  }
  // An item keeps its content and moves down by the insertions at or above
  // its new place (each batch's paths are ascending, as they now are).
  auto moved = [](IndexPath path, const std::vector<IndexPath>& batch) {
    // With 1 and 3 inserted, old item 2 becomes 3 at the first step and 4 at the second, while
    // item 1 becomes 2 and item 0 stays. In descending order item 2 would wrongly end at 3.
    for (const auto& inserted : batch)
      if (inserted.section == path.section && inserted.item <= path.item) ++path.item;
    return path;
  };
  for (const auto& batch : batches) {
    // Keys of a map cannot be changed in place, so a new one is built. Shifting keeps the order of
    // the items, so no two cells land on the same path. Their frames follow in
    // realiseVisibleElements().
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> cells;
    for (auto& [path, cell] : visibleCells_) cells.emplace(moved(path, batch), std::move(cell));
    visibleCells_ = std::move(cells);
    std::set<IndexPath> selection;
    for (const auto& path : selected_) selection.insert(moved(path, batch));
    selected_ = std::move(selection);
  }
  // The layout can take the insertion as a small step only if it is valid for the current width
  // and there is a single batch. layoutSubviews() then skips prepareLayout(); in the other case
  // the flag makes it prepare everything.
  if (batches.size() == 1 && !layoutInvalid_ && preparedWidth_ == bounds().width()) {
    layout_->prepareLayoutForInsertedItems(batches.front());
    setContentSize(layout_->collectionViewContentSize());
  } else {
    layoutInvalid_ = true;
  }
  return true;
}

// Answers from the counts of the last load, without asking the data source. An unknown section has
// 0 items, which spares itemExists() a check of its own.
long CollectionView::numberOfItemsInSection(long section) const {
  if (section < 0 || section >= long(itemCounts_.size())) return 0;
  return itemCounts_[size_t(section)];
}

bool CollectionView::itemExists(const IndexPath& path) const {
  return path.item >= 0 && path.item < numberOfItemsInSection(path.section);
}

// Without a data source there are no sections; a source that does not implement the section count
// has one. Negative answers count as 0, which keeps the conversion to size_t valid.
void CollectionView::loadCounts() {
  itemCounts_.clear();
  auto source = dataSource();
  if (!source) return;
  long sections = 1;
  if (auto counter = std::dynamic_pointer_cast<CollectionViewNumberOfSections>(source))
    sections = std::max(0L, counter->numberOfSections(*this));
  itemCounts_.reserve(size_t(sections));
  for (long s = 0; s < sections; ++s) itemCounts_.push_back(std::max(0L, source->numberOfItemsInSection(*this, s)));
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view) {
  KIT_ASSERT_MAIN_THREAD();
  if (view == backgroundView_) return;
  // A view that has since been moved to another parent is left there.
  if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (!backgroundView_) return;
  backgroundView_->setFrame(bounds());
  // Index 0 puts it behind the cells.
  insertSubview(backgroundView_, 0);
}

// --- the layout pass --------------------------------------------------------------

void CollectionView::layoutSubviews() {
  auto self = sharedAs<CollectionView>();  // a data source may drop the last outside reference
  // Needed before prepareLayout(), since the layout reaches its view through the back link.
  adoptLayout();
  if (reloadPending_) {
    // Cleared before the data source is asked, so a reloadData() called from within the pass is
    // kept for the next one.
    reloadPending_ = false;
    // The counts loaded below already include the inserted items; applying them later would count
    // them twice.
    insertions_.clear();
    enqueueEverything();
    loadCounts();
    layoutInvalid_ = true;
  } else if (!insertions_.empty() && !applyInsertions()) {
    layoutInvalid_ = true;
  }
  // A new width also calls for a new layout; a change of height or offset alone does not.
  if (layoutInvalid_ || preparedWidth_ != bounds().width()) {
    // Cleared before prepareLayout(), so an invalidation raised while it runs is not lost.
    layoutInvalid_ = false;
    preparedWidth_ = bounds().width();
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
  }
  // bounds() is the part of the content in view and moves with scrolling, so the frame is renewed
  // in each pass to keep the background in place.
  if (backgroundView_) backgroundView_->setFrame(bounds());
  realiseVisibleElements();
}

// The queue's shared_ptr keeps the view alive after it leaves its parent. A view that was moved to
// another parent meanwhile is not pulled out of it.
void CollectionView::enqueue(const std::shared_ptr<CollectionReusableView>& view, const std::string& queueKey) {
  if (view->superview().get() == this) view->removeFromSuperview();
  reuseQueues_[queueKey].push_back(view);
}

void CollectionView::enqueueEverything() {
  // The map is emptied before the views are removed, so code that runs during a removal finds no
  // cell that is on its way out.
  auto cells = std::move(visibleCells_);
  visibleCells_.clear();
  for (auto& [path, cell] : cells) enqueue(cell, cellQueueKey(cell->reuseIdentifier()));
  auto views = std::move(visibleSupplementary_);
  visibleSupplementary_.clear();
  for (auto& [key, view] : views) enqueue(view, supplementaryQueueKey(key.first, view->reuseIdentifier()));
}

// Compares what the layout wants in the visible rectangle with what is shown: views no longer
// wanted are queued, those still wanted get their new frame, and missing ones are requested from
// the data source.
void CollectionView::realiseVisibleElements() {
  auto visible = layout_->layoutAttributesForElementsInRect(bounds());
  std::set<IndexPath> items;
  std::set<SupplementaryKey> supplementary;
  for (const auto& attributes : visible) {
    if (attributes.category == CollectionElementCategory::Cell)
      items.insert(attributes.indexPath);
    else
      supplementary.insert({attributes.kind, attributes.indexPath});
  }
  // Leaving views go to the queues first, so that new items reuse them.
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (items.count(it->first)) {
      ++it;
      continue;
    }
    // Erasing drops the map's reference, so the cell is held here until the queue has it.
    auto cell = it->second;
    it = visibleCells_.erase(it);
    enqueue(cell, cellQueueKey(cell->reuseIdentifier()));
  }
  for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
    if (supplementary.count(it->first)) {
      ++it;
      continue;
    }
    auto view = it->second;
    // Copied because the key it belongs to is destroyed by the erase.
    auto kind = it->first.first;
    it = visibleSupplementary_.erase(it);
    enqueue(view, supplementaryQueueKey(kind, view->reuseIdentifier()));
  }
  for (const auto& attributes : visible) {
    if (attributes.category == CollectionElementCategory::Cell) {
      if (auto found = visibleCells_.find(attributes.indexPath); found != visibleCells_.end())
        found->second->setFrame(attributes.frame);
      else
        realiseCell(attributes);
    } else {
      if (auto found = visibleSupplementary_.find({attributes.kind, attributes.indexPath});
          found != visibleSupplementary_.end())
        found->second->setFrame(attributes.frame);
      else
        realiseSupplementaryView(attributes);
    }
  }
}

void CollectionView::addElementView(const std::shared_ptr<View>& view) {
  if (view->superview().get() == this) return;
  addSubview(view);
}

void CollectionView::realiseCell(const CollectionViewLayoutAttributes& attributes) {
  auto source = dataSource();
  // The source is held weakly and may be gone, and a layout may name items beyond the loaded
  // counts; the source is not asked for those.
  if (!source || !itemExists(attributes.indexPath)) return;
  auto cell = source->cellForItemAtIndexPath(*this, attributes.indexPath);
  if (!cell) {
    // The item stays out of visibleCells_, so the source is asked again in the next pass.
    log("CollectionView: the data source gave no cell for item " + std::to_string(attributes.indexPath.item) +
        " of section " + std::to_string(attributes.indexPath.section));
    return;
  }
  // Set again for a cell that the source made without the dequeue method.
  cell->setFrame(attributes.frame);
  if (selected_.count(attributes.indexPath)) cell->setSelected(true);
  // Recorded before the delegate is told, so cellForItemAtIndexPath() already finds the cell from
  // within willDisplayCell().
  visibleCells_[attributes.indexPath] = cell;
  addElementView(cell);
  if (auto listener = std::dynamic_pointer_cast<CollectionViewWillDisplayCell>(delegate()))
    listener->willDisplayCell(*this, *cell, attributes.indexPath);
}

void CollectionView::realiseSupplementaryView(const CollectionViewLayoutAttributes& attributes) {
  auto source = std::dynamic_pointer_cast<CollectionViewSupplementaryElement>(dataSource());
  if (!source) return;  // a layout with headers and a data source without them shows none
  auto view = source->viewForSupplementaryElementOfKind(*this, attributes.kind, attributes.indexPath);
  // A source may give no view for an element; nothing is recorded, so it is asked again in the
  // next pass.
  if (!view) return;
  view->setFrame(attributes.frame);
  visibleSupplementary_[{attributes.kind, attributes.indexPath}] = view;
  addElementView(view);
}

// --- what is on screen ------------------------------------------------------------

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const {
  // An item that exists but is off screen also gives nullptr.
  auto found = visibleCells_.find(indexPath);
  return found == visibleCells_.end() ? nullptr : found->second;
}

// The map is ordered by index path, so the cells come in that order and match
// indexPathsForVisibleItems() entry by entry.
std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
  std::vector<std::shared_ptr<CollectionViewCell>> cells;
  cells.reserve(visibleCells_.size());
  for (const auto& [path, cell] : visibleCells_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<IndexPath> paths;
  paths.reserve(visibleCells_.size());
  for (const auto& [path, cell] : visibleCells_) paths.push_back(path);
  return paths;
}

// Compares by identity. A cell waiting in a reuse queue has no path and gives nullopt.
std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (const auto& [path, visible] : visibleCells_)
    if (visible.get() == &cell) return path;
  return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(
    const std::string& kind, const IndexPath& indexPath) const {
  auto found = visibleSupplementary_.find({kind, indexPath});
  return found == visibleSupplementary_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::visibleSupplementaryViewsOfKind(
    const std::string& kind) const {
  std::vector<std::shared_ptr<CollectionReusableView>> views;
  for (const auto& [key, view] : visibleSupplementary_)
    if (key.first == kind) views.push_back(view);
  return views;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const {
  return layout_->layoutAttributesForItemAtIndexPath(indexPath);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                                             bool animated) {
  // Uses the layout as last prepared; an item it does not know leaves the offset alone.
  auto attributes = layout_->layoutAttributesForItemAtIndexPath(indexPath);
  if (!attributes) return;
  const Rect& frame = attributes->frame;
  if (position == CollectionViewScrollPosition::None) return scrollRectToVisible(frame, animated);
  double height = bounds().height();
  EdgeInsets inset = contentInset();
  // The default is the top position. For a frame from 500 to 600, a height of 400 and no insets,
  // top gives 500, centred 550 - 200 = 350 and bottom 600 - 400 = 200.
  double y = frame.minY() - inset.top;
  if (position == CollectionViewScrollPosition::CenteredVertically) y = frame.midY() - height / 2;
  if (position == CollectionViewScrollPosition::Bottom) y = frame.maxY() - height + inset.bottom;
  // Items near an end cannot reach the wanted position: with a maximum offset of 300 the 500 above
  // becomes 300.
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

// --- selection ----------------------------------------------------------------------

void CollectionView::setSelected(const IndexPath& indexPath, bool selected) {
  // Keeps the set and the visible cell in step, without telling the delegate. An item off screen
  // only changes in the set, and realiseCell() shows it later.
  if (selected)
    selected_.insert(indexPath);
  else
    selected_.erase(indexPath);
  if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(selected);
}

// Selection from code: it works even when allowsSelection is off, does not check that the item
// exists and sends the delegate no message. animated only affects the scrolling.
void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated,
                                           CollectionViewScrollPosition position) {
  KIT_ASSERT_MAIN_THREAD();
  if (!allowsMultipleSelection_) {
    // A copy, because setSelected() erases from selected_ during the loop.
    auto others = selected_;
    for (const auto& other : others)
      if (other != indexPath) setSelected(other, false);
  }
  setSelected(indexPath, true);
  if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool /*animated*/) {
  KIT_ASSERT_MAIN_THREAD();
  setSelected(indexPath, false);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
  return {selected_.begin(), selected_.end()};
}

// Selection by touch: unlike selectItemAtIndexPath() it respects allowsSelection, ignores unknown
// items and tells the delegate.
void CollectionView::userSelectItemAtIndexPath(const IndexPath& indexPath) {
  KIT_ASSERT_MAIN_THREAD();
  if (!allowsSelection_ || !itemExists(indexPath)) return;
  // A listener may drop the last outside reference to this view; self keeps it alive until the
  // method ends.
  auto self = sharedAs<CollectionView>();
  // Looks the delegate up on each call, since a listener may replace it between two messages.
  auto didDeselect = [&](const IndexPath& path) {
    if (auto listener = std::dynamic_pointer_cast<CollectionViewDidDeselectItem>(delegate()))
      listener->didDeselectItemAtIndexPath(*this, path);
  };
  // With multiple selection a second tap on a selected item deselects it.
  if (allowsMultipleSelection_ && selected_.count(indexPath)) {
    setSelected(indexPath, false);
    didDeselect(indexPath);
    return;
  }
  if (!allowsMultipleSelection_) {
    // The old selection goes first: with item 2 selected, a tap on 5 deselects 2, reports that,
    // then selects 5 and reports that. A tap on the item already selected keeps it and reports the
    // selection again.
    auto others = selected_;
    for (const auto& other : others) {
      if (other == indexPath) continue;
      setSelected(other, false);
      didDeselect(other);
    }
  }
  setSelected(indexPath, true);
  if (auto listener = std::dynamic_pointer_cast<CollectionViewDidSelectItem>(delegate()))
    listener->didSelectItemAtIndexPath(*this, indexPath);
}

// Climbs from the touched view to the nearest cell that sits directly in a collection view, so a
// tap on a label inside a cell selects the cell's item.
void CollectionView::userTappedView(const std::shared_ptr<View>& hit) {
  for (auto at = hit; at; at = at->superview()) {
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(at);
    if (!cell) continue;
    auto collection = std::dynamic_pointer_cast<CollectionView>(cell->superview());
    if (!collection) continue;  // a cell used outside a collection view, or nested
    auto path = collection->indexPathForCell(*cell);
    // A cell without a path is not one of the visible items; the tap ends here and does not pass
    // to an outer collection view.
    if (!path) return;
    if (collection->allowsSelection()) {
      // A tap arrives as one event, so the cell is taken through both highlight states before the
      // selection changes.
      cell->setHighlighted(true);
      cell->setHighlighted(false);
    }
    collection->userSelectItemAtIndexPath(*path);
    return;
  }
}

}  // namespace kit
