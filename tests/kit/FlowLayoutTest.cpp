/*
 * Runs a collection view's flow layout on small, known inputs and compares frames, content sizes
 * and element queries with values worked out by hand or by brute force. A data source built from a
 * list of counts says how many items there are, and a delegate answers the sizing questions while
 * counting how often an item size is asked. A shared helper wires both to a view, runs one layout
 * pass and hands back the pieces, so a case can read frames or change the source and lay out
 * again. The size counter is state shared by all views given the same delegate, so it has to be
 * read before another view is laid out with it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"

namespace {

using kit::EdgeInsets;
using kit::IndexPath;
using kit::Rect;
using kit::Size;

// The length of the counts vector is the number of sections, so {40, 0, 7} means three sections
// with an empty one in the middle. The object can be assigned to, which lets a case change the
// counts in place while the view keeps pointing at the same source.
class Source : public kit::CollectionViewDataSource, public kit::CollectionViewNumberOfSections {
 public:
  explicit Source(std::vector<long> counts) : counts_(std::move(counts)) {}
  long numberOfSections(kit::CollectionView&) override { return long(counts_.size()); }
  // There is no range check: the section must be below numberOfSections, or the read runs past the
  // vector.
  long numberOfItemsInSection(kit::CollectionView&, long section) override { return counts_[size_t(section)]; }
  std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& view,
                                                                  const IndexPath& path) override {
    // The identifier has to match the one registered on the view in layOut.
    return view.dequeueReusableCellWithReuseIdentifier("cell", path);
  }

 private:
  std::vector<long> counts_;
};

// Answers every flow-layout question; each answer comes from a function so
// a case can compute it from the index.
class Sizing : public kit::CollectionViewDelegate,
               public kit::CollectionViewSizeForItem,
               public kit::CollectionViewInsetForSection,
               public kit::CollectionViewMinimumLineSpacing,
               public kit::CollectionViewMinimumInteritemSpacing,
               public kit::CollectionViewHeaderReferenceSize,
               public kit::CollectionViewFooterReferenceSize {
 public:
  // A case replaces this function to vary sizes by index. Whatever the function captures by
  // reference must outlive each layout pass, since it is called from inside the layout.
  std::function<Size(const IndexPath&)> size = [](const IndexPath&) { return Size{10, 10}; };
  EdgeInsets inset;
  double lineSpacing = 0;
  double itemSpacing = 0;
  Size header;
  Size footer;
  // Grows by one per item size asked. Cases reset it or remember its value before a pass, so that
  // they can tell how much of the layout was worked out again.
  int sizeQuestions = 0;

  Size sizeForItemAtIndexPath(kit::CollectionView&, kit::CollectionViewLayout&, const IndexPath& path) override {
    ++sizeQuestions;
    return size(path);
  }
  EdgeInsets insetForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&, long) override { return inset; }
  double minimumLineSpacingForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&, long) override {
    return lineSpacing;
  }
  double minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&, long) override {
    return itemSpacing;
  }
  Size referenceSizeForHeaderInSection(kit::CollectionView&, kit::CollectionViewLayout&, long) override {
    return header;
  }
  Size referenceSizeForFooterInSection(kit::CollectionView&, kit::CollectionViewLayout&, long) override {
    return footer;
  }
};

// Keeps the view, its layout and its source alive together after layOut returns. The delegate is
// not among them, so a case that needs it later must hold it itself.
struct Laid {
  std::shared_ptr<kit::CollectionView> view;
  std::shared_ptr<kit::CollectionViewFlowLayout> layout;
  std::shared_ptr<Source> source;

  // Asks through the view. A missing item is reported as a non-fatal failure and yields an empty
  // rect, so a comparison loop carries on instead of dereferencing null.
  Rect item(long item, long section = 0) const {
    auto attributes = view->layoutAttributesForItemAtIndexPath(IndexPath::forItem(item, section));
    EXPECT_TRUE(attributes) << "no item " << item << " in section " << section;
    return attributes ? attributes->frame : Rect{};
  }
  // Asks the layout directly, with item 0 of the section as the path. Absence is a valid answer
  // here, unlike in item(): nullopt tells "no such view" from a view with an empty frame.
  std::optional<Rect> supplementary(const std::string& kind, long section) const {
    auto attributes = layout->layoutAttributesForSupplementaryViewOfKind(kind, IndexPath::forItem(0, section));
    if (!attributes) return std::nullopt;
    return attributes->frame;
  }
};

// Builds everything in the order the first pass needs: layout values before the view exists, then
// the cell class, the source and the delegate, and last the pass itself. With a null delegate none
// is set and the layout's own values apply. The view is 600 points high in all cases; just the
// width varies.
Laid layOut(double width, std::vector<long> counts, const std::shared_ptr<kit::CollectionViewDelegate>& delegate,
            const std::function<void(kit::CollectionViewFlowLayout&)>& configure = nullptr) {
  Laid laid;
  laid.layout = std::make_shared<kit::CollectionViewFlowLayout>();
  if (configure) configure(*laid.layout);
  laid.view = std::make_shared<kit::CollectionView>(Rect{0, 0, width, 600}, laid.layout);
  laid.view->registerClass([] { return std::make_shared<kit::CollectionViewCell>(); }, "cell");
  laid.source = std::make_shared<Source>(std::move(counts));
  laid.view->setDataSource(laid.source);
  if (delegate) laid.view->setDelegate(delegate);
  laid.view->layoutIfNeeded();
  return laid;
}

// One section of equal items and the grid expected of it. The content height is the top inset, the
// lines, the spacings between them and the bottom inset; no spacing follows the last line.
struct GridCase {
  std::string name;
  double width;
  Size item;
  EdgeInsets inset;
  double lineSpacing;
  double itemSpacing;
  long count;
  int columns;       // items per line expected
  double rowPitch;   // line height + line spacing
  // Item width plus item spacing, or 0 where there is one column and the value is not used.
  double columnPitch;
  double contentHeight;
};

class FlowLayoutGridTest : public ::testing::TestWithParam<GridCase> {};

// Checks that items fill a line from the left inset at a fixed pitch and that leftover width stays
// at the end of the line. With 300 points usable and two items of 100 spaced by 5, the remaining
// 95 do not widen the gap.
TEST_P(FlowLayoutGridTest, PlacesItemsInLinesFromTheDelegate) {
  const auto& c = GetParam();
  auto sizing = std::make_shared<Sizing>();
  sizing->size = [&](const IndexPath&) { return c.item; };
  sizing->inset = c.inset;
  sizing->lineSpacing = c.lineSpacing;
  sizing->itemSpacing = c.itemSpacing;
  auto laid = layOut(c.width, {c.count}, sizing);

  for (long i = 0; i < c.count; ++i) {
    long line = i / c.columns;
    long column = i % c.columns;
    EXPECT_EQ(laid.item(i), (Rect{c.inset.left + double(column) * c.columnPitch, c.inset.top + double(line) * c.rowPitch,
                                  c.item.width, c.item.height}))
        << "item " << i;
  }
  // The content is as wide as the view even when an item is wider: TooWide has 400-point items but
  // a content width of 300.
  EXPECT_EQ(laid.view->contentSize(), (Size{c.width, c.contentHeight}));
}

// The last argument turns the case name into the test's suffix, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowLayoutGridTest,
    ::testing::Values(
        // The offer wall on a phone: one full-width column under a 5-point top inset.
        GridCase{"OneColumn", 375, {375, 140}, {5, 0, 0, 0}, 0, 0, 4, 1, 140, 0, 5 + 4 * 140},
        // The wall on a tablet: halves of the width, two per line.
        GridCase{"TwoColumns", 1024, {512, 150}, {5, 0, 0, 0}, 0, 0, 5, 2, 150, 512, 5 + 3 * 150},
        // Halves of an odd width still fit side by side.
        GridCase{"TwoColumnsOddWidth", 1023, {511.5, 150}, {0, 0, 0, 0}, 0, 0, 4, 2, 150, 511.5, 2 * 150},
        // 10 + 100 + 5 + 100 fits in 300; a third (310) does not.
        GridCase{"InsetsAndSpacings", 320, {100, 50}, {10, 10, 12, 10}, 8, 5, 5, 2, 58, 105, 10 + 3 * 50 + 2 * 8 + 12},
        // Exactly three fit: 3 × 100 + 2 × 10 = 320.
        GridCase{"ExactFit", 320, {100, 40}, {0, 0, 0, 0}, 4, 10, 6, 3, 44, 110, 2 * 40 + 4},
        // An item wider than the line gets a line of its own.
        GridCase{"TooWide", 300, {400, 30}, {0, 0, 0, 0}, 2, 0, 3, 1, 32, 0, 3 * 30 + 2 * 2}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// Two items and their gap fill the width exactly: 140 + 20 + 140 = 300. The third starts a line at
// 1 + 20 + 6 = 27, and the content ends at 27 + 20 + 3 = 50, bottom inset included.
TEST(FlowLayoutTest, WithoutDelegateUsesTheLayoutsOwnValues) {
  auto laid = layOut(300, {3}, nullptr, [](kit::CollectionViewFlowLayout& layout) {
    layout.setItemSize({140, 20});
    layout.setMinimumInteritemSpacing(20);
    layout.setMinimumLineSpacing(6);
    layout.setSectionInset({1, 0, 3, 0});
  });
  EXPECT_EQ(laid.item(0), (Rect{0, 1, 140, 20}));
  EXPECT_EQ(laid.item(1), (Rect{160, 1, 140, 20}));
  EXPECT_EQ(laid.item(2), (Rect{0, 27, 140, 20}));
  EXPECT_EQ(laid.view->contentSize(), (Size{300, 50}));
}

// The first line is as high as its tallest item, 60, so the 20-point item beside it is moved down
// by (60 - 20) / 2 = 20. The third item is alone on its line and sets that line's height, so it
// gets no offset.
TEST(FlowLayoutTest, ItemsOfALineAreCentredOnItsHeight) {
  auto sizing = std::make_shared<Sizing>();
  sizing->size = [](const IndexPath& path) { return Size{100, path.item == 1 ? 60.0 : 20.0}; };
  auto laid = layOut(200, {3}, sizing);
  EXPECT_EQ(laid.item(0), (Rect{0, 20, 100, 20}));
  EXPECT_EQ(laid.item(1), (Rect{100, 0, 100, 60}));
  EXPECT_EQ(laid.item(2), (Rect{0, 60, 100, 20}));
}

// A delegate may answer some of the questions; the rest fall back to the layout's values. Running
// down section 0: header 0 to 30, inset of 5, items at 35 and 85, footer 135 to 155. Section 1
// starts there, and its item at 155 + 30 + 5 = 190 ends the content at 240. The inset lies between
// header and items, not above the header.
TEST(FlowLayoutTest, HeadersAndFootersFrameEachSection) {
  // Header from the layout (as a nib sets it), footer from the delegate.
  class FooterOnly : public kit::CollectionViewDelegate, public kit::CollectionViewFooterReferenceSize {
    Size referenceSizeForFooterInSection(kit::CollectionView&, kit::CollectionViewLayout&, long section) override {
      return {0, section == 0 ? 20.0 : 0.0};
    }
  };
  auto laid = layOut(320, {2, 1}, std::make_shared<FooterOnly>(), [](kit::CollectionViewFlowLayout& layout) {
    layout.setItemSize({320, 50});
    layout.setMinimumLineSpacing(0);
    layout.setSectionInset({5, 0, 0, 0});
    // The width of 0 has no effect on a vertical layout: the header frames below span the full 320
    // points.
    layout.setHeaderReferenceSize({0, 30});
  });
  using kit::CollectionElementKindSectionFooter;
  using kit::CollectionElementKindSectionHeader;
  EXPECT_EQ(laid.supplementary(CollectionElementKindSectionHeader, 0), (Rect{0, 0, 320, 30}));
  EXPECT_EQ(laid.item(0, 0), (Rect{0, 35, 320, 50}));
  EXPECT_EQ(laid.item(1, 0), (Rect{0, 85, 320, 50}));
  EXPECT_EQ(laid.supplementary(CollectionElementKindSectionFooter, 0), (Rect{0, 135, 320, 20}));
  EXPECT_EQ(laid.supplementary(CollectionElementKindSectionHeader, 1), (Rect{0, 155, 320, 30}));
  EXPECT_EQ(laid.item(0, 1), (Rect{0, 190, 320, 50}));
  EXPECT_EQ(laid.supplementary(CollectionElementKindSectionFooter, 1), std::nullopt);  // height 0: none
  EXPECT_EQ(laid.view->contentSize(), (Size{320, 240}));
}

// The query rect covers y from 150 to 350. Item 0 ends at 150 and item 3 starts at 350, so both
// are left out and items 1 and 2 remain.
TEST(FlowLayoutTest, ElementsInRectAreThoseThatMeetIt) {
  auto laid = layOut(320, {10}, nullptr, [](kit::CollectionViewFlowLayout& layout) {
    layout.setItemSize({320, 100});
    layout.setMinimumLineSpacing(0);
    layout.setHeaderReferenceSize({0, 50});
  });
  // Pairs each index with its kind, so a header returned by mistake would not pass for item 0.
  std::vector<std::pair<std::string, long>> found;
  // Items lie at [50 + 100i, 150 + 100i); touching edges do not meet.
  for (const auto& a : laid.layout->layoutAttributesForElementsInRect({0, 150, 320, 200}))
    found.emplace_back(a.category == kit::CollectionElementCategory::Cell ? "item" : a.kind, a.indexPath.item);
  EXPECT_EQ(found, (std::vector<std::pair<std::string, long>>{{"item", 1}, {"item", 2}}));
  // The first 60 points hold the whole header and the top 10 points of item 0. The header must
  // come first.
  auto withHeader = laid.layout->layoutAttributesForElementsInRect({0, 0, 320, 60});
  ASSERT_EQ(withHeader.size(), 2u);
  EXPECT_EQ(withHeader[0].kind, kit::CollectionElementKindSectionHeader);
  EXPECT_EQ(withHeader[1].indexPath, IndexPath::forItem(0, 0));
}

// The lines a rect meets are searched for, not walked: whatever the line
// heights and spacings, the elements found are exactly the items whose
// frames meet the rect, in order.
TEST(FlowLayoutTest, ElementsInRectAreFoundWhateverTheLines) {
  // Each entry is a line pattern that could mislead a search by position: a very tall line, lines
  // of no height, an empty section, or a line that ends before the one above it. With spacing -60
  // and a height of 20 the pitch is -40, so line tops do not even grow steadily.
  const struct {
    const char* name;
    std::function<Size(const IndexPath&)> size;
    double lineSpacing;
    std::vector<long> counts;
  } cases[] = {
      {"one column of equal rows", [](const IndexPath&) { return Size{320, 40}; }, 0, {500}},
      {"two columns", [](const IndexPath&) { return Size{160, 40}; }, 5, {501}},
      {"lines of uneven heights", [](const IndexPath& p) { return Size{100, double(10 + (p.item * 37) % 90)}; }, 3,
       {400}},
      {"a tall item among short ones", [](const IndexPath& p) { return Size{150, p.item == 7 ? 900.0 : 20.0}; }, 0,
       {300}},
      {"zero-height items", [](const IndexPath& p) { return Size{320, p.item % 3 ? 30.0 : 0.0}; }, 0, {200}},
      {"lines that overlap (negative spacing)", [](const IndexPath& p) { return Size{320, double(20 + p.item % 5 * 30)}; },
       -60, {200}},
      {"several sections", [](const IndexPath& p) { return Size{100, double(20 + p.section * 10)}; }, 2, {40, 0, 70}},
      {"a short last line within the one before", [](const IndexPath& p) { return Size{320, p.item ? 50.0 : 200.0}; },
       -100, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sizing = std::make_shared<Sizing>();
    sizing->size = c.size;
    sizing->lineSpacing = c.lineSpacing;
    // A header in each section puts elements of another kind among the items; they are filtered
    // out before the comparison.
    sizing->header = {0, 25};
    auto laid = layOut(320, c.counts, sizing);
    const double height = laid.view->contentSize().height;
    // Slides the rect from above the content to below it in steps of a 37th of the height, so
    // edges fall at varied places within lines. The step needs a content height above zero, or the
    // loop would not advance.
    for (double top = -50; top < height + 50; top += height / 37) {
      // A sliver that can fall inside one line or gap, a span just over a 40-point row, and one as
      // high as the view.
      for (const double span : {0.5, 41.0, 600.0}) {
        const Rect rect{0, top, 320, span};
        // The expected list comes from testing each item's frame against the rect, section by
        // section. Comparing the lists as sequences checks order and duplicates as well as
        // membership.
        std::vector<IndexPath> expected, found;
        for (long section = 0; section < long(c.counts.size()); ++section)
          for (long item = 0; item < c.counts[size_t(section)]; ++item)
            if (laid.item(item, section).intersects(rect)) expected.push_back(IndexPath::forItem(item, section));
        for (const auto& a : laid.layout->layoutAttributesForElementsInRect(rect))
          if (a.category == kit::CollectionElementCategory::Cell) found.push_back(a.indexPath);
        // Fatal, so the first wrong rect ends the test instead of repeating the failure for many
        // positions.
        ASSERT_EQ(found, expected) << "rect at " << top << " of height " << span;
      }
    }
  }
}

// After an insertion the layout keeps what lies before the first new item
// and asks only for the sizes from its line on; the frames are those a whole
// preparation gives.
TEST(FlowLayoutTest, InsertedItemsAreLaidOutAsIfFromScratchAskingOnlyFromTheirLine) {
  // An appended item may still fit on the last existing line, so asking starts at that line's
  // first item. With 100 items in one column and two added, items 99, 100 and 101 are asked: 3.
  // With 101 items in lines of two, item 100 is alone on its line, so 100 to 103 are asked: 4.
  // Later sections are asked again in full.
  const struct {
    const char* name;
    std::function<Size(const IndexPath&)> size;
    double lineSpacing;
    std::vector<long> counts;     // before
    // Paths as they stand after the insertion: with 100 items before, 100 and 101 are the two new
    // ones.
    std::vector<IndexPath> inserted;
    int sizesAsked;               // in the insertion's pass
  } cases[] = {
      {"appended to one column", [](const IndexPath&) { return Size{320, 40}; }, 0, {100},
       {IndexPath::forItem(100, 0), IndexPath::forItem(101, 0)}, 3},
      {"appended to a half-full line of two", [](const IndexPath&) { return Size{160, 40}; }, 5, {101},
       {IndexPath::forItem(101, 0), IndexPath::forItem(102, 0), IndexPath::forItem(103, 0)}, 4},
      {"a taller item joins the last line", [](const IndexPath& p) { return Size{160, p.item == 11 ? 90.0 : 40.0}; }, 5,
       {11}, {IndexPath::forItem(11, 0)}, 2},
      {"inserted in the middle", [](const IndexPath& p) { return Size{100, double(10 + (p.item * 37) % 90)}; }, 3, {60},
       {IndexPath::forItem(30, 0)}, 31},  // from item 30, the first of its line of three
      {"appended to the first of several sections",
       [](const IndexPath& p) { return Size{100, double(20 + p.section * 10)}; }, 2, {40, 0, 7},
       {IndexPath::forItem(40, 0)}, 2 + 7},  // item 39 alone on its line, then the last section
      {"lines that overlap (negative spacing)", [](const IndexPath& p) { return Size{320, double(20 + p.item % 5 * 30)}; },
       -60, {50}, {IndexPath::forItem(50, 0)}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sizing = std::make_shared<Sizing>();
    sizing->size = c.size;
    sizing->lineSpacing = c.lineSpacing;
    sizing->header = {0, 25};
    sizing->footer = {0, 15};
    auto grown = layOut(320, c.counts, sizing);
    std::vector<long> after = c.counts;
    // The source must already report the new counts when the view is told of the insertion.
    // Assigning through the pointer keeps the same source object in the view.
    for (const auto& path : c.inserted) ++after[size_t(path.section)];
    *grown.source = Source(after);
    // Drops the questions of the first full pass, so that what is counted is the insertion's pass
    // alone.
    sizing->sizeQuestions = 0;
    grown.view->insertItemsAtIndexPaths(c.inserted);
    grown.view->layoutIfNeeded();
    // Read before the fresh view is built, because that view shares the delegate and would add its
    // own questions.
    EXPECT_EQ(sizing->sizeQuestions, c.sizesAsked);

    // The same final counts laid out in one go serve as the reference for sizes, item frames,
    // headers and footers.
    auto fresh = layOut(320, after, sizing);
    EXPECT_EQ(grown.view->contentSize(), fresh.view->contentSize());
    for (long section = 0; section < long(after.size()); ++section) {
      for (long item = 0; item < after[size_t(section)]; ++item)
        ASSERT_EQ(grown.item(item, section), fresh.item(item, section)) << "item " << item << " of " << section;
      for (const auto& kind : {kit::CollectionElementKindSectionHeader, kit::CollectionElementKindSectionFooter})
        EXPECT_EQ(grown.supplementary(kind, section), fresh.supplementary(kind, section)) << kind << " " << section;
    }
    // Starts above zero and ends below the content because overlapping lines may reach outside it.
    // Equal element counts show that the grown layout neither lost nor doubled anything in its
    // search data.
    const Rect everything{0, -100, 320, fresh.view->contentSize().height + 200};
    EXPECT_EQ(grown.layout->layoutAttributesForElementsInRect(everything).size(),
              fresh.layout->layoutAttributesForElementsInRect(everything).size());
  }
}

// Separates three triggers: a plain second pass asks nothing, an explicit invalidation asks all
// three sizes again, and a change of frame does so without an invalidateLayout call here.
TEST(FlowLayoutTest, InvalidationAsksTheSizesAgainAndFollowsTheWidth) {
  auto sizing = std::make_shared<Sizing>();
  // As the wall: half the width on a wide screen, the whole width otherwise.
  std::weak_ptr<kit::CollectionView> weakView;
  // The size depends on the view's current bounds, so stale answers would show as wrong frames.
  // The weak pointer lets the function reach the view without owning it; the view must be alive
  // whenever a pass runs.
  sizing->size = [&](const IndexPath&) {
    double w = weakView.lock()->bounds().width();
    return w > 600 ? Size{w * 0.5, 150} : Size{w, 140};
  };
  auto view = std::make_shared<kit::CollectionView>(Rect{0, 0, 1024, 768});
  weakView = view;
  view->registerClass([] { return std::make_shared<kit::CollectionViewCell>(); }, "cell");
  auto source = std::make_shared<Source>(std::vector<long>{3});
  view->setDataSource(source);
  view->setDelegate(sizing);
  view->layoutIfNeeded();
  EXPECT_EQ(view->layoutAttributesForItemAtIndexPath(IndexPath::forItem(1, 0))->frame, (Rect{512, 0, 512, 150}));
  int asked = sizing->sizeQuestions;

  view->layoutIfNeeded();  // nothing marked: nothing asked
  EXPECT_EQ(sizing->sizeQuestions, asked);
  view->collectionViewLayout()->invalidateLayout();
  view->layoutIfNeeded();
  EXPECT_EQ(sizing->sizeQuestions, asked + 3);

  // 600 is not above the 600 limit, so the items switch to full width: item 1 moves to y = 140 and
  // the content is 3 × 140 = 420 high.
  view->setFrame({0, 0, 600, 800});
  view->layoutIfNeeded();
  EXPECT_EQ(view->layoutAttributesForItemAtIndexPath(IndexPath::forItem(1, 0))->frame, (Rect{0, 140, 600, 140}));
  EXPECT_EQ(view->contentSize(), (Size{600, 420}));
}

// Layout without a source must still work: no sections, a content as wide as the view and 0 high,
// and null for a path that does not exist.
TEST(FlowLayoutTest, NoDataSourceNoItems) {
  auto view = std::make_shared<kit::CollectionView>(Rect{0, 0, 320, 480});
  view->layoutIfNeeded();
  EXPECT_EQ(view->numberOfSections(), 0);
  EXPECT_EQ(view->contentSize(), (Size{320, 0}));
  EXPECT_FALSE(view->layoutAttributesForItemAtIndexPath({0, 0}));
}

}  // namespace
