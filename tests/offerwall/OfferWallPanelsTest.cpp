// The offer wall's support and filters panels: sliding panels on the phone,
// popovers on the pad, and the filters' Save, driven through kit against the
// stand-in service. The two screens are only opened and closed here: the
// tests read nothing of their contents.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/system/Device.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/ui/PopoverPresentationController.h"
#include "kit/ui/Testing.h"
#include "kit/ui/VisualEffectView.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNSort.h"
#include "TavrinMedia/offerwall/TNFiltersViewController.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"
#include "tests/offerwall/WallTestSupport.h"
#include "tests/support/ScreenHelper.h"

namespace {

using namespace tavrin::testing;  // paths, bodies, peers

using tavrin::TNOffersViewController;
using namespace std::chrono_literals;

class HostDelegate : public tavrin::TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override {}
};

// The wall, noting where the panels stand at every layout pass of its view,
// so a test can see where a panel started before it slid.
class RecordingWall : public TNOffersViewController {
 public:
  void viewDidLayoutSubviews() override {
    TNOffersViewController::viewDidLayoutSubviews();
    auto own = viewIfLoaded();
    auto note = [&](const std::shared_ptr<kit::ViewController>& panel, std::vector<kit::Rect>& frames) {
      auto shown = panel ? panel->viewIfLoaded() : nullptr;
      if (shown && shown->superview() == own) frames.push_back(shown->frame());
    };
    note(peer(*this).supportVC(), supportFrames);
    note(peer(*this).filterVC(), filterFrames);
  }
  std::vector<kit::Rect> supportFrames;
  std::vector<kit::Rect> filterFrames;
};

// Which panel a case is about, read off the wall.
struct Panel {
  const char* name;
  const char* button;  // the header button's outlet
  const char* title;   // the header title while it is open
  std::function<bool(const TNOffersViewController&)> isOpen;
  std::function<std::shared_ptr<kit::ViewController>(const TNOffersViewController&)> screen;
  std::function<const std::vector<kit::Rect>&(const RecordingWall&)> frames;
};

const Panel kSupport{"support", "btnSupport", "Support",
                     [](const TNOffersViewController& wall) { return peer(wall).isSupportViewOpen(); },
                     [](const TNOffersViewController& wall) -> std::shared_ptr<kit::ViewController> {
                       return peer(wall).supportVC();
                     },
                     [](const RecordingWall& wall) -> const std::vector<kit::Rect>& { return wall.supportFrames; }};
const Panel kFilters{"filters", "btnFilter", "Sort/Filter Offers",
                     [](const TNOffersViewController& wall) { return peer(wall).isFiltersViewOpen(); },
                     [](const TNOffersViewController& wall) -> std::shared_ptr<kit::ViewController> {
                       return peer(wall).filterVC();
                     },
                     [](const RecordingWall& wall) -> const std::vector<kit::Rect>& { return wall.filterFrames; }};

class OfferWallPanelsTest : public tavrin::testing::OfferWallTest {
 protected:
  void SetUp() override {
    OfferWallTest::SetUp();
    host_ = std::make_shared<HostDelegate>();
  }

  // Presented by the root on the idiom's screen, once its first lists settled.
  std::shared_ptr<RecordingWall> showWall(tavrin::testing::ScreenHelper& screen, kit::UserInterfaceIdiom idiom,
                                          const std::string& pub = "pubpanel") {
    kit::Device::current().setUserInterfaceIdiom(idiom);
    if (idiom == kit::UserInterfaceIdiom::Pad) kit::Application::shared().setWindowSize({768, 1024});
    TNOffersViewController::newOffersWallForPublisherId(pub, "wall1", "user1", host_);  // the shared identity
    auto wall = std::make_shared<RecordingWall>();
    wall->setDelegate(host_);
    if (!screen.present(wall)) return nullptr;
    if (!screen.pumpUntil([&] { return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys() && !peer(wall).offersList().empty(); }))
      return nullptr;
    screen.pump();
    return wall;
  }

  double listWidth(const TNOffersViewController& wall) { return peer(wall).collectionView()->bounds().size.width; }
  double listHeight(const TNOffersViewController& wall) { return peer(wall).collectionView()->bounds().size.height; }

  std::shared_ptr<HostDelegate> host_;
};

