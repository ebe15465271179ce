#pragma once
// The flow layout: items flow left to right in lines that wrap when the
// next item does not fit in the collection view's width minus the section
// insets, lines stacked downwards at the line spacing. Each section is its
// header, its top inset, its lines, its bottom inset and its footer;
// headers and footers span the full width. Only vertical scrolling.
//
// Sizes, insets and spacings come from the collection view's delegate when
// it adopts the matching interface (CollectionViewSizeForItem, …), else from
// this layout's values (which nibs may set). A header or footer of height 0
// is not shown. Items of a line are centred vertically on the line and
// placed at the minimum interitem spacing from the left inset; the leftover
// width of a line is not spread between its items.
//
// Threading: main thread only.
//
//   auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
//   layout->setItemSize({160, 100});
//   auto collection = std::make_shared<kit::CollectionView>(kit::Rect{0, 0, 320, 480}, layout);
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/CollectionViewLayout.h"

namespace kit {

class KIT_EXPORT CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  std::string className() const override { return "CollectionViewFlowLayout"; }

  Size itemSize() const { return itemSize_; }
  void setItemSize(Size size) { KIT_ASSERT_MAIN_THREAD(); itemSize_ = size; invalidateLayout(); }
  double minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(double spacing) {
    KIT_ASSERT_MAIN_THREAD();
    minimumLineSpacing_ = spacing;
    invalidateLayout();
  }
  double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(double spacing) {
    KIT_ASSERT_MAIN_THREAD();
    minimumInteritemSpacing_ = spacing;
    invalidateLayout();
  }
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(EdgeInsets insets) { KIT_ASSERT_MAIN_THREAD(); sectionInset_ = insets; invalidateLayout(); }
  // Only the heights count in vertical scrolling.
  Size headerReferenceSize() const { return headerReferenceSize_; }
  void setHeaderReferenceSize(Size size) { KIT_ASSERT_MAIN_THREAD(); headerReferenceSize_ = size; invalidateLayout(); }
  Size footerReferenceSize() const { return footerReferenceSize_; }
  void setFooterReferenceSize(Size size) { KIT_ASSERT_MAIN_THREAD(); footerReferenceSize_ = size; invalidateLayout(); }

  void prepareLayout() override;
  // Keeps every line before the first inserted item's and lays out the rest
  // from there: an append asks only for the new items' sizes. Anything else
  // that changed since (the width, a section's spacing, the sections) means
  // a whole preparation.
  void prepareLayoutForInsertedItems(const std::vector<IndexPath>& inserted) override;
  Size collectionViewContentSize() const override { return contentSize_; }
  std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const IndexPath& indexPath) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
      const std::string& kind, const IndexPath& indexPath) const override;

 private:
  // A line's items lie within [top, top + its height]; `reach` is the
  // lowest bottom of this line and the ones before it, so that the lines a
  // rect meets are found by a binary search, not a walk past every item.
  struct Line {
    size_t first = 0;  // the line's first item
    double top = 0;
    double reach = 0;
  };
  // What a section was laid out with.
  struct Spacing {
    EdgeInsets inset;
    double line = 0;
    double item = 0;
  };
  struct Section {
    std::optional<Rect> header;
    Spacing spacing;
    std::vector<Rect> items;
    std::vector<Line> lines;
    bool topsAscend = true;  // false after a negative line spacing: searched item by item
    std::optional<Rect> footer;
  };

  Size itemSize_{50, 50};
  double minimumLineSpacing_ = 10;
  double minimumInteritemSpacing_ = 10;
  EdgeInsets sectionInset_;
  Size headerReferenceSize_;
  Size footerReferenceSize_;

  struct Questions;
  Spacing spacingOf(const Questions& asked, long section);
  // Each returns the y below what it laid out.
  double layOutSection(const Questions& asked, long section, double y);
  // The items from `from` (the first of a line) on, the first line's top at y.
  double layOutItems(const Questions& asked, long section, size_t from, double y);
  // The bottom inset and the footer.
  double closeSection(const Questions& asked, long section, double y);

  std::vector<Section> sections_;
  Size contentSize_;
  double preparedWidth_ = -1;
};

}  // namespace kit
