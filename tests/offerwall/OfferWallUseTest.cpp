// The offer wall as a user meets it, driven through kit against the stand-in
// service: what shows over the list after each survey outcome, the header's
// logo, a survey's credit tap, the colours after a page, the header and the
// panels meeting without a gap, and the filters and support screens used
// through their own rows and buttons inside the wall on both idioms.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/system/Device.h"
#include "kit/ui/Application.h"
#include "kit/ui/PopoverPresentationController.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "TavrinMedia/offerwall/TNFiltersViewController.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "TavrinMedia/offerwall/support/TNEmailViewController.h"
#include "TavrinMedia/offerwall/support/TNEnterCommentView.h"
#include "TavrinMedia/offerwall/support/TNEnterInformationView.h"
#include "TavrinMedia/offerwall/support/TNFAQViewController.h"
#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"
#include "TavrinMedia/offerwall/support/TNIncompleteTransactionCollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNSupportSendButtonView.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"
#include "tests/offerwall/WallTestSupport.h"
#include "tests/support/ScreenHelper.h"

namespace {

using tavrin::TNOffersViewController;
using namespace tavrin::testing;  // paths, bodies, peers
using tavrin::service::ReplyGate;
using kit::IndexPath;
using namespace std::chrono_literals;

// The label is looked for by this text. If it matched no view on any screen, the checks that the
// line does not show would pass without testing anything.
constexpr const char* kNoOffers = "No offers available right now";

constexpr const char* kCategoriesPath = "/adwall/categories.json";

// The wall is given a delegate, but no test here depends on what happens when it closes, so the
// callback does nothing.
class HostDelegate : public tavrin::TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override {}
};

class OfferWallUseTest : public tavrin::testing::OfferWallTest {
 protected:
  // The base fixture is set up first, since each test relies on its service before presenting a
  // wall.
  void SetUp() override {
    OfferWallTest::SetUp();
    host_ = std::make_shared<HostDelegate>();
  }

  // Presented by the root on the idiom's screen; once `settled` holds.
  std::shared_ptr<TNOffersViewController> present(tavrin::testing::ScreenHelper& screen, const std::string& pub,
                                                  kit::UserInterfaceIdiom idiom = kit::UserInterfaceIdiom::Phone) {
    // Set on every call, for the phone too, so that a pad case earlier in the same test does not
    // decide how the next wall is shown. It comes before the wall is made, so the wall never sees
    // the wrong idiom.
    kit::Device::current().setUserInterfaceIdiom(idiom);
    if (idiom == kit::UserInterfaceIdiom::Pad) kit::Application::shared().setWindowSize({768, 1024});
    auto wall = TNOffersViewController::newOffersWallForPublisherId(pub, "wall1", "user1", host_);
    // A failed presentation gives null, so callers assert on the wall before they use it.
    if (!screen.present(wall)) return nullptr;
    return wall;
  }
  static bool settled(const std::shared_ptr<TNOffersViewController>& wall) {
    // The two flags alone could also be false before a request has started, so at least one offer
    // is required as well. A wall whose list stays empty therefore never counts as settled.
    return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys() && !peer(wall).offersList().empty();
  }
  // The "No offers" line as the user would read it: there and not hidden.
  static bool noOffersLineShows(tavrin::testing::ScreenHelper& screen) {
    for (const auto& view : screen.findAllByText(kNoOffers)) {
      bool visible = true;
      // The view and all its superviews must be unhidden: a label that is not hidden itself still
      // cannot be read inside a hidden parent.
      for (auto at = view; at; at = at->superview()) visible = visible && !at->isHidden();
      if (visible) return true;
    }
    return false;
  }

  // Held by the fixture so that the delegate lives through the test, whatever kind of reference
  // the wall keeps.
  std::shared_ptr<HostDelegate> host_;
};

// --- over the list -------------------------------------------------------------------

