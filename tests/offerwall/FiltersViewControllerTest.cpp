// The filters screen driven through kit against the stand-in service: the
// preset rows, the category list kept for the process, taps and Save, the
// failed categories request, the Save button's colours and the layout.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/RunLoop.h"
#include "kit/system/Device.h"
#include "kit/ui/Application.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/Image.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNSort.h"
#include "TavrinMedia/offerwall/TNFilterUICollectionViewCell.h"
#include "TavrinMedia/offerwall/TNFilterUICollectionViewHeader.h"
#include "TavrinMedia/offerwall/TNFiltersViewController.h"
#include "tests/offerwall/WallTestSupport.h"
#include "tests/support/ScreenHelper.h"

namespace {

using tavrin::testing::peer;

using tavrin::TNCategory;
using tavrin::TNFiltersViewController;
using tavrin::TNSort;
using kit::IndexPath;
using namespace std::chrono_literals;

// Builds the filters controller with chosen presets, shows it on a simulated screen, waits for the
// category rows, then reads the marks, taps rows or presses Save. A recorder set as the delegate
// catches what Save sends. The category list outlives a controller, so loops that need a fresh
// reply drop it and script the service before they show the screen. The device idiom and the
// window size are shared in the same way and are set before the controller is made. Row checks
// come only after the wait, because the categories arrive asynchronously.
const std::string kCategoriesPath = "/adwall/categories.json";
// The sections in list order. Index paths below are built with the item first and the section
// second.
constexpr long kSortSection = 0;
constexpr long kCategorySection = 1;
// "All Categories", "Featured" and the six categories of the default data set.
constexpr long kDefaultCategoryRows = 8;

// The two parts of a reply that the empty-list test varies; they are copied into a full scripted
// reply there.
struct ScriptedBody {
  int status;
  std::string body;
};

// The wall's side of Save.
class SaveRecorder : public tavrin::TNFiltersViewControllerDelegate {
 public:
  // Keeps what it is given, null pointers included. The failed-request test depends on that to see
  // that no category was sent.
  void onSaveFiltersPressed(std::shared_ptr<TNCategory> category, std::shared_ptr<TNSort> sort) override {
    saves.push_back({std::move(category), std::move(sort)});
  }
  // One entry per call, category first, so the size also tells how often Save reached the
  // delegate.
  std::vector<std::pair<std::shared_ptr<TNCategory>, std::shared_ptr<TNSort>>> saves;
};

// Leaving out the id makes a category like the two fixed rows, which have none. The presets use
// this to tell a fixed row from a service category of the same name.
std::shared_ptr<TNCategory> categoryNamed(const std::string& name, std::optional<std::string> id = std::nullopt) {
  auto category = std::make_shared<TNCategory>();
  category->setCategoryName(name);
  category->setCategoryId(std::move(id));
  return category;
}

// Gives each test a recorder and helpers to build, show, read and tap the filters screen. The
// helpers take the screen as an argument, so a test can use several screens one after another.
class FiltersViewControllerTest : public tavrin::testing::OfferWallTest {
 protected:
  void SetUp() override {
    OfferWallTest::SetUp();
    // The device object is shared by the process, and the margin test leaves it set to the pad, so
    // each test starts from the phone again.
    kit::Device::current().setUserInterfaceIdiom(kit::UserInterfaceIdiom::Phone);
    recorder_ = std::make_shared<SaveRecorder>();
  }

  // Made as the wall makes it.
  std::shared_ptr<TNFiltersViewController> makeFilters(std::shared_ptr<TNSort> sort = nullptr,
                                                       std::shared_ptr<TNCategory> category = nullptr,
                                                       std::shared_ptr<tavrin::TNProfile> profile = nullptr) {
    // The view comes from the nib of this name, looked up in the framework's bundle.
    auto filters = std::make_shared<TNFiltersViewController>("TNFiltersViewController", &kit::Bundle::bundleForClass());
    filters->setDelegate(recorder_);
    // The presets must be in place before anything asks for the view: with a cached list the
    // marked row is worked out as the view loads.
    filters->setSortParam(std::move(sort));
    filters->setCategoryParam(std::move(category));
    filters->setProfile(std::move(profile));
    return filters;
  }

