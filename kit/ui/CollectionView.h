#pragma once
// A scrolling grid of items in sections, placed by a layout (the flow
// layout by default), filled by a data source and told of selection by a
// delegate. Both are held weakly.
//
// Cells come from nibs or factories registered under a reuse identifier;
// the data source dequeues one in cellForItemAtIndexPath. Only the items
// whose frames meet the visible rect (content offset + bounds size) have
// cells; a cell that scrolls out goes to its identifier's reuse queue and is
// handed out again by the next dequeue (after prepareForReuse, unselected
// and unhighlighted, with its new item's frame).
//
// Nothing is asked of the data source inside reloadData, invalidateLayout
// or a scroll: they mark the view, and its layout pass (at the end of the
// current main-queue task, or layoutIfNeeded) asks for the counts, prepares
// the layout and asks for the cells of newly visible items.
//
// Selection: a user's tap (kit::tap, userSelectItemAtIndexPath) on a
// single-choice view deselects the old items (did deselect for each) and
// then selects the tapped one (did select, also when it was selected
// already); on a multiple-choice view it toggles the item, with did select
// or did deselect. selectItemAtIndexPath and deselectItemAtIndexPath send no
// delegate messages. reloadData clears the selection. After the data source
// filled a cell, the cell is selected when its item is in the selection;
// otherwise it stays as the data source left it (unselected, unless the
// data source selected it itself).
//
// In a nib (kit/ui/NIB.md): "dataSource" and "delegate" links (weak);
// booleans "allowsSelection", "allowsMultipleSelection"; the flow layout's
// "itemSize", "headerReferenceSize", "footerReferenceSize" ([w, h]),
// "minimumLineSpacing", "minimumInteritemSpacing" (numbers) and
// "sectionInset" ([top, left, bottom, right]); and the ScrollView's
// "contentSize", "contentOffset", "contentInset", "scrollIndicatorInsets",
// "scrollEnabled", "bounces", "alwaysBounceVertical",
// "showsVerticalScrollIndicator", "showsHorizontalScrollIndicator". A
// CollectionReusableView (and so a cell) takes "reuseIdentifier".
//
// Threading: main thread only.
//
//   collection->registerClass([] { return std::make_shared<MyCell>(); }, "MyCell");
//   collection->setDataSource(screen);
//   collection->setDelegate(screen);
//   collection->reloadData();
//   // in the data source:
//   auto cell = collection.dequeueReusableCellWithReuseIdentifier("MyCell", indexPath);
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/CollectionReusableView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"

namespace kit {

class CollectionView;
class Nib;

// --- data source ------------------------------------------------------------

class KIT_EXPORT CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual long numberOfItemsInSection(CollectionView& collectionView, long section) = 0;
  // Returns a dequeued cell, filled.
  virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                     const IndexPath& indexPath) = 0;
};

// Optional: without it a collection view has one section.
class KIT_EXPORT CollectionViewNumberOfSections {
 public:
  virtual ~CollectionViewNumberOfSections() = default;
  virtual long numberOfSections(CollectionView& collectionView) = 0;
};

// Optional: needed once the layout shows headers or footers. The index path
// of a section's header or footer is (section, 0).
class KIT_EXPORT CollectionViewSupplementaryElement {
 public:
  virtual ~CollectionViewSupplementaryElement() = default;
  virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& collectionView,
                                                                                    const std::string& kind,
                                                                                    const IndexPath& indexPath) = 0;
};

// --- delegate ---------------------------------------------------------------
// The delegate adopts CollectionViewDelegate and the optional interfaces it
// answers; the flow layout asks the ones that take a layout.

class KIT_EXPORT CollectionViewDelegate : public virtual ScrollViewDelegate {};

class KIT_EXPORT CollectionViewSizeForItem {
 public:
  virtual ~CollectionViewSizeForItem() = default;
  virtual Size sizeForItemAtIndexPath(CollectionView& collectionView, CollectionViewLayout& layout,
                                      const IndexPath& indexPath) = 0;
};

class KIT_EXPORT CollectionViewInsetForSection {
 public:
  virtual ~CollectionViewInsetForSection() = default;
  virtual EdgeInsets insetForSectionAtIndex(CollectionView& collectionView, CollectionViewLayout& layout,
                                            long section) = 0;
};

class KIT_EXPORT CollectionViewMinimumLineSpacing {
 public:
  virtual ~CollectionViewMinimumLineSpacing() = default;
  virtual double minimumLineSpacingForSectionAtIndex(CollectionView& collectionView, CollectionViewLayout& layout,
                                                     long section) = 0;
};

class KIT_EXPORT CollectionViewMinimumInteritemSpacing {
 public:
  virtual ~CollectionViewMinimumInteritemSpacing() = default;
  virtual double minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView,
                                                          CollectionViewLayout& layout, long section) = 0;
};

class KIT_EXPORT CollectionViewHeaderReferenceSize {
 public:
  virtual ~CollectionViewHeaderReferenceSize() = default;
  virtual Size referenceSizeForHeaderInSection(CollectionView& collectionView, CollectionViewLayout& layout,
                                               long section) = 0;
};

class KIT_EXPORT CollectionViewFooterReferenceSize {
 public:
  virtual ~CollectionViewFooterReferenceSize() = default;
  virtual Size referenceSizeForFooterInSection(CollectionView& collectionView, CollectionViewLayout& layout,
                                               long section) = 0;
};

class KIT_EXPORT CollectionViewDidSelectItem {
 public:
  virtual ~CollectionViewDidSelectItem() = default;
  virtual void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) = 0;
};

