#include "kit/ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "kit/ui/CollectionView.h"

namespace kit {

namespace {

// Widths that add up to the line's width exactly (two halves of an odd
// width) still fit despite rounding.
constexpr double kFitTolerance = 1e-6;

}  // namespace

void CollectionViewFlowLayout::prepareLayout() {
  sections_.clear();
  contentSize_ = {};
  auto view = collectionView();
  if (!view) return;
  double width = view->bounds().width();
  auto delegate = view->delegate();
  auto sizes = std::dynamic_pointer_cast<CollectionViewSizeForItem>(delegate);
  auto insets = std::dynamic_pointer_cast<CollectionViewInsetForSection>(delegate);
  auto lineSpacings = std::dynamic_pointer_cast<CollectionViewMinimumLineSpacing>(delegate);
  auto itemSpacings = std::dynamic_pointer_cast<CollectionViewMinimumInteritemSpacing>(delegate);
  auto headers = std::dynamic_pointer_cast<CollectionViewHeaderReferenceSize>(delegate);
  auto footers = std::dynamic_pointer_cast<CollectionViewFooterReferenceSize>(delegate);

  double y = 0;
  long sectionCount = view->numberOfSections();
  sections_.resize(size_t(sectionCount));
  for (long s = 0; s < sectionCount; ++s) {
    Section& section = sections_[size_t(s)];
    Size header = headers ? headers->referenceSizeForHeaderInSection(*view, *this, s) : headerReferenceSize_;
    if (header.height > 0) {
      section.header = Rect{0, y, width, header.height};
      y += header.height;
    }
    EdgeInsets inset = insets ? insets->insetForSectionAtIndex(*view, *this, s) : sectionInset_;
    double lineSpacing = lineSpacings ? lineSpacings->minimumLineSpacingForSectionAtIndex(*view, *this, s)
                                      : minimumLineSpacing_;
    double itemSpacing = itemSpacings ? itemSpacings->minimumInteritemSpacingForSectionAtIndex(*view, *this, s)
                                      : minimumInteritemSpacing_;
    y += inset.top;
    double right = width - inset.right;
    long count = view->numberOfItemsInSection(s);
    section.items.reserve(size_t(count));
    section.lines.reserve(size_t(count));  // at most one a line

    // Items of the current line wait until the line's height is known.
    size_t lineStart = 0;
    double x = inset.left;
    double lineHeight = 0;
    auto closeLine = [&] {
      for (size_t i = lineStart; i < section.items.size(); ++i) {
        Rect& frame = section.items[i];
        frame.origin.y = y + (lineHeight - frame.size.height) / 2;
      }
      const double reach = section.lines.empty() ? y + lineHeight : std::max(section.lines.back().reach, y + lineHeight);
      if (!section.lines.empty() && y < section.lines.back().top) section.topsAscend = false;
      section.lines.push_back({lineStart, y, reach});
      y += lineHeight;
    };
    for (long item = 0; item < count; ++item) {
      Size size = sizes ? sizes->sizeForItemAtIndexPath(*view, *this, IndexPath::forItem(item, s)) : itemSize_;
      size.width = std::max(0.0, size.width);
      size.height = std::max(0.0, size.height);
      bool lineHasItems = section.items.size() > lineStart;
      if (lineHasItems && x + itemSpacing + size.width > right + kFitTolerance) {
        closeLine();
        y += lineSpacing;
        lineStart = section.items.size();
        x = inset.left;
        lineHeight = 0;
        lineHasItems = false;
      }
      if (lineHasItems) x += itemSpacing;
      section.items.push_back(Rect{x, 0, size.width, size.height});
      x += size.width;
      lineHeight = std::max(lineHeight, size.height);
    }
    if (count > 0) closeLine();
    y += inset.bottom;

    Size footer = footers ? footers->referenceSizeForFooterInSection(*view, *this, s) : footerReferenceSize_;
    if (footer.height > 0) {
      section.footer = Rect{0, y, width, footer.height};
      y += footer.height;
    }
  }
  contentSize_ = {width, y};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const {
  std::vector<CollectionViewLayoutAttributes> found;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    IndexPath first = IndexPath::forItem(0, long(s));
    if (section.header && section.header->intersects(rect))
      found.push_back({CollectionElementCategory::SupplementaryView, CollectionElementKindSectionHeader, first,
                       *section.header});
    // The first line that reaches down into the rect, then on until a line
    // starts below it.
    size_t line = 0;
    if (section.topsAscend) {
      line = size_t(std::partition_point(section.lines.begin(), section.lines.end(),
                                         [&](const Line& l) { return l.reach <= rect.minY(); }) -
                    section.lines.begin());
    }
    for (size_t i = line < section.lines.size() ? section.lines[line].first : section.items.size();
         i < section.items.size(); ++i) {
      if (section.topsAscend && line + 1 < section.lines.size() && i == section.lines[line + 1].first &&
          section.lines[++line].top >= rect.maxY())
        break;
      if (section.items[i].intersects(rect))
        found.push_back({CollectionElementCategory::Cell, {}, IndexPath::forItem(long(i), long(s)), section.items[i]});
    }
    if (section.footer && section.footer->intersects(rect))
      found.push_back({CollectionElementCategory::SupplementaryView, CollectionElementKindSectionFooter, first,
                       *section.footer});
  }
  return found;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const {
  if (indexPath.section < 0 || size_t(indexPath.section) >= sections_.size()) return std::nullopt;
  const auto& items = sections_[size_t(indexPath.section)].items;
  if (indexPath.item < 0 || size_t(indexPath.item) >= items.size()) return std::nullopt;
  return CollectionViewLayoutAttributes{CollectionElementCategory::Cell, {}, indexPath, items[size_t(indexPath.item)]};
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const IndexPath& indexPath) const {
  if (indexPath.section < 0 || size_t(indexPath.section) >= sections_.size() || indexPath.item != 0)
    return std::nullopt;
  const Section& section = sections_[size_t(indexPath.section)];
  const std::optional<Rect>* frame = nullptr;
  if (kind == CollectionElementKindSectionHeader) frame = &section.header;
  if (kind == CollectionElementKindSectionFooter) frame = &section.footer;
  if (!frame || !frame->has_value()) return std::nullopt;
  return CollectionViewLayoutAttributes{CollectionElementCategory::SupplementaryView, kind, indexPath, **frame};
}

}  // namespace kit