  // Shown as the root; true once the category rows are in (or the request failed).
  bool showAndSettle(tavrin::testing::ScreenHelper& screen, const std::shared_ptr<TNFiltersViewController>& filters,
                     long categoryRows = kDefaultCategoryRows) {
    screen.showRoot(filters);
    // Polls for the exact number of rows, so a wrong count shows up as a failed wait. The number
    // includes the fixed rows: a reply with one category makes 3.
    return screen.pumpUntil([&] {
      // The list may not exist yet on the first polls.
      auto list = filters->collectionView();
      return list && list->numberOfItemsInSection(kCategorySection) == categoryRows;
    });
  }

  // Null stands both for no cell at that path and for a cell of another class, so callers assert
  // on the result before they use it.
  static std::shared_ptr<tavrin::TNFilterUICollectionViewCell> cellAt(const TNFiltersViewController& filters,
                                                                      IndexPath path) {
    return std::dynamic_pointer_cast<tavrin::TNFilterUICollectionViewCell>(
        filters.collectionView()->cellForItemAtIndexPath(path));
  }

  // Every row whose checkmark shows, scrolling the whole list through once.
  static std::set<IndexPath> markedRows(tavrin::testing::ScreenHelper& screen, const TNFiltersViewController& filters) {
    auto list = filters.collectionView();
    std::set<IndexPath> marked;
    // Half a page per step, so a row cut off at the edge of one stop is well inside the next. With
    // a height of 400 and 900 of content the stops are 0, 200, 400 and 600. The list must have
    // been laid out: a zero height would make the step zero and the loop endless.
    const double step = list->bounds().size.height / 2;
    const double end = list->contentSize().height;
    for (double y = 0;; y += step) {
      screen.scrollTo(list, {0, y});
      for (const auto& cell : list->visibleCells()) {
        auto row = std::dynamic_pointer_cast<tavrin::TNFilterUICollectionViewCell>(cell);
        auto path = list->indexPathForCell(*cell);
        // The stops overlap, so a row is often seen twice; the set counts it once. Cells without a
        // path or a checkmark are passed over.
        if (row && path && row->checkmarkImage() && !row->checkmarkImage()->isHidden()) marked.insert(*path);
      }
      // Tested after the cells are read, so a list shorter than one page is still read once.
      if (y + list->bounds().size.height >= end) break;
    }
    // Back to the top, so that what a test looks up next doesn't depend on this scan.
    screen.scrollTo(list, {0, 0});
    return marked;
  }

  // Taps the row's cell as a finger would, scrolling it into view first.
  static bool tapRow(tavrin::testing::ScreenHelper& screen, const TNFiltersViewController& filters, IndexPath path) {
    auto list = filters.collectionView();
    // Moved without animation and then pumped, so the cell is in its final place before it is
    // looked up and tapped.
    list->scrollToItemAtIndexPath(path, kit::CollectionViewScrollPosition::None, false);
    screen.pump();
    auto cell = list->cellForItemAtIndexPath(path);
    // False when there is no cell or the tap doesn't land, so callers can assert on the tap
    // itself.
    return cell && screen.tap(cell);
  }