class KIT_EXPORT CollectionViewDidDeselectItem {
 public:
  virtual ~CollectionViewDidDeselectItem() = default;
  virtual void didDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) = 0;
};

// Sent once a cell is in place for its item, before it shows.
class KIT_EXPORT CollectionViewWillDisplayCell {
 public:
  virtual ~CollectionViewWillDisplayCell() = default;
  virtual void willDisplayCell(CollectionView& collectionView, CollectionViewCell& cell,
                               const IndexPath& indexPath) = 0;
};

enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom };

// --- the view ---------------------------------------------------------------

class KIT_EXPORT CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
  using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

  // With a new flow layout.
  CollectionView();
  explicit CollectionView(const Rect& frame);
  CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
  ~CollectionView() override;
  std::string className() const override { return "CollectionView"; }

  const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
  // A new layout is prepared in the next layout pass.
  void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  // Marks the view for a reload, as on the platform.
  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  std::shared_ptr<CollectionViewDelegate> delegate() const;
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

  // --- registration -----------------------------------------------------------
  // A cell nib's top-level object is the cell. A later registration under
  // the same identifier replaces the earlier one.
  void registerNib(std::shared_ptr<const Nib> nib, const std::string& reuseIdentifier);
  void registerClass(CellFactory factory, const std::string& reuseIdentifier);
  void registerNibForSupplementaryView(std::shared_ptr<const Nib> nib, const std::string& kind,
                                       const std::string& reuseIdentifier);
  void registerClassForSupplementaryView(SupplementaryFactory factory, const std::string& kind,
                                         const std::string& reuseIdentifier);

  // A cell that left the visible area, else a new one. Throws
  // std::invalid_argument for an identifier nothing was registered under,
  // and NibError when the nib holds no cell.
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                             const IndexPath& indexPath);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                 const std::string& reuseIdentifier,
                                                                                 const IndexPath& indexPath);

  // --- data -------------------------------------------------------------------
  // Marks the view: in its next layout pass it asks the data source again
  // for everything, and every cell goes back to the reuse queues first.
  void reloadData();
  // Marks the view for items the data source has just gained, at their
  // index paths as they now are. In its next layout pass the view asks for
  // the counts again, moves the visible cells and the selection of the
  // items after them, and lets the layout keep what lies before them (so an
  // append costs as much in a long list as in a short one); only newly
  // visible items are asked for cells. A pending reload takes them in; a
  // count that does not match them is logged and reloads.
  void insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
  // As the data source last answered (0 before the first layout pass).
  long numberOfSections() const { return long(itemCounts_.size()); }
  long numberOfItemsInSection(long section) const;

  // Stays behind the cells, filling the visible area.
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);

  // --- what is on screen --------------------------------------------------------
  // The cell showing the item; nullptr when the item has none (not visible).
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
  // In index-path order.
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleItems() const;
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                          const IndexPath& indexPath) const;
  std::vector<std::shared_ptr<CollectionReusableView>> visibleSupplementaryViewsOfKind(const std::string& kind) const;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const;
  // Scrolls so the item shows at the position (None: as little as needed).
  void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

  // --- selection ----------------------------------------------------------------
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { KIT_ASSERT_MAIN_THREAD(); allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { KIT_ASSERT_MAIN_THREAD(); allowsMultipleSelection_ = allows; }
  // In code: no delegate messages. On a single-choice view the other items
  // are deselected.
  void selectItemAtIndexPath(const IndexPath& indexPath, bool animated,
                             CollectionViewScrollPosition position = CollectionViewScrollPosition::None);
  void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
  // Ascending.
  std::vector<IndexPath> indexPathsForSelectedItems() const;
  // What a user's tap on the item does (kit::tap on a cell comes here):
  // nothing when selection is off or the item does not exist.
  void userSelectItemAtIndexPath(const IndexPath& indexPath);
  // For kit::tap: a touch that no control or recognizer took, landing on
  // `hit`, selects the cell it lies in (the cell is highlighted while
  // held). Does nothing outside a collection view's cell.
  static void userTappedView(const std::shared_ptr<View>& hit);

  void layoutSubviews() override;

 private:
  friend class CollectionViewLayout;
  using SupplementaryKey = std::pair<std::string, IndexPath>;  // kind, index path

  void adoptLayout();
  void layoutInvalidated();
  void loadCounts();
  // The inserted items' pass: false when it had to fall back to a reload.
  bool applyInsertions();
  void enqueueEverything();
  void enqueue(const std::shared_ptr<CollectionReusableView>& view, const std::string& queueKey);
  void realiseVisibleElements();
  void realiseCell(const CollectionViewLayoutAttributes& attributes);
  void realiseSupplementaryView(const CollectionViewLayoutAttributes& attributes);
  void addElementView(const std::shared_ptr<View>& view);
  bool itemExists(const IndexPath& indexPath) const;
  void setSelected(const IndexPath& indexPath, bool selected);
  static std::string supplementaryQueueKey(const std::string& kind, const std::string& reuseIdentifier);

  std::shared_ptr<CollectionViewLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::shared_ptr<View> backgroundView_;

  std::map<std::string, CellFactory> cellFactories_;
  std::map<std::string, SupplementaryFactory> supplementaryFactories_;  // by supplementaryQueueKey
  std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> reuseQueues_;

  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visibleCells_;
  std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementary_;

  std::vector<long> itemCounts_;
  std::vector<std::vector<IndexPath>> insertions_;  // one batch a call, until the layout pass
  bool reloadPending_ = true;
  bool layoutInvalid_ = true;
  double preparedWidth_ = -1;

  std::set<IndexPath> selected_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
};

}  // namespace kit