TEST_F(OfferWallUseTest, NoOffersLineNeverShowsOverTheListWhateverTheSurveysSay) {
  struct Case {
    const char* name;
    // Each case scripts a different outcome for the survey request, while the offers are the same
    // throughout.
    tavrin::service::ScriptedReply surveys;
    bool alert;
  };
  const std::vector<Case> cases = {
      {"surveys", {.status = 200, .body = surveysBody(2)}, false},
      {"no surveys", {.status = 200, .body = surveysBody(0)}, false},
      {"not found", {.status = 404}, false},
      {"failed", {.status = 500}, true},
  };
  int n = 0;
  // Taken by value because the gate is added to the scripted reply below and the table is const.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own publisher id, and so its own paths: scripts and request counts of one
    // case cannot reach the next.
    const std::string pub = "pubnooffers" + std::to_string(n++);
    auto surveysHeld = std::make_shared<ReplyGate>();
    // The gate holds back the survey reply, so the list can fill while the outcome is still
    // unknown and both moments can be checked.
    c.surveys.gate = surveysHeld;
    service().script("GET", "", surveysPath(pub), c.surveys);
    // The trailing 1 lets this page be served once; later requests get the 204 below, which ends
    // the list at three offers.
    service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Listed", 3)}, 1);
    service().script("GET", "", offersPath(pub), {.status = 204});
    tavrin::testing::ScreenHelper screen;
    auto wall = present(screen, pub);
    ASSERT_TRUE(wall);
    // Before the surveys are known: the nib's hidden label.
    ASSERT_TRUE(screen.pumpUntil([&] { return !peer(wall).offersList().empty(); }));
    screen.pump();
    // Checked in two ways: the wall's own label, then any view with the text, which would also
    // catch a second label.
    EXPECT_TRUE(peer(wall).noOffersLabel()->isHidden());
    EXPECT_FALSE(noOffersLineShows(screen));

    // From here the survey outcome reaches a wall that already lists its offers.
    surveysHeld->open();
    ASSERT_TRUE(screen.pumpUntil([&] { return settled(wall); })) << screen.dump();
    if (c.alert) {
      // The 500 has to bring up an alert. Waiting for it makes the checks below run after the
      // failure has been handled, not before.
      ASSERT_TRUE(screen.pumpUntil([&] { return screen.presentedAlert() != nullptr; }));
    }
    screen.pump();
    // Without items in the list, a hidden label would say nothing about the line showing over it.
    EXPECT_GT(peer(wall).collectionView()->numberOfItemsInSection(0), 0);
    EXPECT_TRUE(peer(wall).noOffersLabel()->isHidden());
    EXPECT_FALSE(noOffersLineShows(screen)) << screen.dump();
  }
}

TEST_F(OfferWallUseTest, TheLogoOpensThePublishersPage) {
  tavrin::testing::ScreenHelper screen;
  auto wall = present(screen, "publogo");
  ASSERT_TRUE(wall && screen.pumpUntil([&] { return settled(wall); })) << screen.dump();
  // The count before the tap is the baseline, so that exactly one more page proves the tap opened
  // it once.
  const size_t opened = screen.openedURLs().size();
  ASSERT_TRUE(screen.tapText("Tavrin Media")) << screen.dump();
  // Has to be an ASSERT: back() on an empty list of pages would be undefined.
  ASSERT_EQ(screen.openedURLs().size(), opened + 1);
  const std::string page = screen.openedURLs().back();
  EXPECT_EQ(page, tavrin::publishersPage());
  // The parts are checked as well as the whole, since the comparison above would still hold if
  // publishersPage() itself returned something wrong.
  auto url = kit::URL::parse(page);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->path(), "/publishers");
}

TEST_F(OfferWallUseTest, ASurveyRowsCreditTapOpensThatSurvey) {
  const std::string pub = "pubsurveytap";
  service().script("GET", "", surveysPath(pub), {.status = 200, .body = surveysBody(2)});
  tavrin::testing::ScreenHelper screen;
  auto wall = present(screen, pub);
  ASSERT_TRUE(wall && screen.pumpUntil([&] { return settled(wall); })) << screen.dump();
  screen.pump();
  // The second row goes first, so a tap that opened the first survey whatever the row would fail
  // at once.
  for (long row : {1L, 0L}) {
    SCOPED_TRACE(row);
    // The cast gives null if there is no cell at the item or it is not a survey's, so a wrong row
    // kind stops the test here.
    auto cell = std::dynamic_pointer_cast<tavrin::TNSurveyCollectionViewCell>(
        peer(wall).collectionView()->cellForItemAtIndexPath(IndexPath::forItem(row, 0)));
    ASSERT_TRUE(cell) << screen.dump();
    EXPECT_EQ(cell->creditsBtn()->titleForState(kit::ControlState::Normal), "+40");
    const size_t opened = screen.openedURLs().size();
    ASSERT_TRUE(screen.tap(cell->creditsBtn())) << screen.dump();
    ASSERT_EQ(screen.openedURLs().size(), opened + 1);
    // Each survey has its own page, ending in its number: a tap on row 1 must open the one ending
    // in s1, not s0.
    EXPECT_EQ(screen.openedURLs().back(), "https://example.com/s" + std::to_string(row));
  }
}