  std::shared_ptr<SaveRecorder> recorder_;
};

TEST_F(FiltersViewControllerTest, ListsTheFourSortsAndTheCategoriesUnderTheirHeaders) {
  tavrin::testing::ScreenHelper screen;
  auto filters = makeFilters();
  ASSERT_TRUE(showAndSettle(screen, filters)) << screen.dump();
  auto list = filters->collectionView();
  ASSERT_EQ(list->numberOfSections(), 2);
  ASSERT_EQ(list->numberOfItemsInSection(kSortSection), 4);

  // The order counts as well as the texts: the selected sort is kept as an index into this list,
  // so 2 means "payout".
  const std::vector<std::pair<std::string, std::string>> sorts = {
      {"Popularity", "popularity"}, {"Trending", "trending"}, {"Payout: High to Low", "payout"},
      {"Credit Delay", "credit_delay"}};
  // Checked before the loop, which would otherwise index past the end of a shorter list.
  ASSERT_EQ(filters->sortOptions().size(), sorts.size());
  for (size_t i = 0; i < sorts.size(); ++i) {
    EXPECT_EQ(filters->sortOptions()[i]->key(), sorts[i].first);
    EXPECT_EQ(filters->sortOptions()[i]->value(), sorts[i].second);
    auto cell = cellAt(*filters, IndexPath::forItem(long(i), kSortSection));
    ASSERT_TRUE(cell) << i;
    EXPECT_EQ(cell->name()->text(), sorts[i].first);
  }

  const std::vector<std::string> categories = {"All Categories", "Featured", "Games", "Shopping",
                                               "Health & Fitness", "Finance", "Entertainment", "Education"};
  // The list kept for the process, read directly to compare the stored categories with the rows
  // drawn from them.
  const auto& cache = TNFiltersViewController::allCategories();
  ASSERT_TRUE(cache);
  ASSERT_EQ(cache->size(), categories.size());
  for (size_t i = 0; i < categories.size(); ++i) {
    EXPECT_EQ((*cache)[i]->categoryName(), categories[i]);
    // The first two rows are fixed and have no id; from index 2 on the categories come from the
    // service and carry one.
    EXPECT_EQ((*cache)[i]->categoryId().has_value(), i >= 2) << categories[i];
    // Lower rows may lie outside the screen, so each is brought into view before its cell is read.
    list->scrollToItemAtIndexPath(IndexPath::forItem(long(i), kCategorySection),
                                  kit::CollectionViewScrollPosition::None, false);
    screen.pump();
    auto cell = cellAt(*filters, IndexPath::forItem(long(i), kCategorySection));
    ASSERT_TRUE(cell) << i;
    EXPECT_EQ(cell->name()->text(), categories[i]);
  }
  // The first service category follows the two fixed rows, and its id is held as text.
  EXPECT_EQ((*cache)[2]->categoryId(), "1");

  // Each header is looked up with its own section in view: the top for the sorts, the bottom for
  // the categories.
  screen.scrollTo(list, {0, 0});
  auto sortHeader = std::dynamic_pointer_cast<tavrin::TNFilterUICollectionViewHeader>(
      list->supplementaryViewForElementKind(kit::CollectionElementKindSectionHeader, IndexPath::forItem(0, 0)));
  ASSERT_TRUE(sortHeader) << screen.dump();
  EXPECT_EQ(sortHeader->name()->text(), "Sort by Type");
  screen.scrollToBottom(list);
  auto categoryHeader = std::dynamic_pointer_cast<tavrin::TNFilterUICollectionViewHeader>(
      list->supplementaryViewForElementKind(kit::CollectionElementKindSectionHeader, IndexPath::forItem(0, 1)));
  ASSERT_TRUE(categoryHeader) << screen.dump();
  EXPECT_EQ(categoryHeader->name()->text(), "Sort by Category");
}

TEST_F(FiltersViewControllerTest, PresetSortAndCategoryCarryTheCheckmarks) {
  struct Case {
    const char* what;
    std::shared_ptr<TNSort> sort;
    std::shared_ptr<TNCategory> category;
    std::optional<std::string> categoriesReply;  // none: the default data set
    long categoryRows;
    long sortRow, categoryRow;
  };
  // The expected rows follow from the list order. "Shopping" is the second service category, so it
  // sits at row 3, after two fixed rows and "Games". A preset that matches nothing falls back to
  // row 0 of its section. A scripted "Featured" with an id lands at row 2, while the fixed one
  // stays at row 1.
  const std::vector<Case> cases = {
      {"nothing preset", nullptr, nullptr, std::nullopt, kDefaultCategoryRows, 0, 0},
      {"saved sort and category", TNSort::initWithKey("Payout: High to Low", "payout"), categoryNamed("Shopping", "2"),
       std::nullopt, kDefaultCategoryRows, 2, 3},
      {"the last of each", TNSort::initWithKey("Credit Delay", "credit_delay"), categoryNamed("Education", "6"),
       std::nullopt, kDefaultCategoryRows, 3, 7},
      {"Featured", TNSort::initWithKey("Trending", "trending"), categoryNamed("Featured"), std::nullopt,
       kDefaultCategoryRows, 1, 1},
      // Compared by value and by name only: the labels and the ids do not count.
      {"matched by value and name", TNSort::initWithKey("anything", "trending"), categoryNamed("Games", "999"),
       std::nullopt, kDefaultCategoryRows, 1, 2},
      {"unknown sort and category", TNSort::initWithKey("Newest", "newest"), categoryNamed("Nowhere", "77"),
       std::nullopt, kDefaultCategoryRows, 0, 0},
      // A fixed row has no id: a service category of the same name is its own row.
      {"a service category named like a fixed row", nullptr, categoryNamed("Featured", "9"),
       R"([{"id": 9, "name": "Featured"}, {"id": 10, "name": "All Categories"}])", 4, 0, 2},
      {"a service category named like the first row", nullptr, categoryNamed("All Categories", "10"),
       R"([{"id": 10, "name": "All Categories"}])", 3, 0, 2},
      {"the fixed row of a name that a service category shares", nullptr, categoryNamed("Featured"),
       R"([{"id": 9, "name": "Featured"}])", 3, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the second case would find the list of the first and never ask for its own
    // reply.
    tavrin::testing::TNFiltersViewControllerTestPeer::resetCategoryCache();
    // Drops the previous case's reply, so that a case without one gets the default data set.
    service().clearScripts();
    if (c.categoriesReply) service().script("GET", "", kCategoriesPath, {.status = 200, .body = *c.categoriesReply});
    tavrin::testing::ScreenHelper screen;
    auto filters = makeFilters(c.sort, c.category);
    ASSERT_TRUE(showAndSettle(screen, filters, c.categoryRows)) << screen.dump();
    EXPECT_EQ(peer(filters).sortKeyIndex(), c.sortRow);
    EXPECT_EQ(peer(filters).categoryKeyIndex(), c.categoryRow);
    // The set holds exactly one row per section, so the comparison also fails on a second mark or
    // a missing one.
    EXPECT_EQ(markedRows(screen, *filters), (std::set<IndexPath>{IndexPath::forItem(c.sortRow, kSortSection),
                                                                 IndexPath::forItem(c.categoryRow, kCategorySection)}));
    // A preset is not a change by the user, so there is nothing to save yet.
    EXPECT_TRUE(filters->saveButton()->isHidden());
  }
}

TEST_F(FiltersViewControllerTest, CategoriesAreAskedForOncePerProcess) {
  {
    tavrin::testing::ScreenHelper screen;
    auto first = makeFilters();
    ASSERT_TRUE(showAndSettle(screen, first)) << screen.dump();
  }
  EXPECT_EQ(service().requestsTo(kCategoriesPath).size(), 1u);
  // The address of the first stored entry. If the list were built again it would most likely move,
  // which the later comparison would show even when the texts are equal.
  const auto* kept = &TNFiltersViewController::allCategories()->front();

  tavrin::testing::ScreenHelper screen;
  auto second = makeFilters(nullptr, categoryNamed("Finance", "4"));
  // Asking for the view loads it before it is on a screen.
  second->view();
  // The rows are there as the view loads, with no reply to wait for.
  EXPECT_EQ(peer(second).categoryKeyIndex(), 5);
  screen.showRoot(second);
  EXPECT_EQ(second->collectionView()->numberOfItemsInSection(kCategorySection), kDefaultCategoryRows);
  // Waits until no transfer is running, so a late second request would already be in the count
  // below.
  ASSERT_TRUE(screen.pumpUntil(tavrin::testing::clientIsIdle));
  EXPECT_EQ(service().requestsTo(kCategoriesPath).size(), 1u);
  EXPECT_EQ(&TNFiltersViewController::allCategories()->front(), kept);
  EXPECT_EQ(markedRows(screen, *second),
            (std::set<IndexPath>{IndexPath::forItem(0, kSortSection), IndexPath::forItem(5, kCategorySection)}));
}

TEST_F(FiltersViewControllerTest, AnEmptyReplyKeepsTheTwoFixedRowsForTheProcess) {
  // Two ways to say there are no categories: an empty array, and a reply with no body at all. Both
  // must count as success.
  for (const auto& reply : {ScriptedBody{200, "[]"}, ScriptedBody{204, ""}}) {
    SCOPED_TRACE(reply.status);
    tavrin::testing::TNFiltersViewControllerTestPeer::resetCategoryCache();
    service().clearScripts();
    // Cleared in each round, so that the count of one below belongs to this round alone.
    service().clearRequests();
    service().script("GET", "", kCategoriesPath, {.status = reply.status, .body = reply.body});
    {
      tavrin::testing::ScreenHelper screen;
      auto filters = makeFilters();
      // Two rows: only the fixed ones, with nothing added from the service.
      ASSERT_TRUE(showAndSettle(screen, filters, 2)) << screen.dump();
    }
    // The service would now answer with its full default list. A second request would show as 8
    // rows and a count of 2.
    service().clearScripts();
    tavrin::testing::ScreenHelper screen;
    auto again = makeFilters();
    screen.showRoot(again);
    ASSERT_TRUE(screen.pumpUntil(tavrin::testing::clientIsIdle));
    EXPECT_EQ(again->collectionView()->numberOfItemsInSection(kCategorySection), 2);
    // The one request is the first screen's; the second screen used the kept list, short as it is.
    EXPECT_EQ(service().requestsTo(kCategoriesPath).size(), 1u);
  }
}

TEST_F(FiltersViewControllerTest, TapsMoveTheCheckmarkWithinTheirSectionAndSaveSendsTheChoice) {
  tavrin::testing::ScreenHelper screen;
  auto filters = makeFilters(TNSort::initWithKey("Trending", "trending"), categoryNamed("Games", "1"));
  ASSERT_TRUE(showAndSettle(screen, filters)) << screen.dump();
  auto save = filters->saveButton();
  ASSERT_TRUE(save);
  EXPECT_TRUE(save->isHidden());
  // A hidden button takes no tap, so Save can't be reached before a change.
  EXPECT_FALSE(screen.tap(save));

  // The marked row changes nothing.
  ASSERT_TRUE(tapRow(screen, *filters, IndexPath::forItem(1, kSortSection)));
  // Tapping the row that is already marked neither clears it nor counts as a change.
  EXPECT_EQ(peer(filters).sortKeyIndex(), 1);
  EXPECT_TRUE(save->isHidden());

  ASSERT_TRUE(tapRow(screen, *filters, IndexPath::forItem(3, kSortSection)));
  EXPECT_EQ(peer(filters).sortKeyIndex(), 3);
  // A tap in the sort section leaves the category alone: still row 2, "Games".
  EXPECT_EQ(peer(filters).categoryKeyIndex(), 2);
  // The first real change brings up the button.
  EXPECT_FALSE(save->isHidden());
  EXPECT_EQ(markedRows(screen, *filters),
            (std::set<IndexPath>{IndexPath::forItem(3, kSortSection), IndexPath::forItem(2, kCategorySection)}));

  ASSERT_TRUE(tapRow(screen, *filters, IndexPath::forItem(6, kCategorySection)));
  EXPECT_EQ(peer(filters).sortKeyIndex(), 3);
  EXPECT_EQ(peer(filters).categoryKeyIndex(), 6);
  EXPECT_EQ(markedRows(screen, *filters),
            (std::set<IndexPath>{IndexPath::forItem(3, kSortSection), IndexPath::forItem(6, kCategorySection)}));

  // Taps only move the marks; the delegate hears nothing until Save is pressed.
  ASSERT_TRUE(recorder_->saves.empty());
  ASSERT_TRUE(screen.tap(save)) << screen.dump();
  ASSERT_EQ(recorder_->saves.size(), 1u);
  const auto& [category, sort] = recorder_->saves.front();
  ASSERT_TRUE(category);
  ASSERT_TRUE(sort);
  EXPECT_EQ(category->categoryName(), "Entertainment");
  // Row 6 is the fifth service category, since two fixed rows come before it, and its id is "5".
  EXPECT_EQ(category->categoryId(), "5");
  EXPECT_EQ(sort->key(), "Credit Delay");
  EXPECT_EQ(sort->value(), "credit_delay");
  // The wall closes the screen; it stays as it is.
  EXPECT_EQ(screen.topController(), filters);
}

TEST_F(FiltersViewControllerTest, SaveWithoutAChangeSendsThePresetRows) {
  struct Case {
    std::shared_ptr<TNSort> sort;
    std::shared_ptr<TNCategory> category;
    std::string sentSort;
    std::string sentCategory;
  };
  // Both cases end on a fixed category, so the saved one must have no id. With nothing preset, row
  // 0 of each section is what gets sent.
  for (const auto& c : {Case{nullptr, nullptr, "popularity", "All Categories"},
                        Case{TNSort::initWithKey("Payout: High to Low", "payout"), categoryNamed("Featured"),
                             "payout", "Featured"}}) {
    SCOPED_TRACE(c.sentSort);
    recorder_->saves.clear();
    tavrin::testing::ScreenHelper screen;
    auto filters = makeFilters(c.sort, c.category);
    ASSERT_TRUE(showAndSettle(screen, filters)) << screen.dump();
    // The button is hidden while nothing has changed and can't be tapped, so its handler is called
    // directly.
    filters->onSavedPressed(filters->saveButton().get());
    ASSERT_EQ(recorder_->saves.size(), 1u);
    ASSERT_TRUE(recorder_->saves[0].first && recorder_->saves[0].second);
    EXPECT_EQ(recorder_->saves[0].second->value(), c.sentSort);
    EXPECT_EQ(recorder_->saves[0].first->categoryName(), c.sentCategory);
    EXPECT_FALSE(recorder_->saves[0].first->categoryId());
  }
}

TEST_F(FiltersViewControllerTest, AFailedCategoriesRequestLeavesAUsableScreenAndTheNextOneAsksAgain) {
  // Two error statuses and a connection that breaks off; all of them must end in the same alert.
  for (const auto& reply : std::vector<tavrin::service::ScriptedReply>{
           {.status = 500}, {.status = 404}, {.fault = tavrin::service::ScriptedReply::Fault::DropConnection}}) {
    SCOPED_TRACE(reply.status);
    tavrin::testing::TNFiltersViewControllerTestPeer::resetCategoryCache();
    service().clearScripts();
    service().clearRequests();
    recorder_->saves.clear();
    service().script("GET", "", kCategoriesPath, reply);
    // Capturing starts before the screen is shown, so the message logged during the request is
    // caught.
    kit::LogCapture log;
    {
      tavrin::testing::ScreenHelper screen;
      auto filters = makeFilters(TNSort::initWithKey("Trending", "trending"), categoryNamed("Games", "1"));
      screen.showRoot(filters);
      // The alert is the sign that the request has failed; the category rows can't serve, since
      // they never arrive.
      ASSERT_TRUE(screen.pumpUntil([&] { return screen.presentedAlert() != nullptr; })) << screen.dump();
      EXPECT_TRUE(log.contains("Categories request failed"));
      auto alert = screen.presentedAlert();
      EXPECT_EQ(alert->title(), "No Connection");
      EXPECT_EQ(alert->message(), "Please check your internet and try again.");
      ASSERT_EQ(alert->actions().size(), 1u);
      EXPECT_EQ(alert->actions()[0]->title(), "Ok");
      EXPECT_EQ(alert->preferredStyle(), kit::AlertStyle::Alert);
      // The alert is dismissed before any row is tapped, because it lies over the screen.
      ASSERT_TRUE(screen.tapAlertAction("Ok"));
      // A failure leaves the list unset, unlike an empty reply, which is kept. That difference is
      // what makes the next screen ask again.
      EXPECT_FALSE(TNFiltersViewController::allCategories());

      screen.pump();
      // Even the two fixed rows are missing after a failure, while the four sorts don't depend on
      // the request.
      EXPECT_EQ(filters->collectionView()->numberOfItemsInSection(kCategorySection), 0);
      EXPECT_EQ(filters->collectionView()->numberOfItemsInSection(kSortSection), 4);
      ASSERT_TRUE(tapRow(screen, *filters, IndexPath::forItem(2, kSortSection)));
      ASSERT_TRUE(screen.tap(filters->saveButton()));
      ASSERT_EQ(recorder_->saves.size(), 1u);
      // With no category rows there is nothing to choose from, so the delegate gets a null
      // category along with a valid sort and has to cope with that.
      EXPECT_FALSE(recorder_->saves[0].first);
      ASSERT_TRUE(recorder_->saves[0].second);
      EXPECT_EQ(recorder_->saves[0].second->value(), "payout");
      // No retry of its own.
      ASSERT_TRUE(screen.pumpUntil(tavrin::testing::clientIsIdle));
      EXPECT_EQ(screen.presentedAlert(), nullptr);
    }
    // The count is stored instead of being fixed at one, so the check further down is only about
    // the single request that the next screen adds.
    const size_t asked = service().requestsTo(kCategoriesPath).size();
    EXPECT_GE(asked, 1u);

    service().clearScripts();
    tavrin::testing::ScreenHelper screen;
    auto next = makeFilters();
    ASSERT_TRUE(showAndSettle(screen, next)) << screen.dump();
    EXPECT_EQ(service().requestsTo(kCategoriesPath).size(), asked + 1);
    EXPECT_EQ(screen.presentedAlert(), nullptr);
  }
}

// Reads the colour of one corner pixel of the image set for a state. No image gives no value,
// which is how the cases below express that no publisher colour was applied.
std::optional<kit::Color> backgroundOf(const kit::Button& button, kit::ControlState state) {
  auto image = button.backgroundImageForState(state);
  return image ? image->colorAt(0, 0) : std::nullopt;
}

TEST_F(FiltersViewControllerTest, SaveTakesThePublisherColoursOnlyWithACustomization) {
  const kit::Color kStatic = *tavrin::colorFromHex("#AA1020");
  const kit::Color kPressed = *tavrin::colorFromHex("#30C040");
  auto colored = std::make_shared<tavrin::TNColorCustomization>();
  colored->setGeneralSaveStatic(kStatic);
  colored->setGeneralSaveOnPress(kPressed);
  // Set so that the test fails if Save picks up a colour other than its own two.
  colored->setOwBGColor(*tavrin::colorFromHex("#010101"));  // another screen's colour
  auto withColors = std::make_shared<tavrin::TNProfile>();
  withColors->setColorCustomization(colored);
  // A profile without a customization is a different case from no profile at all, and both must
  // leave the button plain.
  auto plain = std::make_shared<tavrin::TNProfile>();

  struct Case {
    const char* what;
    std::shared_ptr<tavrin::TNProfile> profile;
    std::optional<kit::Color> normal, highlighted;
  };
  for (const auto& c : {Case{"no profile", nullptr, std::nullopt, std::nullopt},
                        Case{"no customization", plain, std::nullopt, std::nullopt},
                        Case{"customization", withColors, kStatic, kPressed}}) {
    SCOPED_TRACE(c.what);
    tavrin::testing::ScreenHelper screen;
    auto filters = makeFilters(nullptr, nullptr, c.profile);
    ASSERT_TRUE(showAndSettle(screen, filters)) << screen.dump();
    auto save = filters->saveButton();
    const auto nibBackground = save->backgroundColor();
    // The colours arrive as a background image for each state, so the button changes by itself
    // while pressed.
    EXPECT_EQ(backgroundOf(*save, kit::ControlState::Normal), c.normal);
    EXPECT_EQ(backgroundOf(*save, kit::ControlState::Highlighted), c.highlighted);
    EXPECT_EQ(save->backgroundColor(), nibBackground);
    // The corner and the border are the same in all three cases; they don't depend on the
    // publisher's colours.
    EXPECT_EQ(save->layer().cornerRadius, 6.0);
    EXPECT_EQ(save->layer().borderColor, kit::Color::clearColor());
  }
}

TEST_F(FiltersViewControllerTest, TopMarginIsTenPointsOnlyOnThePad) {
  for (auto idiom : {kit::UserInterfaceIdiom::Phone, kit::UserInterfaceIdiom::Pad}) {
    // Set before the controller is made, so the idiom is known when its view loads.
    kit::Device::current().setUserInterfaceIdiom(idiom);
    tavrin::testing::ScreenHelper screen;
    auto filters = makeFilters();
    ASSERT_TRUE(showAndSettle(screen, filters)) << screen.dump();
    auto margin = filters->topMargin();
    ASSERT_TRUE(margin);
    const double expected = idiom == kit::UserInterfaceIdiom::Pad ? 10.0 : 74.0;
    EXPECT_EQ(margin->constant(), expected);
    // The list's real position must follow the constraint, which shows that the constant took
    // effect and is measured from the top of the view.
    EXPECT_EQ(filters->collectionView()->frame().minY(), expected);
  }
}

TEST_F(FiltersViewControllerTest, RowsSpanTheScreenAndSaveStaysInsideAtEveryWidth) {
  tavrin::testing::ScreenHelper screen;
  kit::Application::shared().setWindowSize({320, 568});
  auto filters = makeFilters();
  ASSERT_TRUE(showAndSettle(screen, filters)) << screen.dump();
  // Nothing has been changed here, so Save is shown by hand to check the layout with the button
  // visible.
  filters->saveButton()->setHidden(false);
  // Narrow, then wide, then narrow and short. Going back down catches a layout that follows the
  // window only as it grows.
  for (kit::Size size : {kit::Size{320, 568}, kit::Size{1024, 768}, kit::Size{360, 499}}) {
    SCOPED_TRACE(size.width);
    kit::Application::shared().setWindowSize(size);
    // Frames are valid only after the new size has been laid out.
    screen.pump();
    auto view = filters->view();
    auto list = filters->collectionView();
    auto save = filters->saveButton();
    EXPECT_EQ(view->bounds().size.width, size.width);
    EXPECT_EQ(list->frame().size.width, size.width);
    // The list must end above the button, or its last rows would be covered.
    EXPECT_LE(list->frame().maxY(), save->frame().minY());
    EXPECT_GE(save->frame().minX(), 0);
    EXPECT_LE(save->frame().maxX(), size.width);
    EXPECT_LE(save->frame().maxY(), size.height);
    EXPECT_GT(save->frame().size.width, 0);
    auto& layout = *list->collectionViewLayout();
    // Asks the controller for the size directly, apart from what the layout makes of it.
    auto item = filters->sizeForItemAtIndexPath(*list, layout, IndexPath::forItem(0, kCategorySection));
    EXPECT_EQ(item.width, size.width);
    EXPECT_EQ(item.height, 60);
    // An empty list would let the loop below pass without checking a single cell.
    ASSERT_FALSE(list->visibleCells().empty());
    for (const auto& cell : list->visibleCells()) {
      EXPECT_EQ(cell->frame().minX(), 0);
      EXPECT_EQ(cell->frame().size.width, size.width);
      auto row = std::dynamic_pointer_cast<tavrin::TNFilterUICollectionViewCell>(cell);
      ASSERT_TRUE(row);
      EXPECT_LE(row->checkmarkImage()->frame().maxX(), size.width);
      // A strict comparison, so the name never touches the checkmark, even in the narrowest
      // window.
      EXPECT_LT(row->name()->frame().maxX(), row->checkmarkImage()->frame().minX());
    }
    // The first row starts at 45: 40 for the header and 5 for the inset. This holds at all three
    // sizes.
    auto first = list->layoutAttributesForItemAtIndexPath(IndexPath::forItem(0, kSortSection));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame.minY(), 40 + 5);  // the header, then the section's top inset
  }
  auto& layout = *filters->collectionView()->collectionViewLayout();
  auto inset = filters->insetForSectionAtIndex(*filters->collectionView(), layout, 1);
  EXPECT_EQ(inset.top, 5);
  // Only the top has an inset, which lets the rows reach both edges of the screen.
  EXPECT_EQ(inset.left + inset.bottom + inset.right, 0);
  EXPECT_EQ(filters->minimumLineSpacingForSectionAtIndex(*filters->collectionView(), layout, 0), 0);
  EXPECT_EQ(filters->minimumInteritemSpacingForSectionAtIndex(*filters->collectionView(), layout, 0), 0);
}

TEST_F(FiltersViewControllerTest, CellShowsItsCheckmarkExactlyWhenSelected) {
  // Loads the cell straight from its nib, so its own behaviour is tested without a list around it.
  auto nib = kit::Nib::nibWithNibName(tavrin::TNFilterUICollectionViewCell::identifier(), kit::Bundle::bundleForClass());
  auto cell = nib->instantiateFirstAs<tavrin::TNFilterUICollectionViewCell>();
  ASSERT_TRUE(cell);
  ASSERT_TRUE(cell->checkmarkImage());
  ASSERT_TRUE(cell->name());
  // A cell must start unmarked, before anyone has set its state.
  EXPECT_TRUE(cell->checkmarkImage()->isHidden());
  EXPECT_TRUE(cell->checkmarkImage()->image());
  // Repeats each value and flips both ways, so a cell that merely toggled its mark would fail at
  // the second true.
  for (bool selected : {true, true, false, true, false, false}) {
    cell->setSelected(selected);
    EXPECT_EQ(cell->checkmarkImage()->isHidden(), !selected);
    // Setting the selection only drives the checkmark; isSelected still reads false. Code that
    // wants to know the marked row has to look at the checkmark, as markedRows does.
    EXPECT_FALSE(cell->isSelected());
  }
  EXPECT_EQ(tavrin::TNFilterUICollectionViewHeader::identifier(), "TNFilterUICollectionViewHeader");
}

}  // namespace
