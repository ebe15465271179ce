#pragma once
// What a collection view asks its layout: the content size and where each
// item and supplementary element lies. The flow layout is the one kit has.
//
// A layout computes its frames in prepareLayout, which the collection view
// calls in its layout pass after the layout was invalidated (invalidateLayout,
// reloadData, a new width); between two preparations the answers do not
// change.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/Object.h"

namespace kit {

class CollectionView;

// The kinds of the flow layout's supplementary elements.
inline const std::string CollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline const std::string CollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

enum class CollectionElementCategory { Cell, SupplementaryView };

struct KIT_EXPORT CollectionViewLayoutAttributes {
  CollectionElementCategory category = CollectionElementCategory::Cell;
  std::string kind;  // supplementary views only
  IndexPath indexPath;
  Rect frame;
};

class KIT_EXPORT CollectionViewLayout : public Object {
 public:
  std::string className() const override { return "CollectionViewLayout"; }

  std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

  // Marks the collection view (and nothing else) for a new preparation in
  // its next layout pass.
  void invalidateLayout();

  virtual void prepareLayout() {}
  // After items were inserted (their index paths as they now are) and
  // nothing else changed: a layout may keep what lies before them. By
  // default it prepares anew.
  virtual void prepareLayoutForInsertedItems(const std::vector<IndexPath>& inserted) {
    (void)inserted;
    prepareLayout();
  }
  virtual Size collectionViewContentSize() const = 0;
  // Every element whose frame intersects the rect, items and supplementary
  // views in index-path order.
  virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const IndexPath& indexPath) const = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
      const std::string& kind, const IndexPath& indexPath) const = 0;

 private:
  friend class CollectionView;
  std::weak_ptr<CollectionView> collectionView_;
};

}  // namespace kit