TEST_F(OfferWallUseTest, TheCardShowsTheSpecialOffersCountWithTheSignOfEveryAmount) {
  struct Case {
    long reward;
    const char* title;
  };
  int n = 0;
  // Zero takes a plus like a positive amount, while a negative one keeps only its own minus: \-5
  // gives "Earn -5", not "Earn +-5".
  for (const Case& c : {Case{2500, "Earn +2500"}, Case{0, "Earn +0"}, Case{-5, "Earn -5"}}) {
    SCOPED_TRACE(c.title);
    const std::string pub = "pubsign" + std::to_string(n++);
    // The 404 leaves the wall without surveys, so the offers body alone supplies the amount,
    // through its last argument.
    service().script("GET", "", surveysPath(pub), {.status = 404});
    service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Plain", 3, c.reward)}, 1);
    service().script("GET", "", offersPath(pub), {.status = 204});
    tavrin::testing::ScreenHelper screen;
    auto wall = present(screen, pub);
    ASSERT_TRUE(wall && screen.pumpUntil([&] { return settled(wall); })) << screen.dump();
    screen.pump();
    // Item 0 is the card only if the wall decided to show it; an offer in its place makes the cast
    // null and the assertion below fail.
    auto card = std::dynamic_pointer_cast<tavrin::TNSeperateCellCollectionViewCell>(
        peer(wall).collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
    ASSERT_TRUE(card) << screen.dump();
    EXPECT_EQ(card->creditsBtn()->titleForState(kit::ControlState::Normal), c.title);
  }
}

TEST_F(OfferWallUseTest, ColoursApplyAgainAfterAPageAndWhatACustomizationLacksAsNone) {
  using tavrin::colorFromHex;
  // The profile gives only a header background and an offer name colour. The colours left out are
  // the point of the test: each must fall back to none, not keep what was there before.
  const std::string pub = "pubcolourpage";
  // No header text, menu icon or wall background colour.
  service().script("GET", "", detailsPath(pub),
                   {.status = 200,
                    .body = detailsBody(true, R"({"header_background_color": "#112233", "offer_cards_offer_name_text": "#123456"})")});
  service().script("GET", "", surveysPath(pub), {.status = 404});
  // The first page waits for the survey reply, so that only the scroll asks for the second.
  auto firstPage = std::make_shared<ReplyGate>();
  // The second gate holds the next page back until the colours have been painted over and the
  // request has been seen.
  auto nextPage = std::make_shared<ReplyGate>();
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("First", 30), .gate = firstPage}, 1);
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Second", 3), .gate = nextPage}, 1);
  service().script("GET", "", offersPath(pub), {.status = 204});
  tavrin::testing::ScreenHelper screen;
  auto wall = present(screen, pub);
  ASSERT_TRUE(wall);
  // The nib's title colour must differ from black, or the later check for black could not tell a
  // colour that was applied from one left alone.
  const auto nibTitle = peer(wall).headerTitle()->textColor();
  ASSERT_NE(nibTitle, kit::Color::blackColor());
  // The first page stays held until the profile and the survey outcome are in, so its arrival is
  // the last event before the first check.
  ASSERT_TRUE(screen.pumpUntil([&] { return peer(wall).profile() && !peer(wall).loadingSurveys(); }));
  firstPage->open();
  ASSERT_TRUE(screen.pumpUntil([&] { return settled(wall); })) << screen.dump();
  screen.pump();

  // One set of checks serves both pages, so the second page is held to exactly the same result as
  // the first.
  auto expectApplied = [&] {
    EXPECT_EQ(peer(wall).headerView()->backgroundColor(), colorFromHex("#112233"));
    EXPECT_EQ(peer(wall).headerTitle()->textColor(), kit::Color::blackColor());  // a label's own default
    // No tint of their own: they show the one they inherit.
    for (const auto& button : {peer(wall).btnFilter(), peer(wall).closeBtn(), peer(wall).btnSupport()})
      EXPECT_EQ(button->tintColor(), peer(wall).headerView()->tintColor());
    // No value, rather than some default colour: the customization has no wall background, so the
    // view must have none.
    EXPECT_EQ(wall->view()->backgroundColor(), std::nullopt);
  };
  {
    SCOPED_TRACE("first page");
    expectApplied();
  }

  // Something else paints over them; the next page applies them again.
  const auto red = kit::Color::redColor();
  // Red is none of the expected colours, so each of these views fails the second check unless the
  // page applies its colours again.
  peer(wall).headerView()->setBackgroundColor(red);
  peer(wall).headerTitle()->setTextColor(red);
  peer(wall).btnFilter()->setTintColor(red);
  wall->view()->setBackgroundColor(red);
  screen.scrollToBottom(peer(wall).collectionView());
  // Two requests show that the scroll has asked for the next page while its reply is still held,
  // so the red is in place before that page arrives.
  ASSERT_TRUE(screen.pumpUntil([&] { return service().requestsTo(offersPath(pub)).size() >= 2; }));
  nextPage->open();
  // 30 offers from the first page and 3 from the second make an offset of 33, so this waits until
  // the second page has been counted in.
  ASSERT_TRUE(screen.pumpUntil([&] { return peer(wall).offset() == 33 && !peer(wall).loadingOffers(); }))
      << peer(wall).offset() << " " << peer(wall).loadingOffers() << " " << service().requestsTo(offersPath(pub)).size();
  screen.pump();
  {
    SCOPED_TRACE("after the second page");
    expectApplied();
  }
}

// --- the header and the panels ----------------------------------------------------------

// The view the finger at `point` of the wall's view lands on lies in `part`.
bool landsIn(const std::shared_ptr<kit::View>& wallView, kit::Point point, const std::shared_ptr<kit::View>& part) {
  // The hit test returns the view under the finger, often a label or button within the part, so
  // the walk goes up through its superviews. A point that hits nothing gives false.
  for (auto at = wallView->hitTest(point); at; at = at->superview())
    if (at == part) return true;
  return false;
}

TEST_F(OfferWallUseTest, TheHeaderMeetsTheListAndThePanelsWithNoStripBetween) {
  for (auto idiom : {kit::UserInterfaceIdiom::Phone, kit::UserInterfaceIdiom::Pad}) {
    const bool pad = idiom == kit::UserInterfaceIdiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    tavrin::testing::ScreenHelper screen;
    auto wall = present(screen, pad ? "pubstrippad" : "pubstripphone", idiom);
    ASSERT_TRUE(wall && screen.pumpUntil([&] { return settled(wall); })) << screen.dump();
    screen.pump();
    auto own = wall->view();
    auto header = peer(wall).headerView();
    auto list = peer(wall).collectionView();
    // The header's lower edge is the reference for all that follows: 80 points, with the list
    // starting at that same value.
    const double bottom = header->frame().maxY();
    EXPECT_EQ(bottom, 80);
    EXPECT_EQ(header->frame().width(), own->bounds().size.width);
    EXPECT_EQ(list->frame().minY(), bottom);
    // The points at 79 and 81 lie one on each side of the edge. Even if the frames agree, another
    // view lying over either one would be caught.
    EXPECT_TRUE(landsIn(own, {20, bottom - 1}, header));
    EXPECT_TRUE(landsIn(own, {20, bottom + 1}, list));
    if (pad) continue;  // the pad shows its screens in popovers

    ASSERT_TRUE(screen.tapOutlet("btnSupport")) << screen.dump();
    // Kept in a variable so that the wait below can watch this view leave the wall after the panel
    // closes.
    auto panel = peer(wall).supportVC()->view();
    screen.pump();
    EXPECT_EQ(panel->frame().minY(), bottom);
    EXPECT_TRUE(landsIn(own, {20, bottom - 1}, header));
    EXPECT_TRUE(landsIn(own, {20, bottom + 1}, panel)) << "the wall shows between header and panel";
    // The same button closes the panel. The test waits until the view is out of the wall, or the
    // support panel could still be under the finger when the filters are checked.
    ASSERT_TRUE(screen.tapOutlet("btnSupport"));
    ASSERT_TRUE(screen.pumpUntil([&] { return !panel->superview(); }));

    ASSERT_TRUE(screen.tapOutlet("btnFilter")) << screen.dump();
    auto filters = peer(wall).filterVC()->view();
    screen.pump();
    EXPECT_TRUE(landsIn(own, {20, bottom - 1}, header));
    EXPECT_TRUE(landsIn(own, {20, bottom + 1}, filters));
  }
}

// --- the filters screen inside the wall ----------------------------------------------------

bool tapRow(tavrin::testing::ScreenHelper& screen, const tavrin::TNFiltersViewController& filters, IndexPath path) {
  auto list = filters.collectionView();
  // A row outside the visible part may have no cell, so it is scrolled into view without animation
  // and the screen is pumped before the cell is asked for.
  list->scrollToItemAtIndexPath(path, kit::CollectionViewScrollPosition::None, false);
  screen.pump();
  auto cell = list->cellForItemAtIndexPath(path);
  // No cell gives false, so the caller's assertion fails instead of a null view being tapped.
  return cell && screen.tap(cell);
}

TEST_F(OfferWallUseTest, SaveThroughTheFiltersOwnRowsAsksForTheChosenOffers) {
  // A service category that shares the name of a fixed row.
  service().script("GET", "", kCategoriesPath,
                   {.status = 200, .body = R"([{"id": 1, "name": "Games"}, {"id": 7, "name": "Featured"}])"});
  struct Case {
    const char* name;
    long row;  // All Categories, Featured, Games, then the service's Featured
    // An empty optional means that the request must not carry the parameter at all, which differs
    // from sending it empty.
    std::optional<std::string> categoryId;
    std::optional<std::string> featured;
  };
  // Two rows read "Featured" but ask for different things: row 3 sends category_id 7 and no
  // featured_only, row 1 sends featured_only 1 and no category_id. A screen that went by name
  // would mix them up.
  const std::vector<Case> cases = {
      {"the service's Featured", 3, "7", std::nullopt},
      {"the fixed Featured", 1, std::nullopt, "1"},
      {"Games", 2, "1", std::nullopt},
  };
  // The counter runs on across both idioms, so the six walls have six different ids and none sees
  // another's requests.
  int n = 0;
  for (auto idiom : {kit::UserInterfaceIdiom::Phone, kit::UserInterfaceIdiom::Pad}) {
    const bool pad = idiom == kit::UserInterfaceIdiom::Pad;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(pad ? "pad, " : "phone, ") + c.name);
      const std::string pub = "pubfiltersuse" + std::to_string(n++);
      tavrin::testing::ScreenHelper screen;
      auto wall = present(screen, pub, idiom);
      ASSERT_TRUE(wall && screen.pumpUntil([&] { return settled(wall); })) << screen.dump();
      ASSERT_TRUE(screen.tapOutlet("btnFilter")) << screen.dump();
      auto filters = peer(wall).filterVC();
      ASSERT_TRUE(filters);
      if (pad) {
        ASSERT_TRUE(screen.pumpUntil([&] { return filters->loadedInPopover(); }));
        EXPECT_EQ(wall->presentedViewController(), filters);
      } else {
        EXPECT_EQ(filters->parentViewController(), wall);
      }
      // Four rows are the two fixed ones and the service's two. Tapping before the service's rows
      // are in could miss the row or choose another.
      ASSERT_TRUE(screen.pumpUntil([&] { return filters->collectionView()->numberOfItemsInSection(1) == 4; }))
          << screen.dump();
      ASSERT_TRUE(tapRow(screen, *filters, IndexPath::forItem(2, 0))) << screen.dump();  // Payout: High to Low
      ASSERT_TRUE(tapRow(screen, *filters, IndexPath::forItem(c.row, 1))) << screen.dump();
      // Earlier loads have already sent requests to this path. Their number is also the index of
      // the first request after Save, so with two sent the test reads request 2.
      const size_t sent = service().requestsTo(offersPath(pub)).size();
      ASSERT_TRUE(screen.tap(filters->saveButton())) << screen.dump();

      ASSERT_TRUE(screen.pumpUntil([&] { return service().requestsTo(offersPath(pub)).size() > sent; }));
      const auto request = service().requestsTo(offersPath(pub))[sent];
      // A new filter starts the list again from the beginning instead of going on from the old
      // offset.
      EXPECT_EQ(param(request, "offset"), "0");
      EXPECT_EQ(param(request, "sort_by"), "payout");
      EXPECT_EQ(param(request, "category_id"), c.categoryId);
      EXPECT_EQ(param(request, "featured_only"), c.featured);
      // The screen goes, and the wall's header is as before.
      if (pad) {
        ASSERT_TRUE(screen.pumpUntil([&] { return !wall->presentedViewController(); }));
        EXPECT_FALSE(filters->loadedInPopover());
      } else {
        // viewIfLoaded reads the view without loading a new one, and the wait allows the panel
        // time to slide out.
        ASSERT_TRUE(screen.pumpUntil([&] { return !filters->viewIfLoaded()->superview(); }));
        EXPECT_FALSE(filters->parentViewController());
      }
      EXPECT_FALSE(peer(wall).closeBtn()->isHidden());
      // The open panel changes the header, so the title and the close button show that both were
      // put back.
      EXPECT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");
      // (The data set has no offers of category 7: the list may stay empty.)
      ASSERT_TRUE(screen.pumpUntil([&] { return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys(); }));

      // The next screen opens on the saved choice.
      ASSERT_TRUE(screen.tapOutlet("btnFilter")) << screen.dump();
      auto again = peer(wall).filterVC();
      // Each opening makes a new screen, so the choice read below must have come from the wall and
      // not from the old screen's own fields.
      ASSERT_NE(again, filters);
      // Asking for the view makes sure that the screen is loaded before its indexes are read.
      again->view();
      EXPECT_EQ(peer(*again).sortKeyIndex(), 2);
      EXPECT_EQ(peer(*again).categoryKeyIndex(), c.row);
    }
  }
}

