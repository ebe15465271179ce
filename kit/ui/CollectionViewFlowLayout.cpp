/*
 * Places a collection view's items left to right in lines that wrap at the section's right inset,
 * and stacks sections downward with an optional header and footer. A full preparation walks the
 * sections with a running y: each step takes the y where its part starts and returns the y where
 * it ends, so the last value is the content height. Preparing for inserted items reuses the lines
 * before the first new item and runs the same steps from there. The queries at the end only read
 * the stored frames, so they answer from the latest preparation.
 */
#include "kit/ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "kit/ui/CollectionView.h"

namespace kit {

namespace {

// Widths that add up to the line's width exactly (two halves of an odd
// width) still fit despite rounding.
constexpr double kFitTolerance = 1e-6;

}  // namespace

// The delegate's answers, asked once a preparation.
struct CollectionViewFlowLayout::Questions {
  // A strong reference, so the view lives as long as the questions asked about it.
  std::shared_ptr<CollectionView> view;
  // This pointer and the five below are null when the delegate does not adopt the interface; the
  // layout's own property is used then.
  std::shared_ptr<CollectionViewSizeForItem> sizes;
  std::shared_ptr<CollectionViewInsetForSection> insets;
  std::shared_ptr<CollectionViewMinimumLineSpacing> lineSpacings;
  std::shared_ptr<CollectionViewMinimumInteritemSpacing> itemSpacings;
  std::shared_ptr<CollectionViewHeaderReferenceSize> headers;
  std::shared_ptr<CollectionViewFooterReferenceSize> footers;
  double width = 0;