// --- phone ------------------------------------------------------------------------

TEST_F(OfferWallPanelsTest, PanelsSlideInUnderTheHeaderAndOutAgain) {
  struct Case {
    const Panel& panel;
    kit::AnimationRecord slideIn;
  };
  for (const Case& c : {Case{kSupport, {.duration = 0.5, .delay = 0, .damping = 1.0, .velocity = 0.5}},
                        Case{kFilters, {.duration = 1.0, .delay = 0, .damping = 0.55, .velocity = 0.1}}}) {
    SCOPED_TRACE(c.panel.name);
    tavrin::testing::ScreenHelper screen;
    auto wall = showWall(screen, kit::UserInterfaceIdiom::Phone);
    ASSERT_TRUE(wall) << screen.dump();
    kit::installManualClock();
    auto own = wall->view();
    const double width = own->bounds().size.width;
    const double height = own->bounds().size.height;
    ASSERT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");

    screen.recorder().clear();
    ASSERT_TRUE(screen.tapOutlet(c.panel.button)) << screen.dump();
    auto opened = c.panel.screen(*wall);
    ASSERT_TRUE(opened);
    auto panelView = opened->view();
    EXPECT_TRUE(c.panel.isOpen(*wall));
    EXPECT_EQ(peer(wall).headerTitle()->text(), c.panel.title);
    EXPECT_EQ(peer(wall).lastHeaderTitle(), "Earn Coins");
    EXPECT_TRUE(peer(wall).closeBtn()->isHidden());
    EXPECT_EQ(panelView->superview(), own);
    EXPECT_EQ(opened->parentViewController(), wall);
    EXPECT_EQ(own->subviews().back(), peer(wall).headerView());  // the header stays on top
    ASSERT_EQ(screen.recorder().animations().size(), 1u);
    EXPECT_EQ(screen.recorder().animations().front(), c.slideIn);

    // Where it started (just right of the list, or above it by the list's
    // height) and where it ends.
    const auto& frames = c.panel.frames(*wall);
    ASSERT_GE(frames.size(), 2u);
    if (&c.panel == &kSupport) {
      EXPECT_EQ(frames.front(), (kit::Rect{listWidth(*wall), 80, width, height - 80}));
      EXPECT_EQ(panelView->frame(), (kit::Rect{0, 80, width, height - 80}));
      EXPECT_EQ(peer(wall).supportViewLeftMargin()->constant(), 0);
    } else {
      EXPECT_EQ(frames.front(), (kit::Rect{0, -listHeight(*wall), width, height}));
      EXPECT_EQ(panelView->frame(), (kit::Rect{0, 0, width, height}));
      EXPECT_EQ(peer(wall).filtersViewBottomMargin()->constant(), 0);
      // A blur behind the screen's own content, filling it.
      ASSERT_FALSE(panelView->subviews().empty());
      auto blur = std::dynamic_pointer_cast<kit::VisualEffectView>(panelView->subviews().front());
      ASSERT_TRUE(blur);
      EXPECT_EQ(blur->effect(), kit::BlurEffect{kit::BlurEffectStyle::ExtraLight});
      EXPECT_EQ(blur->frame(), (kit::Rect{0, 0, width, height}));
    }

    // The same button closes it; the title comes back at once, the panel
    // goes when the slide ends.
    screen.recorder().clear();
    ASSERT_TRUE(screen.tapOutlet(c.panel.button)) << screen.dump();
    EXPECT_FALSE(c.panel.isOpen(*wall));
    EXPECT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");
    EXPECT_FALSE(peer(wall).closeBtn()->isHidden());
    ASSERT_EQ(screen.recorder().animations().size(), 1u);
    EXPECT_EQ(screen.recorder().animations().front(),
              (kit::AnimationRecord{.duration = 0.5, .delay = 0, .damping = 1.0, .velocity = 0.5,
                                    .hasCompletion = true}));
    if (&c.panel == &kSupport) {
      EXPECT_EQ(panelView->frame().origin.x, listWidth(*wall));
    } else {
      EXPECT_EQ(panelView->frame().origin.y, -listHeight(*wall));
    }
    EXPECT_EQ(panelView->superview(), own);
    kit::advanceClock(0.5);
    EXPECT_FALSE(panelView->superview());
    EXPECT_FALSE(opened->parentViewController());
    EXPECT_TRUE(wall->childViewControllers().empty());
    EXPECT_EQ(c.panel.screen(*wall), opened);  // still held until the next opening
  }
}