// --- the support area inside the wall ----------------------------------------------------

std::shared_ptr<kit::View> rowShowing(tavrin::testing::ScreenHelper& screen, const std::string& text) {
  // Goes up from the text to the cell that holds it, since the tap is meant for the row. Text
  // outside any cell returns its own view, and text not found returns null.
  auto view = screen.findByText(text);
  for (auto at = view; at; at = at->superview())
    if (std::dynamic_pointer_cast<kit::CollectionViewCell>(at)) return at;
  return view;
}

TEST_F(OfferWallUseTest, TheSupportAreaWorksInsideThePhonePanelAndThePadPopover) {
  for (auto idiom : {kit::UserInterfaceIdiom::Phone, kit::UserInterfaceIdiom::Pad}) {
    const bool pad = idiom == kit::UserInterfaceIdiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    const std::string pub = pad ? "pubsupportpad" : "pubsupportphone";
    // The screen helper is made anew for each idiom, so the pad run does not start with the
    // phone's wall still on it.
    tavrin::testing::ScreenHelper screen;
    auto wall = present(screen, pub, idiom);
    ASSERT_TRUE(wall && screen.pumpUntil([&] { return settled(wall); })) << screen.dump();
    ASSERT_TRUE(screen.tapOutlet("btnSupport")) << screen.dump();
    auto support = peer(wall).supportVC();
    ASSERT_TRUE(support);
    if (pad) {
      ASSERT_TRUE(screen.pumpUntil([&] { return support->loadedInPopover(); }));
      EXPECT_EQ(wall->presentedViewController(), support);
    } else {
      EXPECT_EQ(support->parentViewController(), wall);
      EXPECT_EQ(peer(wall).headerTitle()->text(), "Support");
    }

    // A question opens its answer.
    auto faq = support->faqViewController();
    // The test uses the second question, so there must be at least two.
    ASSERT_GT(faq->faqs().size(), 1u);
    const std::string question = faq->faqs()[1].value("question", "");
    const std::string answer = faq->faqs()[1].value("answer", "");
    // Before the tap the answer may be missing or present but hidden; both count as closed.
    ASSERT_FALSE(screen.findByText(answer) && !screen.findByText(answer)->isHidden());
    ASSERT_TRUE(screen.tap(rowShowing(screen, question))) << screen.dump();
    screen.pump();
    EXPECT_TRUE(screen.findByText(answer)) << screen.dump();

    // The history, then the ticket form from an incomplete offer's row.
    ASSERT_TRUE(kit::tapSegment(support->segmentedControl(), 1));
    auto history = support->historyViewController();
    // Its request may not have started yet: wait for the rows themselves.
    std::shared_ptr<tavrin::TNIncompleteTransactionCollectionViewCell> row;
    // Besides answering whether such a row is there, this stores it in `row` for the steps below.
    // Rows whose button is missing or hidden are passed over, as the ticket form could not be
    // opened from them.
    const auto incompleteRow = [&] {
      for (const auto& cell : history->collectionView()->visibleCells()) {
        auto incomplete = std::dynamic_pointer_cast<tavrin::TNIncompleteTransactionCollectionViewCell>(cell);
        if (incomplete && incomplete->btnMissingPoints() && !incomplete->btnMissingPoints()->isHidden()) {
          row = incomplete;
          return true;
        }
      }
      return false;
    };
    // Loading is tested first, so no row is stored while the request is running, when the cells
    // could still be replaced. The row itself is needed too, because "not loading" also holds
    // before the request starts.
    ASSERT_TRUE(screen.pumpUntil([&] { return !history->isLoading() && incompleteRow(); })) << screen.dump();
    EXPECT_TRUE(screen.findByText("Castle Builder")) << screen.dump();
    ASSERT_TRUE(row) << screen.dump();
    // Read before the tap, since the ticket sent later must name this same offer.
    const std::string offerName = row->transaction()->offerName().value_or("");
    ASSERT_TRUE(screen.tap(row->btnMissingPoints())) << screen.dump();
    screen.pump();
    auto form = support->emailViewController();
    // The form takes the place of the history inside the support area: one is shown and the other
    // hidden, and closing the alert at the end must swap them back.
    ASSERT_FALSE(form->view()->isHidden());
    EXPECT_TRUE(history->view()->isHidden());
    // Name, address and comment are all filled in before the send button is tapped, so the message
    // goes out as a complete ticket.
    ASSERT_TRUE(kit::typeText(form->enterInfoView()->nameTextField(), "Ann Lee"));
    ASSERT_TRUE(kit::typeText(form->enterInfoView()->emailTextField(), "ann@example.com"));
    ASSERT_TRUE(kit::typeText(form->enterCommentView()->commentInputField(), "Installed and opened twice."));
    ASSERT_TRUE(screen.tap(form->sendButtonView()->sendBtn())) << screen.dump();
    ASSERT_TRUE(screen.pumpUntil([&] {
      auto alert = screen.presentedAlert();
      return alert && alert->title() == "Message Sent";
    })) << screen.dump();
    const auto tickets = service().requestsTo(ticketsPath(pub));
    // Exactly one ticket: a single tap on send must not post twice.
    ASSERT_EQ(tickets.size(), 1u);
    // With false as the last argument the parser throws nothing on bad JSON and returns a
    // discarded value, which then fails the is_object check.
    const auto body = nlohmann::json::parse(tickets.front().body, nullptr, false);
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(body.value("name", ""), "Ann Lee");
    EXPECT_EQ(body.value("offer_name", ""), offerName);
    // The swap back to the history is checked only after the alert is answered, as that tap is
    // what leads out of the form.
    ASSERT_TRUE(screen.tapAlertAction("Ok"));
    EXPECT_FALSE(history->view()->isHidden());
    EXPECT_TRUE(form->view()->isHidden());
  }
}

}  // namespace
