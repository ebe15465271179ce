// A small screen made from nibs, as the offer wall is: a controller whose nib
// holds a collection view linked to it as data source and delegate, cells
// and a footer from their own nibs, a thousand items.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"
#include "tests/support/ScreenHelper.h"

namespace {

using kit::IndexPath;

// The cell that the nib builds. The weak outlet leaves ownership of the label to the view tree,
// and the awakenings tell a newly made cell from a reused one.
class CollectionTestCell : public kit::CollectionViewCell {
 public:
  std::string className() const override { return "CollectionTestCell"; }
  std::weak_ptr<kit::Label> nameLabel;
  int awakenings = 0;
  void awakeFromNib() override { ++awakenings; }
};

// The screen serves its own collection view as data source and delegate. Comparing its two
// counters shows reuse: fills rises with each request for a cell, cellsMade only when a cell is
// built.
class CollectionTestScreen : public kit::ViewController,
                             public kit::CollectionViewDataSource,
                             public kit::CollectionViewSupplementaryElement,
                             public kit::CollectionViewDelegate,
                             public kit::CollectionViewSizeForItem {
 public:
  CollectionTestScreen() : kit::ViewController(std::string("CollectionTestScreen"), &kit::Bundle::bundleForClass()) {}
  std::string className() const override { return "CollectionTestScreen"; }

  std::weak_ptr<kit::CollectionView> collectionView;
  std::weak_ptr<kit::Label> titleLabel;
  int cellsMade = 0;
  int fills = 0;

  void viewDidLoad() override {
    auto& bundle = kit::Bundle::bundleForClass();
    // The nib has connected the outlets by the time viewDidLoad runs, so the weak pointer can be
    // locked here.
    auto collection = collectionView.lock();
    auto cellNib = kit::Nib::nibWithNibName("CollectionTestCell", bundle);
    // Counts the cells the nib makes, through the class path.
    collection->registerClass(
        [this, cellNib] {
          // Called only when no used cell is waiting, which makes this the number of cells that
          // exist.
          ++cellsMade;
          return cellNib->instantiateFirstAs<kit::CollectionViewCell>();
        },
        "CollectionTestCell");
    // The identifier must be the one viewForSupplementaryElementOfKind asks for.
    collection->registerNibForSupplementaryView(kit::Nib::nibWithNibName("CollectionTestFooter", bundle),
                                                kit::CollectionElementKindSectionFooter, "Footer");
  }

  long numberOfItemsInSection(kit::CollectionView&, long) override { return 1000; }
  std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& view,
                                                                  const IndexPath& path) override {
    ++fills;
    auto cell = std::static_pointer_cast<CollectionTestCell>(
        view.dequeueReusableCellWithReuseIdentifier("CollectionTestCell", path));
    // Set on each fill, because a reused cell still shows the text of its former item.
    cell->nameLabel.lock()->setText("Item " + std::to_string(path.item));
    return cell;
  }
  std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(kit::CollectionView& view,
                                                                                const std::string& kind,
                                                                                const IndexPath& path) override {
    return view.dequeueReusableSupplementaryViewOfKind(kind, "Footer", path);
  }
  kit::Size sizeForItemAtIndexPath(kit::CollectionView&, kit::CollectionViewLayout&, const IndexPath&) override {
    // The width is that of the screen's view; the fixed height of 60 is what the positions checked
    // below are worked out from.
    return {view()->bounds().width(), 60};
  }
};

// Ties class and outlet names to C++ types and members, so a nib that mentions them can create the
// objects and fill their weak pointers.
void registerScreenClasses() {
  auto& registry = kit::ClassRegistry::shared();
  registry.registerClass<CollectionTestScreen>("CollectionTestScreen", "ViewController")
      .weakOutlet("collectionView", &CollectionTestScreen::collectionView)
      .weakOutlet("titleLabel", &CollectionTestScreen::titleLabel);
  registry.registerClass<CollectionTestCell>("CollectionTestCell", "CollectionViewCell")
      .weakOutlet("nameLabel", &CollectionTestCell::nameLabel);
}

// Registered while the test program starts: the sweep that loads every test
// nib (NibTest) may run alone in its own process and must know these.
const bool registeredAtStart = (registerScreenClasses(), true);

// Points the bundle at the test nibs for the length of a test. The nib cache is emptied after each
// change of the setting, since a nib cached from one directory could otherwise be served for the
// other.
class CollectionScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registeredAtStart);
    kit::settings::set("KIT_RESOURCE_DIR", std::string(TAVRIN_TEST_KIT_DIR));
    kit::Nib::clearCache();
  }
  void TearDown() override {
    kit::settings::clear("KIT_RESOURCE_DIR");
    kit::Nib::clearCache();
  }

  static std::vector<long> items(const std::vector<IndexPath>& paths) {
    std::vector<long> out;
    for (const auto& p : paths) out.push_back(p.item);
    return out;
  }
  // Both ends are included: range(0, 9) has ten entries.
  static std::vector<long> range(long first, long last) {
    std::vector<long> out;
    for (long i = first; i <= last; ++i) out.push_back(i);
    return out;
  }
};