TEST_F(OfferWallPanelsTest, TheOtherButtonOnlyClosesTheOpenPanel) {
  struct Case {
    const Panel& open;
    const Panel& other;
  };
  for (const Case& c : {Case{kSupport, kFilters}, Case{kFilters, kSupport}}) {
    SCOPED_TRACE(c.open.name);
    tavrin::testing::ScreenHelper screen;
    auto wall = showWall(screen, kit::UserInterfaceIdiom::Phone);
    ASSERT_TRUE(wall) << screen.dump();
    kit::installManualClock();
    ASSERT_TRUE(screen.tapOutlet(c.open.button));
    ASSERT_TRUE(c.open.isOpen(*wall));
    ASSERT_TRUE(screen.tapOutlet(c.other.button));
    EXPECT_FALSE(c.open.isOpen(*wall));
    EXPECT_FALSE(c.other.isOpen(*wall));
    EXPECT_FALSE(c.other.screen(*wall));  // nothing was made for it
    EXPECT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");
    EXPECT_FALSE(peer(wall).closeBtn()->isHidden());
    kit::advanceClock(0.5);
    EXPECT_TRUE(wall->childViewControllers().empty());
    // A second press opens it.
    ASSERT_TRUE(screen.tapOutlet(c.other.button));
    EXPECT_TRUE(c.other.isOpen(*wall));
    EXPECT_EQ(peer(wall).headerTitle()->text(), c.other.title);
  }
}

TEST_F(OfferWallPanelsTest, HeaderTapClosesWhicheverPanelIsOpen) {
  tavrin::testing::ScreenHelper screen;
  auto wall = showWall(screen, kit::UserInterfaceIdiom::Phone);
  ASSERT_TRUE(wall) << screen.dump();
  kit::installManualClock();
  screen.recorder().clear();
  ASSERT_TRUE(screen.tap(peer(wall).headerView()));
  EXPECT_TRUE(screen.recorder().animations().empty());  // none open: nothing happens
  EXPECT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");
  for (const Panel* panel : {&kSupport, &kFilters}) {
    SCOPED_TRACE(panel->name);
    ASSERT_TRUE(screen.tapOutlet(panel->button));
    ASSERT_TRUE(panel->isOpen(*wall));
    ASSERT_TRUE(screen.tap(peer(wall).headerView()));
    EXPECT_FALSE(panel->isOpen(*wall));
    EXPECT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");
    EXPECT_FALSE(peer(wall).closeBtn()->isHidden());
    kit::advanceClock(0.5);
    EXPECT_TRUE(wall->childViewControllers().empty());
  }
}

TEST_F(OfferWallPanelsTest, ReopeningWhileThePanelSlidesOutKeepsTheNewOne) {
  for (const Panel* panel : {&kSupport, &kFilters}) {
    SCOPED_TRACE(panel->name);
    tavrin::testing::ScreenHelper screen;
    auto wall = showWall(screen, kit::UserInterfaceIdiom::Phone);
    ASSERT_TRUE(wall) << screen.dump();
    kit::installManualClock();
    ASSERT_TRUE(screen.tapOutlet(panel->button));
    auto first = panel->screen(*wall);
    ASSERT_TRUE(screen.tapOutlet(panel->button));  // closing
    kit::advanceClock(0.2);
    ASSERT_TRUE(screen.tapOutlet(panel->button));  // open again, within the slide-out
    auto second = panel->screen(*wall);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    kit::advanceClock(1.0);
    EXPECT_FALSE(first->viewIfLoaded()->superview());
    EXPECT_FALSE(first->parentViewController());
    EXPECT_EQ(second->viewIfLoaded()->superview(), wall->view());
    EXPECT_EQ(second->parentViewController(), wall);
    EXPECT_EQ(wall->childViewControllers(), (std::vector<std::shared_ptr<kit::ViewController>>{second}));
    EXPECT_TRUE(panel->isOpen(*wall));
    EXPECT_EQ(peer(wall).headerTitle()->text(), panel->title);
  }
}