  // The casts run here once, not per item. With no delegate they all yield null, so every value
  // comes from the layout's properties.
  explicit Questions(std::shared_ptr<CollectionView> collectionView) : view(std::move(collectionView)) {
    width = view->bounds().width();
    auto delegate = view->delegate();
    sizes = std::dynamic_pointer_cast<CollectionViewSizeForItem>(delegate);
    insets = std::dynamic_pointer_cast<CollectionViewInsetForSection>(delegate);
    lineSpacings = std::dynamic_pointer_cast<CollectionViewMinimumLineSpacing>(delegate);
    itemSpacings = std::dynamic_pointer_cast<CollectionViewMinimumInteritemSpacing>(delegate);
    headers = std::dynamic_pointer_cast<CollectionViewHeaderReferenceSize>(delegate);
    footers = std::dynamic_pointer_cast<CollectionViewFooterReferenceSize>(delegate);
  }
};

// Also serves as a probe: an insertion compares a fresh answer with the stored one to decide
// whether old frames may stay.
CollectionViewFlowLayout::Spacing CollectionViewFlowLayout::spacingOf(const Questions& asked, long s) {
  CollectionView& view = *asked.view;
  Spacing spacing;
  spacing.inset = asked.insets ? asked.insets->insetForSectionAtIndex(view, *this, s) : sectionInset_;
  spacing.line = asked.lineSpacings ? asked.lineSpacings->minimumLineSpacingForSectionAtIndex(view, *this, s)
                                    : minimumLineSpacing_;
  spacing.item = asked.itemSpacings ? asked.itemSpacings->minimumInteritemSpacingForSectionAtIndex(view, *this, s)
                                    : minimumInteritemSpacing_;
  return spacing;
}

// Starts from an empty Section, so nothing of an earlier pass survives. The spacing must be stored
// before layOutItems and closeSection, which read it from the section.
double CollectionViewFlowLayout::layOutSection(const Questions& asked, long s, double y) {
  Section& section = sections_[size_t(s)];
  section = Section{};
  Size header = asked.headers ? asked.headers->referenceSizeForHeaderInSection(*asked.view, *this, s)
                              : headerReferenceSize_;
  // Only the height counts: a header spans the full width, outside the section inset, and a height
  // of zero or less means no header.
  if (header.height > 0) {
    section.header = Rect{0, y, asked.width, header.height};
    y += header.height;
  }
  section.spacing = spacingOf(asked, s);
  y = layOutItems(asked, s, 0, y + section.spacing.inset.top);
  return closeSection(asked, s, y);
}

// Lays out items from index `from` to the section's end, with y as the top of the first line, and
// returns the bottom of the last line (y unchanged when there are no items). The section must hold
// exactly the items before `from`, since new frames are appended.
double CollectionViewFlowLayout::layOutItems(const Questions& asked, long s, size_t from, double y) {
  Section& section = sections_[size_t(s)];
  const Spacing& spacing = section.spacing;
  const double right = asked.width - spacing.inset.right;
  const long count = asked.view->numberOfItemsInSection(s);
  if (from == 0) {
    section.items.reserve(size_t(count));
    section.lines.reserve(size_t(count));  // at most one a line
  }  // else they grow as vectors do: an exact reserve on each append would copy them all

  // Items of the current line wait until the line's height is known.
  size_t lineStart = from;
  double x = spacing.inset.left;
  double lineHeight = 0;
  auto closeLine = [&] {
    for (size_t i = lineStart; i < section.items.size(); ++i) {
      Rect& frame = section.items[i];
      // Centres shorter items in the line: in a line at y 100 that is 50 high, an item 30 high
      // gets y 110.
      frame.origin.y = y + (lineHeight - frame.size.height) / 2;
    }
    // The reach is the lowest bottom of this line and all before it, so it never decreases from
    // line to line and can be binary searched.
    const double reach = section.lines.empty() ? y + lineHeight : std::max(section.lines.back().reach, y + lineHeight);
    // A negative line spacing larger than the line's height puts the next line above this one; the
    // flag then turns off the shortcuts in layoutAttributesForElementsInRect.
    if (!section.lines.empty() && y < section.lines.back().top) section.topsAscend = false;
    section.lines.push_back({lineStart, y, reach});
    y += lineHeight;
  };
  for (long item = long(from); item < count; ++item) {
    Size size = asked.sizes ? asked.sizes->sizeForItemAtIndexPath(*asked.view, *this, IndexPath::forItem(item, s))
                            : itemSize_;
    // Negative sizes count as zero, so a frame never has a negative extent.
    size.width = std::max(0.0, size.width);
    size.height = std::max(0.0, size.height);
    bool lineHasItems = section.items.size() > lineStart;
    // With width 320, insets and spacing of 10 and items 100 wide, right is 310: the second item
    // ends at 220, the third would end at 330 and wraps. The first item of a line is never
    // wrapped, so one wider than the line gets a line of its own rather than looping on empty
    // lines.
    if (lineHasItems && x + spacing.item + size.width > right + kFitTolerance) {
      closeLine();
      y += spacing.line;
      lineStart = section.items.size();
      x = spacing.inset.left;
      lineHeight = 0;
      lineHasItems = false;
    }
    if (lineHasItems) x += spacing.item;
    // The y of 0 is a placeholder until closeLine sets it.
    section.items.push_back(Rect{x, 0, size.width, size.height});
    x += size.width;
    lineHeight = std::max(lineHeight, size.height);
  }
  // The last line is closed without line spacing after it, so only the bottom inset follows.
  if (section.items.size() > lineStart) closeLine();
  return y;
}

// Runs after the items, as y must be their final bottom. On an insertion the section still has its
// old footer, hence the reset before the height is asked again.
double CollectionViewFlowLayout::closeSection(const Questions& asked, long s, double y) {
  Section& section = sections_[size_t(s)];
  y += section.spacing.inset.bottom;
  section.footer.reset();
  Size footer = asked.footers ? asked.footers->referenceSizeForFooterInSection(*asked.view, *this, s)
                              : footerReferenceSize_;
  if (footer.height > 0) {
    section.footer = Rect{0, y, asked.width, footer.height};
    y += footer.height;
  }
  return y;
}

// Clears first, so a layout without a view is left empty with a zero content size. The view's
// counts must be current, as sections and items are sized from them.
void CollectionViewFlowLayout::prepareLayout() {
  sections_.clear();
  contentSize_ = {};
  auto view = collectionView();
  if (!view) return;
  const Questions asked(view);
  preparedWidth_ = asked.width;
  sections_.resize(size_t(view->numberOfSections()));
  double y = 0;
  for (long s = 0; s < long(sections_.size()); ++s) y = layOutSection(asked, s, y);
  contentSize_ = {asked.width, y};
}

// Falls back to a full preparation whenever the kept frames could be stale: another width, another
// number of sections or changed spacing. Sizes of items on kept lines are not asked again, nor is
// the section's header.
void CollectionViewFlowLayout::prepareLayoutForInsertedItems(const std::vector<IndexPath>& inserted) {
  auto view = collectionView();
  if (!view || inserted.empty()) return prepareLayout();
  const Questions asked(view);
  // The smallest index path decides where work starts; everything from its line on is laid out
  // again, which takes in the other insertions too.
  const IndexPath first = *std::min_element(inserted.begin(), inserted.end());
  if (asked.width != preparedWidth_ || sections_.size() != size_t(view->numberOfSections()) || first.section < 0 ||
      size_t(first.section) >= sections_.size())
    return prepareLayout();
  Section& section = sections_[size_t(first.section)];
  // Kept only while the section's spacing is what it was laid out with.
  const Spacing spacing = spacingOf(asked, first.section);
  if (spacing.inset != section.spacing.inset || spacing.line != section.spacing.line ||
      spacing.item != section.spacing.item || section.lines.empty())
    return prepareLayout();

  // Lines before the one the first new item joins keep their frames; that
  // line is laid out again, as it may grow taller or wrap.
  auto line = std::partition_point(section.lines.begin(), section.lines.end(),
                                   [&](const Line& l) { return long(l.first) <= first.item; });
  // The search gives the first line starting after the new item, so the one before it holds the
  // position. With lines starting at items 0, 3 and 6 and an insertion at 4, it finds 6 and steps
  // back to 3; items 0 to 2 stay.
  if (line != section.lines.begin()) --line;
  const size_t from = line->first;
  const double top = line->top;
  section.lines.erase(line, section.lines.end());
  section.items.resize(from);
  // The lines that broke the order may be among those just erased, and layOutItems only ever
  // clears the flag, so it is worked out again from the kept lines.
  if (!section.topsAscend) {
    section.topsAscend = true;
    for (size_t i = 1; i < section.lines.size(); ++i)
      if (section.lines[i].top < section.lines[i - 1].top) section.topsAscend = false;
  }
  double y = closeSection(asked, first.section, layOutItems(asked, first.section, from, top));
  // The sections below move down as a whole, laid out again.
  for (long s = first.section + 1; s < long(sections_.size()); ++s) y = layOutSection(asked, s, y);
  contentSize_ = {asked.width, y};
}

// Results come section by section: header, items in order, then footer.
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
    // With lines at 0–50, 60–110 and 120–170 and a rect from y 55 to 115, the search skips the
    // first line and the loop stops at the third. Without ascending tops a later line may lie
    // higher, so every item is tested.
    if (section.topsAscend) {
      line = size_t(std::partition_point(section.lines.begin(), section.lines.end(),
                                         [&](const Line& l) { return l.reach <= rect.minY(); }) -
                    section.lines.begin());
    }
    // When every line ends above the rect, i starts at the item count and the loop does not run.
    for (size_t i = line < section.lines.size() ? section.lines[line].first : section.items.size();
         i < section.items.size(); ++i) {
      // `line` moves on only when i reaches the next line's first item, which keeps the two in
      // step.
      if (section.topsAscend && line + 1 < section.lines.size() && i == section.lines[line + 1].first &&
          section.lines[++line].top >= rect.maxY())
        break;
      // Still needed within a matching line, where an item may be shorter than the line or lie
      // beside the rect.
      if (section.items[i].intersects(rect))
        found.push_back({CollectionElementCategory::Cell, {}, IndexPath::forItem(long(i), long(s)), section.items[i]});
    }
    if (section.footer && section.footer->intersects(rect))
      found.push_back({CollectionElementCategory::SupplementaryView, CollectionElementKindSectionFooter, first,
                       *section.footer});
  }
  return found;
}

// Gives nullopt for an index path outside the prepared items, which includes all of them before
// the first preparation.
std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const {
  if (indexPath.section < 0 || size_t(indexPath.section) >= sections_.size()) return std::nullopt;
  const auto& items = sections_[size_t(indexPath.section)].items;
  if (indexPath.item < 0 || size_t(indexPath.item) >= items.size()) return std::nullopt;
  return CollectionViewLayoutAttributes{CollectionElementCategory::Cell, {}, indexPath, items[size_t(indexPath.item)]};
}

// Item must be 0, as a section has one header and one footer at most. An unknown kind, or one the
// section was laid out without, gives nullopt.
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