TEST_F(CollectionScreenTest, AThousandItemsLoadScrollToTheBottomAndOnlyTheVisibleAreRealised) {
  tavrin::testing::ScreenHelper helper;
  auto screen = std::make_shared<CollectionTestScreen>();
  helper.showRoot(screen);
  auto collection = screen->collectionView.lock();
  ASSERT_TRUE(collection) << helper.dump();
  // Cells appear only once the run loop has turned, so the test waits for them before it looks at
  // any position.
  ASSERT_TRUE(helper.pumpUntil([&] { return !collection->visibleCells().empty(); })) << helper.dump();

  // The nib linked the screen and set the layout; the view follows the
  // 375 × 667 window: 603 points tall under the 64-point top.
  EXPECT_EQ(collection->dataSource(), std::static_pointer_cast<kit::CollectionViewDataSource>(screen));
  EXPECT_EQ(collection->delegate(), std::static_pointer_cast<kit::CollectionViewDelegate>(screen));
  EXPECT_EQ(collection->frame(), (kit::Rect{0, 64, 375, 603}));
  // 5 (top inset) + 1000 × 60 + 30 (footer from the nib).
  EXPECT_EQ(collection->contentSize(), (kit::Size{375, 60035}));
  // Item n starts at 5 + 60n. Item 9 starts at 545, inside the 603 points of height, and item 10
  // would start at 605, just below it.
  EXPECT_EQ(items(collection->indexPathsForVisibleItems()), range(0, 9));
  EXPECT_TRUE(helper.findByText("Item 0"));
  EXPECT_FALSE(helper.findByText("Item 10"));
  auto first = std::static_pointer_cast<CollectionTestCell>(collection->cellForItemAtIndexPath({0, 0}));
  EXPECT_EQ(first->frame(), (kit::Rect{0, 5, 375, 60}));
  EXPECT_EQ(first->nameLabel.lock()->frame(), (kit::Rect{10, 10, 355, 40}));  // followed the cell's width

  helper.scrollToBottom(collection);
  EXPECT_EQ(collection->contentOffset(), (kit::Point{0, 60035 - 603}));
  // The offset is 60035 - 603 = 59432. Item 989 ends at 5 + 990 × 60 = 59405, above the visible
  // part, and item 990 ends at 59465, so it is the first one showing. Item 999 ends at 60005,
  // where the footer begins.
  EXPECT_EQ(items(collection->indexPathsForVisibleItems()), range(990, 999));
  EXPECT_TRUE(helper.findByText("Item 999"));
  EXPECT_TRUE(helper.findByText("The end"));
  EXPECT_FALSE(helper.findByText("Item 0"));
  EXPECT_EQ(collection->visibleSupplementaryViewsOfKind(kit::CollectionElementKindSectionFooter).size(), 1u);

  // Only what was visible was ever asked for, and the cells were reused.
  EXPECT_EQ(screen->fills, 20);
  EXPECT_EQ(screen->cellsMade, 10);
  size_t cellsOnScreen = 0;
  // Counts the direct subviews, so used cells left behind in the collection view would show. The
  // cast passes over the footer.
  for (const auto& sub : collection->subviews())
    if (std::dynamic_pointer_cast<kit::CollectionViewCell>(sub)) ++cellsOnScreen;
  EXPECT_EQ(cellsOnScreen, 10u);
  for (const auto& cell : collection->visibleCells())
    EXPECT_EQ(std::static_pointer_cast<CollectionTestCell>(cell)->awakenings, 1);  // woken when made, not on reuse
}

TEST_F(CollectionScreenTest, ARegisteredCellNibMakesCellsWithTheirOutlets) {
  // The nib is built from kit's own classes as well as the test's cell, so they are registered
  // before it is put to use.
  kit::registerUIClasses();
  auto collection = std::make_shared<kit::CollectionView>(kit::Rect{0, 0, 320, 480});
  collection->registerNib(kit::Nib::nibWithNibName("CollectionTestCell", kit::Bundle::bundleForClass()), "Cell");
  // Asks for a cell directly, with no data source or screen involved. The cast succeeds only if
  // the nib made the test's own class, not a plain cell.
  auto cell = std::dynamic_pointer_cast<CollectionTestCell>(
      collection->dequeueReusableCellWithReuseIdentifier("Cell", IndexPath::forItem(0, 0)));
  ASSERT_TRUE(cell);
  // The identifier comes from the registration, not from the nib's name.
  EXPECT_EQ(cell->reuseIdentifier(), "Cell");
  EXPECT_TRUE(cell->nameLabel.lock());
  EXPECT_EQ(cell->awakenings, 1);
  auto another = collection->dequeueReusableCellWithReuseIdentifier("Cell", IndexPath::forItem(1, 0));
  EXPECT_NE(another, cell);  // nothing left the screen, so a new one
}

}  // namespace