TEST_F(OfferWallPanelsTest, AnOpenPanelStaysOpenThroughARotation) {
  tavrin::testing::ScreenHelper screen;
  auto wall = showWall(screen, kit::UserInterfaceIdiom::Phone);
  ASSERT_TRUE(wall) << screen.dump();
  kit::installManualClock();
  ASSERT_TRUE(screen.tapOutlet("btnSupport"));
  ASSERT_TRUE(kit::rotateWindow());
  kit::advanceClock(1.0);
  screen.pump();
  EXPECT_TRUE(peer(wall).isSupportViewOpen());
  auto own = wall->view();
  EXPECT_EQ(peer(wall).supportVC()->view()->frame(),
            (kit::Rect{0, 80, own->bounds().size.width, own->bounds().size.height - 80}));
}

// --- pad --------------------------------------------------------------------------

TEST_F(OfferWallPanelsTest, PadShowsEachScreenInAPopoverAtThePressedButton) {
  for (const Panel* panel : {&kSupport, &kFilters}) {
    SCOPED_TRACE(panel->name);
    tavrin::testing::ScreenHelper screen;
    auto wall = showWall(screen, kit::UserInterfaceIdiom::Pad);
    ASSERT_TRUE(wall) << screen.dump();
    kit::installManualClock();
    auto own = wall->view();
    auto button = screen.findByOutlet(panel->button);
    ASSERT_TRUE(button);
    ASSERT_TRUE(screen.tap(button));
    auto shown = panel->screen(*wall);
    ASSERT_TRUE(shown);
    EXPECT_EQ(wall->presentedViewController(), shown);
    EXPECT_EQ(shown->modalPresentationStyle(), kit::ModalPresentationStyle::Popover);
    auto popover = shown->popoverPresentationController();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->permittedArrowDirections(), kit::PopoverArrowDirection::Up);
    EXPECT_EQ(popover->sourceView(), own);
    EXPECT_EQ(popover->sourceRect(), own->convertRectFromView(button->frame(), peer(wall).headerView().get()));
    EXPECT_EQ(popover->delegate(), wall);
    EXPECT_EQ(shown->preferredContentSize().width, 360);
    EXPECT_EQ(shown->preferredContentSize().height, 0.65 * own->frame().size.height);
    auto loaded = [&] {
      if (auto support = peer(wall).supportVC(); support && support == shown) return support->loadedInPopover();
      return peer(wall).filterVC()->loadedInPopover();
    };
    EXPECT_FALSE(loaded());  // set when the presentation completes
    kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
    EXPECT_TRUE(loaded());
    EXPECT_TRUE(shown->isPresentedInPopover());
    // The header stays as it was.
    EXPECT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");
    EXPECT_FALSE(peer(wall).closeBtn()->isHidden());
    EXPECT_FALSE(peer(wall).isSupportViewOpen());
    EXPECT_FALSE(peer(wall).isFiltersViewOpen());

    // A tap outside closes it.
    ASSERT_TRUE(kit::tapOutsidePopover());
    kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
    EXPECT_FALSE(loaded());
    EXPECT_FALSE(wall->presentedViewController());

    // Every press makes a new screen.
    ASSERT_TRUE(screen.tap(button));
    EXPECT_NE(panel->screen(*wall), shown);
    kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
    EXPECT_EQ(wall->presentedViewController(), panel->screen(*wall));
  }
}

TEST_F(OfferWallPanelsTest, PadRotationClosesThePopover) {
  for (const Panel* panel : {&kSupport, &kFilters}) {
    SCOPED_TRACE(panel->name);
    tavrin::testing::ScreenHelper screen;
    auto wall = showWall(screen, kit::UserInterfaceIdiom::Pad);
    ASSERT_TRUE(wall) << screen.dump();
    kit::installManualClock();
    ASSERT_TRUE(screen.tapOutlet(panel->button));
    kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
    auto shown = panel->screen(*wall);
    ASSERT_EQ(wall->presentedViewController(), shown);
    ASSERT_TRUE(kit::rotateWindow());
    EXPECT_FALSE(peer(wall).filterVC() && peer(wall).filterVC()->loadedInPopover());
    EXPECT_FALSE(peer(wall).supportVC() && peer(wall).supportVC()->loadedInPopover());
    kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
    EXPECT_FALSE(wall->presentedViewController());
    EXPECT_FALSE(shown->isPresentedInPopover());
    EXPECT_TRUE(wall->viewIfLoaded()->window());  // the wall itself stays
  }
}

TEST_F(OfferWallPanelsTest, PadSaveDismissesTheFiltersPopover) {
  tavrin::testing::ScreenHelper screen;
  auto wall = showWall(screen, kit::UserInterfaceIdiom::Pad, "pubpadsave");
  ASSERT_TRUE(wall) << screen.dump();
  kit::installManualClock();
  ASSERT_TRUE(screen.tapOutlet("btnFilter"));
  kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
  auto filters = peer(wall).filterVC();
  ASSERT_TRUE(filters && filters->loadedInPopover());
  wall->onSaveFiltersPressed(nullptr, tavrin::TNSort::initWithKey("Payout", "payout"));
  EXPECT_TRUE(peer(wall).offersList().empty());
  EXPECT_TRUE(filters->loadedInPopover());  // cleared when the dismissal completes
  kit::advanceClock(kit::PopoverPresentationController::kTransitionDuration);
  EXPECT_FALSE(filters->loadedInPopover());
  EXPECT_FALSE(wall->presentedViewController());
  EXPECT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");
  EXPECT_FALSE(peer(wall).closeBtn()->isHidden());
  kit::restoreSystemClock();
  ASSERT_TRUE(screen.pumpUntil([&] { return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys(); }));
  auto requests = service().requestsTo(offersPath("pubpadsave"));
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(param(requests.back(), "sort_by"), "payout");
}

// --- Save -------------------------------------------------------------------------

std::shared_ptr<tavrin::TNCategory> category(std::optional<std::string> name, std::optional<std::string> id) {
  auto made = std::make_shared<tavrin::TNCategory>();
  made->setCategoryName(std::move(name));
  made->setCategoryId(std::move(id));
  return made;
}

TEST_F(OfferWallPanelsTest, SaveEmptiesTheListAndAsksWithTheNewFilter) {
  struct Case {
    const char* name;
    std::shared_ptr<tavrin::TNCategory> category;
    std::optional<std::string> categoryId;
    std::optional<std::string> featured;
  };
  const std::vector<Case> cases = {
      // The filters' two fixed rows carry no id.
      {"all categories", category("All Categories", std::nullopt), std::nullopt, std::nullopt},
      {"featured", category("Featured", std::nullopt), std::nullopt, "1"},
      {"a category", category("Games", "3"), "3", std::nullopt},
      // A service category that shares a fixed row's name is asked for by its id.
      {"a service category named Featured", category("Featured", "2"), "2", std::nullopt},
      {"a service category named All Categories", category("All Categories", "1"), "1", std::nullopt},
      {"no category", nullptr, std::nullopt, std::nullopt},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pub = "pubsave" + std::to_string(n++);
    tavrin::testing::ScreenHelper screen;
    auto wall = showWall(screen, kit::UserInterfaceIdiom::Phone, pub);
    ASSERT_TRUE(wall) << screen.dump();
    ASSERT_GT(peer(wall).offset(), 0u);
    ASSERT_TRUE(screen.tapOutlet("btnFilter"));
    auto filters = peer(wall).filterVC();
    ASSERT_TRUE(filters && peer(wall).isFiltersViewOpen());
    const size_t sent = service().requestsTo(offersPath(pub)).size();
    auto sort = tavrin::TNSort::initWithKey("Credit Delay", "credit_delay");

    wall->onSaveFiltersPressed(c.category, sort);  // as the screen's Save sends it
    EXPECT_EQ(peer(wall).categoryParam(), c.category);
    EXPECT_EQ(peer(wall).sortParam(), sort);
    EXPECT_TRUE(peer(wall).offersList().empty());
    EXPECT_EQ(peer(wall).offset(), 0u);
    EXPECT_EQ(wall->numberOfItemsInSection(*peer(wall).collectionView(), 0),
              peer(wall).shouldShowMakeProfileCard() && peer(wall).profileSurveysToggle() ? 1 : 0);
    EXPECT_TRUE(peer(wall).loadingOffers());
    EXPECT_TRUE(peer(wall).loadingSurveys());
    EXPECT_FALSE(peer(wall).isFiltersViewOpen());
    EXPECT_FALSE(peer(wall).closeBtn()->isHidden());
    EXPECT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");

    ASSERT_TRUE(screen.pumpUntil([&] {
      return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys() && !filters->viewIfLoaded()->superview();
    }));
    auto requests = service().requestsTo(offersPath(pub));
    ASSERT_GT(requests.size(), sent);
    const auto& first = requests[sent];
    EXPECT_EQ(param(first, "offset"), "0");
    EXPECT_EQ(param(first, "sort_by"), "credit_delay");
    EXPECT_EQ(param(first, "category_id"), c.categoryId);
    EXPECT_EQ(param(first, "featured_only"), c.featured);
    EXPECT_FALSE(peer(wall).offersList().empty());
    // The next opening starts from the saved choice.
    ASSERT_TRUE(screen.tapOutlet("btnFilter"));
    EXPECT_EQ(peer(wall).filterVC()->sortParam(), sort);
    EXPECT_EQ(peer(wall).filterVC()->categoryParam(), c.category);
  }
}

TEST_F(OfferWallPanelsTest, APageOfTheOldFilterNeverFillsTheNewList) {
  const std::string pub = "pubsavepending";
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Old", 30)});
  tavrin::testing::ScreenHelper screen;
  auto wall = showWall(screen, kit::UserInterfaceIdiom::Phone, pub);
  ASSERT_TRUE(wall) << screen.dump();
  ASSERT_TRUE(peer(wall).moreOffersAvailable());

  // The old filter's next page is held until the new filter's request is
  // out, and the new filter's page until the old one has been dropped.
  service().clearScripts();
  auto oldHeld = std::make_shared<tavrin::service::ReplyGate>();
  auto newHeld = std::make_shared<tavrin::service::ReplyGate>();
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Old", 30), .gate = oldHeld}, 1);
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("New", 2), .gate = newHeld}, 1);
  service().script("GET", "", offersPath(pub), {.status = 204});
  const size_t sent = service().requestsTo(offersPath(pub)).size();
  const std::string oldOffset = std::to_string(peer(wall).offset());
  screen.scrollToBottom(peer(wall).collectionView());
  ASSERT_TRUE(peer(wall).loadingOffers());
  EXPECT_FALSE(screen.tapOutlet("btnFilter"));  // the indicator lets no tap through
  EXPECT_FALSE(peer(wall).filterVC());
  // The held page's request has reached the service (and taken the first script).
  ASSERT_TRUE(screen.pumpUntil([&] { return service().requestsTo(offersPath(pub)).size() == sent + 1; }));
  auto requests = service().requestsTo(offersPath(pub));
  EXPECT_EQ(param(requests.back(), "offset"), oldOffset);
  EXPECT_EQ(param(requests.back(), "sort_by"), "popularity");

  wall->onSaveFiltersPressed(category("Games", "3"), tavrin::TNSort::initWithKey("Payout", "payout"));
  EXPECT_TRUE(peer(wall).offersList().empty());
  ASSERT_TRUE(screen.pumpUntil([&] { return service().requestsTo(offersPath(pub)).size() >= sent + 2; }));
  requests = service().requestsTo(offersPath(pub));
  EXPECT_EQ(param(requests[sent + 1], "offset"), "0");
  EXPECT_EQ(param(requests[sent + 1], "sort_by"), "payout");
  EXPECT_EQ(param(requests[sent + 1], "category_id"), "3");

  const auto dropped = peer(wall).repliesDropped();
  oldHeld->open();
  ASSERT_TRUE(screen.pumpUntil([&] { return peer(wall).repliesDropped() == dropped + 1; }));
  EXPECT_TRUE(peer(wall).offersList().empty());
  newHeld->open();
  ASSERT_TRUE(screen.pumpUntil([&] { return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys(); }));
  screen.pump();
  std::vector<std::string> names;
  for (const auto& offer : peer(wall).offersList()) names.push_back(offer->offerName().value_or("?"));
  EXPECT_EQ(names, (std::vector<std::string>{"New 0", "New 1"}));
  EXPECT_EQ(peer(wall).offset(), 2u);
}

}  // namespace
