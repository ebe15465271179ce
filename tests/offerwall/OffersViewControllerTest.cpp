// The offer wall driven through kit against the stand-in service.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/offerwall/TNOfferDateCompletedView.h"
#include "TavrinMedia/offerwall/TNOfferTimeCompletedView.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "tests/offerwall/WallTestSupport.h"
#include "tests/support/ScreenHelper.h"

namespace {

using namespace tavrin::testing;  // paths, bodies, peers

using tavrin::TNOffersViewController;
using tavrin::TavrinRestAPI;
using namespace std::chrono_literals;

// A publisher of its own, so late requests of an earlier test's wall stay apart.
const std::string kFailingPub = "pub404";
// The publisher segment is written out by hand and has to match kFailingPub:
// FailedDetailsLoadNothingElse picks out requests by that name and compares each path with this
// string.
const std::string kFailingDetailsPath = "/adwall/api/v1.1/publisher/pub404/profile/wall1/details.json";

// The offset parameters of the offers requests, in order.
std::vector<std::string> offerOffsets(tavrin::service::StandInService& service, const std::string& pub) {
  // A request without the parameter is entered as "?", so the list keeps one entry per request.
  // Callers rely on that and use its size as the number of offers requests sent so far.
  std::vector<std::string> offsets;
  for (const auto& request : service.requestsTo(offersPath(pub))) {
    auto it = request.params.find("offset");
    offsets.push_back(it == request.params.end() ? "?" : it->second);
  }
  return offsets;
}

// Reads the wall's own list through peer, in list order. An offer without a name becomes "?", so
// it shows up in a comparison instead of being lost.
std::vector<std::string> offerNames(const TNOffersViewController& wall) {
  std::vector<std::string> names;
  for (const auto& offer : peer(wall).offersList()) names.push_back(offer->offerName().value_or("?"));
  return names;
}

// Counts the close calls rather than setting a flag, so a test can tell one call from two as well
// as from none.
class HostDelegate : public tavrin::TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override { ++closes; }
  int closes = 0;
};

// Holds the host delegate that makeWall hands to each wall. gtest builds a new fixture for every
// test and SetUp makes a new delegate, so closes starts at zero each time.
class OffersViewControllerTest : public tavrin::testing::OfferWallTest {
 protected:
  void SetUp() override {
    OfferWallTest::SetUp();
    host_ = std::make_shared<HostDelegate>();
  }

  // Only the publisher varies; the profile and the user are fixed. The service paths contain the
  // publisher, so a pubId of its own gives a test its own scripts and its own request records.
  // Making a wall also rewrites the identity held by the shared client.
  std::shared_ptr<TNOffersViewController> makeWall(const std::string& pubId = "pub1") {
    return TNOffersViewController::newOffersWallForPublisherId(pubId, "wall1", "user1", host_);
  }

  // Presented by the root, as a host shows it; true once both lists settled.
  bool showAndSettle(tavrin::testing::ScreenHelper& screen, const std::shared_ptr<TNOffersViewController>& wall) {
    if (!screen.present(wall)) return false;
    // The two flags could also be down before loading has begun, so an offer in the list is
    // required as proof that a page arrived. A wall whose first page is empty never meets this
    // condition; tests of that kind present the wall themselves and wait for something else.
    return screen.pumpUntil([&] {
      return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys() && !peer(wall).offersList().empty();
    });
  }

  std::shared_ptr<HostDelegate> host_;
};

// The factory writes the same three values in two places, the shared client and the wall. It
// neither loads the view nor sends a request, which lets other tests script replies after making
// the wall.
TEST_F(OffersViewControllerTest, FactoriesWriteTheIdentityAndRequestNothing) {
  auto& api = TavrinRestAPI::sharedInstance();
  auto wall = makeWall();
  EXPECT_EQ(api.pubId(), "pub1");
  EXPECT_EQ(api.adwallId(), "wall1");
  EXPECT_EQ(api.subId1(), "user1");
  EXPECT_EQ(wall->publishID(), "pub1");
  EXPECT_EQ(wall->adwallID(), "wall1");
  EXPECT_EQ(wall->subID(), "user1");
  EXPECT_EQ(wall->delegate(), host_);
  EXPECT_FALSE(wall->isViewLoaded());
  // A request could still be on its way when the factory returns, so the loop runs until the
  // client is idle before the request list is checked. An empty list read at once would prove
  // little.
  ASSERT_TRUE(kit::RunLoop::main().runUntil(tavrin::testing::clientIsIdle, 10s));
  EXPECT_TRUE(service().requests().empty());
}

// The setters are static and need no wall: each writes straight into the shared client, where the
// values are read back.
TEST_F(OffersViewControllerTest, SettersWriteTheSharedClient) {
  auto& api = TavrinRestAPI::sharedInstance();
  struct Case {
    long gender;
    std::optional<std::string> expectedGender;
    long age;
    std::optional<std::string> expectedAge;
  };
  // An index becomes a code: gender 0 gives "m" and 1 gives "f", while an age index gives its
  // value plus one as text, so 4 gives "5". Indexes 2 and 5 lie just past the ends. They follow a
  // case that stored "f" and "5", so expecting nullopt shows that an index out of range clears the
  // old value and does not merely leave it alone.
  for (const Case& c : {Case{0, "m", 0, "1"}, Case{1, "f", 4, "5"}, Case{2, std::nullopt, 5, std::nullopt},
                        Case{-1, std::nullopt, -1, std::nullopt}}) {
    TNOffersViewController::setGender(c.gender);
    TNOffersViewController::setAgeRange(c.age);
    EXPECT_EQ(api.gender(), c.expectedGender) << c.gender;
    EXPECT_EQ(api.ageRange(), c.expectedAge) << c.age;
  }
  // These setters take the text as it is, with no index mapping, and write to the same gender and
  // age range fields as the two above.
  TNOffersViewController::setUGender("x");
  TNOffersViewController::setUAgeRange("18-24");
  TNOffersViewController::setSubid2("s2");
  TNOffersViewController::setSubid3("s3");
  TNOffersViewController::setSubid4(std::nullopt);
  EXPECT_EQ(api.gender(), "x");
  EXPECT_EQ(api.ageRange(), "18-24");
  EXPECT_EQ(api.subId2(), "s2");
  EXPECT_EQ(api.subId3(), "s3");
  EXPECT_EQ(api.subId4(), std::nullopt);
  // The shared client outlives this test, so the values are taken back. subId4 was set to nullopt
  // above and needs no reset.
  TNOffersViewController::setUGender(std::nullopt);
  TNOffersViewController::setUAgeRange(std::nullopt);
  TNOffersViewController::setSubid2(std::nullopt);
  TNOffersViewController::setSubid3(std::nullopt);
}

// Follows one load from the details to the rows: the title, the surveys above the offers, and the
// page request that filling the last offer sets off.
TEST_F(OffersViewControllerTest, LoadTitlesTheHeaderAndListsTheFirstPage) {
  // Three offers and then no more pages, under four surveys of which two show.
  const std::string pub = "pubload";
  // The trailing 1 lets this reply serve a single request. Scripts for one path are used in the
  // order given, so the next script answers each later page with 204.
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Listed", 3)}, 1);
  service().script("GET", "", offersPath(pub), {.status = 204});
  service().script("GET", "", surveysPath(pub), {.status = 200, .body = surveysBody(4)});
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall(pub);
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  EXPECT_EQ(peer(wall).headerTitle()->text(), "Earn Coins");
  auto list = peer(wall).collectionView();
  ASSERT_TRUE(list);
  screen.pump();
  // Two surveys and three offers make five rows. The survey reply succeeded, so no card is added
  // on top.
  ASSERT_EQ(list->numberOfItemsInSection(0), 5);
  const std::vector<std::string> rows = {"Survey 0", "Survey 1", "Listed 0", "Listed 1", "Listed 2"};
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r == 4) screen.scrollToBottom(list);  // below the first screen
    auto cell = list->cellForItemAtIndexPath(kit::IndexPath::forItem(long(r), 0));
    ASSERT_TRUE(cell) << "row " << r;
    // A cell of neither type leaves this empty, and since no expected row is empty the comparison
    // below then fails.
    std::string shown;
    if (auto survey = std::dynamic_pointer_cast<tavrin::TNSurveyCollectionViewCell>(cell))
      shown = survey->nameLabel()->text();
    if (auto offer = std::dynamic_pointer_cast<tavrin::TNOfferUICollectionViewCell>(cell))
      shown = offer->nameLabel()->text();
    EXPECT_EQ(shown, rows[r]) << "row " << r;
  }
  // The last offer's row asked for the next page (204: no more); once it is
  // answered the wall takes taps again.
  ASSERT_TRUE(screen.pumpUntil(tavrin::testing::clientIsIdle));
  screen.pump();
  // The offset counts the offers received, three here, and the 204 reply leaves it where it was.
  EXPECT_EQ(peer(wall).offset(), 3u);
  EXPECT_FALSE(screen.presentedAlert());
  EXPECT_TRUE(wall->view()->isUserInteractionEnabled());
}

// Surveys and offers are requested only after the details have arrived, so a 404 there ends the
// load: one request, no title, no rows. Unlike a failed survey or offers request, it raises no
// alert.
TEST_F(OffersViewControllerTest, FailedDetailsLoadNothingElse) {
  service().script("GET", "", kFailingDetailsPath, {.status = 404});
  kit::LogCapture log;
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall(kFailingPub);
  ASSERT_TRUE(screen.present(wall));
  // The log line is the sign that the failure has been handled. The wait for an idle client after
  // it gives any follow-up request time to be recorded.
  ASSERT_TRUE(screen.pumpUntil([&] { return log.contains("Currency count request failed"); }));
  ASSERT_TRUE(screen.pumpUntil(tavrin::testing::clientIsIdle));
  int details = 0;
  for (const auto& request : service().requests()) {
    // Requests from an earlier test's wall may still come in, so other publishers are skipped.
    // What remains must be the details path, and the count below also rules out a second try.
    if (request.path.find(kFailingPub) == std::string::npos) continue;
    EXPECT_EQ(request.path, kFailingDetailsPath);
    ++details;
  }
  EXPECT_EQ(details, 1);
  EXPECT_EQ(peer(wall).headerTitle()->text(), "");
  EXPECT_FALSE(screen.presentedAlert());
  screen.pump();
  EXPECT_EQ(peer(wall).collectionView()->numberOfItemsInSection(0), 0);
}

// Pins down which row asks for a page: filling the offer before the last must send nothing,
// filling the last one must send a request at once.
TEST_F(OffersViewControllerTest, NextPageIsAskedForWhenTheLastOfferIsFilled) {
  // A failed survey reply asks for no offers, so only scrolling asks for more.
  const std::string pub = "pubpage";
  service().script("GET", "", "/v1/publisher/pubpage/user-profile/4/wall1/user1/surveys.json", {.status = 500});
  kit::LogCapture log;
  // This string hides the helper function of the same name, so inside this test offersPath is the
  // path itself and cannot be called.
  const std::string offersPath = "/adwall/api/publisher/pubpage/profile/wall1/offers.json";
  auto offerRequests = [&] {
    std::vector<std::string> offsets;
    for (const auto& request : service().requestsTo(offersPath)) {
      auto it = request.params.find("offset");
      offsets.push_back(it == request.params.end() ? "?" : it->second);
    }
    return offsets;
  };
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall(pub);
  // Scripting after makeWall is early enough, as nothing is requested before the wall is
  // presented. The page holds 30 offers, with ids from 1 to 30 and names from "Offer 0" to "Offer
  // 29". It serves one request; the second page comes from the service's own data.
  service().script("GET", "", offersPath, {.status = 200, .body = R"({"offers": [)" + [] {
    std::string entries;
    for (int i = 0; i < 30; ++i) {
      if (i) entries += ",";
      entries += R"({"id": )" + std::to_string(i + 1) + R"(, "name": "Offer )" + std::to_string(i) +
                 R"(", "currency_count": 10, "click_url": "https://example.com/)" + std::to_string(i) + R"("})";
    }
    return entries;
  }() + "]}"}, 1);
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  screen.pump();
  // Thirty offers are more than the screen shows, so the last row has not been filled yet and a
  // single request, at offset 0, has been sent.
  ASSERT_EQ(peer(wall).offersList().size(), 30u);
  EXPECT_EQ(peer(wall).offset(), 30u);
  ASSERT_TRUE(peer(wall).moreOffersAvailable());
  EXPECT_EQ(offerRequests(), std::vector<std::string>{"0"});
  EXPECT_FALSE(peer(wall).loadingOffers());
  EXPECT_TRUE(log.contains("surveys request failed"));
  // The alert comes from the survey request's status 500; the offers themselves arrived.
  auto alert = screen.presentedAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "No Connection");
  EXPECT_EQ(alert->message(), " Please check your internet and try again.");

  // Card at row 0 (the failed reply), so offer 28 is row 29 and the last offer row 30.
  auto list = peer(wall).collectionView();
  // The row numbers below hold only with a card on top, and the card needs both of these to be
  // true.
  ASSERT_TRUE(peer(wall).shouldShowMakeProfileCard() && peer(wall).profileSurveysToggle());
  // Calls the wall directly, as the list would when filling a cell. Row 29 is offer 28, one short
  // of the last, so no request may start.
  wall->cellForItemAtIndexPath(*list, kit::IndexPath::forItem(29, 0));
  EXPECT_FALSE(peer(wall).loadingOffers());
  // Scrolling down fills row 30, the last offer. The flag is checked before the loop runs again,
  // so the request has to start while the cell is being filled.
  screen.scrollToBottom(peer(wall).collectionView());
  EXPECT_TRUE(peer(wall).loadingOffers());
  ASSERT_TRUE(screen.pumpUntil([&] { return offerRequests().size() == 2; }));
  // The second request starts at the number of offers already held, 30.
  EXPECT_EQ(offerRequests(), (std::vector<std::string>{"0", "30"}));
  ASSERT_TRUE(screen.pumpUntil([&] { return !peer(wall).loadingOffers(); }));
  EXPECT_GT(peer(wall).offersList().size(), 30u);
}

// Checks what stands above the first offer for each survey reply, with the details' profile survey
// setting on and off.
TEST_F(OffersViewControllerTest, FirstRowsFollowTheSurveyReply) {
  enum class Row { Card, Survey, Offer };
  struct Case {
    const char* name;
    bool profileSurveys;
    int status;
    int surveys;  // entries in the reply
    // The rows from the top down to and including the first offer, so the last entry is an Offer
    // in each case.
    std::vector<Row> firstRows;
  };
  // At most two surveys show, whatever the setting. The card appears only when the setting is on
  // and the reply is an error, 404 or 500; a 200 reply with no surveys leaves the offers at the
  // top with no card.
  const std::vector<Case> cases = {
      {"on, five surveys", true, 200, 5, {Row::Survey, Row::Survey, Row::Offer}},
      {"on, two surveys", true, 200, 2, {Row::Survey, Row::Survey, Row::Offer}},
      {"on, one survey", true, 200, 1, {Row::Survey, Row::Offer}},
      {"on, no surveys", true, 200, 0, {Row::Offer}},
      {"on, not found", true, 404, 0, {Row::Card, Row::Offer}},
      {"on, failed", true, 500, 0, {Row::Card, Row::Offer}},
      {"off, five surveys", false, 200, 5, {Row::Survey, Row::Survey, Row::Offer}},
      {"off, two surveys", false, 200, 2, {Row::Survey, Row::Survey, Row::Offer}},
      {"off, one survey", false, 200, 1, {Row::Survey, Row::Offer}},
      {"off, no surveys", false, 200, 0, {Row::Offer}},
      {"off, not found", false, 404, 0, {Row::Offer}},
      {"off, failed", false, 500, 0, {Row::Offer}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case its own publisher, so replies of the case before stay apart.
    const std::string pub = "pubrows" + std::to_string(n++);
    std::string body = R"({"surveys": [)";
    for (int i = 0; i < c.surveys; ++i) body += (i ? "," : "") + surveyJson(i);
    body += "]}";
    service().script("GET", "", detailsPath(pub), {.status = 200, .body = detailsBody(c.profileSurveys)});
    service().script("GET", "", surveysPath(pub), {.status = c.status, .body = c.status == 200 ? body : ""});
    tavrin::testing::ScreenHelper screen;
    auto wall = makeWall(pub);
    ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
    screen.pump();
    auto list = peer(wall).collectionView();
    // All entries but the final Offer stand above the offers. Two surveys and an offer give 3 - 1
    // = 2, so the list must hold 2 rows more than there are offers.
    const long above = long(c.firstRows.size()) - 1;
    EXPECT_EQ(list->numberOfItemsInSection(0), above + long(peer(wall).offersList().size()));
    // A 404 for the surveys is handled without an alert; only the 500 shows one.
    EXPECT_EQ(bool(screen.presentedAlert()), c.status == 500);
    for (size_t r = 0; r < c.firstRows.size(); ++r) {
      auto cell = list->cellForItemAtIndexPath(kit::IndexPath::forItem(long(r), 0));
      // A failed ASSERT leaves the whole test function, so the cases after it do not run. The
      // EXPECT lines let the loop go on.
      ASSERT_TRUE(cell) << "row " << r;
      switch (c.firstRows[r]) {
        case Row::Card:
          EXPECT_TRUE(std::dynamic_pointer_cast<tavrin::TNSeperateCellCollectionViewCell>(cell)) << "row " << r;
          break;
        case Row::Survey: {
          auto survey = std::dynamic_pointer_cast<tavrin::TNSurveyCollectionViewCell>(cell);
          ASSERT_TRUE(survey) << "row " << r;
          // Surveys start at row 0 and keep the order of the reply, so the row number is also the
          // survey's number.
          EXPECT_EQ(survey->nameLabel()->text(), "Survey " + std::to_string(r));
          EXPECT_EQ(survey->minutesLabel()->text(), "5 minutes survey");
          EXPECT_FALSE(survey->isHidden());
          break;
        }
        case Row::Offer: {
          auto offer = std::dynamic_pointer_cast<tavrin::TNOfferUICollectionViewCell>(cell);
          ASSERT_TRUE(offer) << "row " << r;
          ASSERT_FALSE(peer(wall).offersList().empty());
          // This compares pointers: the cell must show the very object at the head of the wall's
          // list, not just an offer with equal fields.
          EXPECT_EQ(offer->offer(), peer(wall).offersList().front());
          break;
        }
      }
    }
    // Holds for the two cases with the setting on and an error reply; the other cases have no card
    // to look at.
    if (c.firstRows.front() == Row::Card) {
      auto card = std::dynamic_pointer_cast<tavrin::TNSeperateCellCollectionViewCell>(
          list->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0)));
      ASSERT_TRUE(card);
      // The data set's first page carries the special offer, rewarding 500.
      EXPECT_TRUE(peer(wall).isSpecialOfferAvailable());
      EXPECT_EQ(card->creditsBtn()->titleForState(kit::ControlState::Normal), "Earn +500");
    }
  }
}

// Follows a tap on an offer's credit button through to the address the application is asked to
// open.
TEST_F(OffersViewControllerTest, CreditTapOpensTheOfferAddress) {
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall("pubtap");
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  screen.pump();
  const auto& first = peer(wall).offersList().front();
  // The first offer's row depends on how many surveys stand above it, so it is looked for among
  // the visible cells. For a cell of another type the cast gives null and the cell is passed over.
  for (const auto& cell : peer(wall).collectionView()->visibleCells()) {
    auto offerCell = std::dynamic_pointer_cast<tavrin::TNOfferUICollectionViewCell>(cell);
    if (!offerCell || offerCell->offer() != first) continue;
    ASSERT_TRUE(screen.tap(offerCell->creditsBtn())) << screen.dump();
    ASSERT_FALSE(screen.openedURLs().empty());
    EXPECT_EQ(screen.openedURLs().back(), first->clickURL().value_or("?"));
    return;
  }
  // Reached only if no visible cell held the first offer, since a match returns from inside the
  // loop.
  ADD_FAILURE() << "no cell shows the first offer\n" << screen.dump();
}

// When the application becomes active, a wall presented by the root reloads its surveys and
// offers, while a wall that is itself the root does nothing.
TEST_F(OffersViewControllerTest, ActivationRefreshesOnlyTheWallTheRootPresents) {
  for (bool presented : {false, true}) {
    SCOPED_TRACE(presented ? "presented by the root" : "the root itself");
    const std::string pub = presented ? "pubactive1" : "pubactive0";
    // With the details failing, the wall requests no offers by itself, so any offers request seen
    // below was caused by the activation.
    service().script("GET", "", "/adwall/api/v1.1/publisher/" + pub + "/profile/wall1/details.json", {.status = 404});
    const std::string offersPath = "/adwall/api/publisher/" + pub + "/profile/wall1/offers.json";
    kit::LogCapture log;
    tavrin::testing::ScreenHelper screen;
    auto wall = makeWall(pub);
    if (presented) {
      ASSERT_TRUE(screen.present(wall));
    } else {
      screen.showRoot(wall);
    }
    // The activation is posted only once the failed details have been handled, which keeps the two
    // events in a fixed order.
    ASSERT_TRUE(screen.pumpUntil([&] { return log.contains("Currency count request failed"); }));
    kit::Application::shared().postDidBecomeActive();
    if (presented) {
      // The lists fill although the details never arrived, so the refresh does not depend on them.
      // Its first offers request must start from offset 0.
      ASSERT_TRUE(screen.pumpUntil([&] { return !peer(wall).offersList().empty() && !peer(wall).loadingSurveys(); }));
      auto requests = service().requestsTo(offersPath);
      ASSERT_FALSE(requests.empty());
      auto offset = requests.front().params.find("offset");
      ASSERT_NE(offset, requests.front().params.end());
      EXPECT_EQ(offset->second, "0");
    } else {
      // To show that nothing was sent, the client has to come to rest before the requests are
      // looked at.
      ASSERT_TRUE(screen.pumpUntil(tavrin::testing::clientIsIdle));
      EXPECT_TRUE(service().requestsTo(offersPath).empty());
    }
  }
}

// Calls the layout methods directly on a wall that is loaded but not presented, so the test sets
// the width itself.
TEST_F(OffersViewControllerTest, ItemSizesFollowTheWidth) {
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall("pubsize");
  wall->view();  // loads the nib
  auto list = peer(wall).collectionView();
  ASSERT_TRUE(list);
  auto& layout = *list->collectionViewLayout();
  struct Case {
    double width;
    kit::Size item;
  };
  // Up to a width of 600 an item takes the full width and is 140 high. Above that, two share a row
  // at 150 high: 601 / 2 = 300.5 and 1024 / 2 = 512. The pair 600 and 601 marks the switch.
  for (const Case& c : {Case{320, {320, 140}}, Case{600, {600, 140}}, Case{601, {300.5, 150}},
                        Case{1024, {512, 150}}}) {
    wall->view()->setFrame({{0, 0}, {c.width, 568}});
    auto size = wall->sizeForItemAtIndexPath(*list, layout, kit::IndexPath::forItem(3, 0));
    EXPECT_EQ(size.width, c.item.width) << c.width;
    EXPECT_EQ(size.height, c.item.height) << c.width;
  }
  auto inset = wall->insetForSectionAtIndex(*list, layout, 0);
  EXPECT_EQ(inset.top, 5);
  EXPECT_EQ(inset.left + inset.bottom + inset.right, 0);
  EXPECT_EQ(wall->minimumLineSpacingForSectionAtIndex(*list, layout, 0), 0);
  // The half widths add up to the full width, 300.5 + 300.5 = 601, so any gap or side inset would
  // leave no room for the second item.
  EXPECT_EQ(wall->minimumInteritemSpacingForSectionAtIndex(*list, layout, 0), 0);
  // Gives requests begun by loading the view time to finish before the wall goes away. The result
  // is not checked, as nothing is tested by it.
  screen.pumpUntil([&] { return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys(); });
}

// The wall has to settle first, because its outlets take no taps while a request is pending.
TEST_F(OffersViewControllerTest, CloseButtonTellsTheHost) {
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall();
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  EXPECT_TRUE(screen.tapOutlet("closeBtn")) << screen.dump();
  EXPECT_EQ(host_->closes, 1);
}

// The card is row 0, which may have been scrolled away, so the list goes back to the top before
// its cell is asked for. If row 0 is something else the result is "(no card)", which keeps a
// missing card apart from a card with an empty title.
std::string cardTitle(tavrin::testing::ScreenHelper& screen, const TNOffersViewController& wall) {
  auto list = peer(wall).collectionView();
  screen.scrollTo(list, {0, 0});
  auto card = std::dynamic_pointer_cast<tavrin::TNSeperateCellCollectionViewCell>(
      list->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0)));
  return card ? card->creditsBtn()->titleForState(kit::ControlState::Normal).value_or("") : "(no card)";
}

// The card's title changes once a page reports a special offer, and it must keep that amount when
// a later page has none.
TEST_F(OffersViewControllerTest, CardTitleShowsTheSpecialOfferOnceReported) {
  const std::string pub = "pubcard";
  service().script("GET", "", surveysPath(pub), {.status = 404});
  // No use limit is given because the survey reply may ask for a second page straight away, and
  // that page must be plain too.
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Plain", 30)});
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall(pub);
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  screen.pump();
  EXPECT_FALSE(peer(wall).isSpecialOfferAvailable());
  EXPECT_EQ(cardTitle(screen, *wall), "Create a Survey Profile");

  // The unlimited script above would go on answering, so it has to go before the new pages can be
  // served.
  service().clearScripts();
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Bonus", 30, 2500)}, 1);
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Later", 30)});
  // The first pass receives "Bonus" with a reward of 2500, the second "Later" with no special
  // offer. Both passes expect the same flag, amount and title.
  for (const char* page : {"with the special offer", "without it"}) {
    SCOPED_TRACE(page);
    // One or two pages may have been requested by now, depending on which reply came first, so the
    // wait below counts from the present number.
    const size_t sent = offerOffsets(service(), pub).size();
    screen.scrollToBottom(peer(wall).collectionView());
    ASSERT_TRUE(screen.pumpUntil([&] { return offerOffsets(service(), pub).size() == sent + 1 && !peer(wall).loadingOffers(); }));
    EXPECT_TRUE(peer(wall).isSpecialOfferAvailable());
    EXPECT_EQ(peer(wall).specialOfferCurrencyCount(), 2500);
    EXPECT_EQ(cardTitle(screen, *wall), "Earn +2500");  // no grouping
  }
}

// A survey reply other than a failed one asks for a page of offers itself. Holding that reply
// until the first page is in makes its request easy to tell from the first.
TEST_F(OffersViewControllerTest, SurveyReplyAfterTheFirstPageAsksForTheNextAtOnce) {
  struct Case {
    const char* name;
    int surveyStatus;
    int surveys;
    bool lastPage;  // the first page says that no more follow
    std::vector<std::string> offsets;
  };
  // After 30 offers the survey reply asks from offset 30. After a 204 first page there are no
  // offers, so it asks from 0 again, even though the wall has noted that no more follow. With
  // status 500 it asks for nothing, and only the first request remains.
  const std::vector<Case> cases = {
      {"two surveys", 200, 2, false, {"0", "30"}},
      {"no surveys", 200, 0, false, {"0", "30"}},
      {"not found", 404, 0, false, {"0", "30"}},
      {"not found after a last page", 404, 0, true, {"0", "0"}},
      {"two surveys after a last page", 200, 2, true, {"0", "0"}},
      {"failed", 500, 0, false, {"0"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pub = "pubafter" + std::to_string(n++);
    // The survey reply is held, so the first page comes first.
    auto surveysHeld = std::make_shared<tavrin::service::ReplyGate>();
    service().script("GET", "", surveysPath(pub),
                     {.status = c.surveyStatus, .body = c.surveyStatus == 200 ? surveysBody(c.surveys) : "",
                      .gate = surveysHeld});
    if (c.lastPage) {
      service().script("GET", "", offersPath(pub), {.status = 204}, 1);
    } else {
      // More than the screen shows: filling the visible cells asks for no page.
      service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("First", 30)}, 1);
    }
    // Answers each page after the first, so that no further offers arrive and the number of
    // requests stays fixed.
    service().script("GET", "", offersPath(pub), {.status = 204});
    tavrin::testing::ScreenHelper screen;
    auto wall = makeWall(pub);
    ASSERT_TRUE(screen.present(wall));
    ASSERT_TRUE(screen.pumpUntil([&] { return offerOffsets(service(), pub).size() == 1 && !peer(wall).loadingOffers(); }));
    // Confirms the order the case depends on: the first page is in and the survey reply is still
    // held at its gate.
    ASSERT_TRUE(peer(wall).loadingSurveys()) << "the survey reply came first";
    EXPECT_EQ(peer(wall).moreOffersAvailable(), !c.lastPage);
    surveysHeld->open();
    // In the failed case the number of offers requests is already right before the gate opens, so
    // there the wait depends on loadingSurveys going down.
    ASSERT_TRUE(screen.pumpUntil([&] {
      return !peer(wall).loadingSurveys() && !peer(wall).loadingOffers() && offerOffsets(service(), pub).size() == c.offsets.size();
    })) << peer(wall).loadingSurveys() << peer(wall).loadingOffers() << offerOffsets(service(), pub).size();
    // The count was right a moment ago, but one more request could still follow. The offsets are
    // therefore compared only when the client is idle.
    ASSERT_TRUE(screen.pumpUntil(tavrin::testing::clientIsIdle));
    EXPECT_EQ(offerOffsets(service(), pub), c.offsets);
  }
}

// Surveys and offers fail with different log lines but the same alert, and once it is dismissed
// the wall must take taps again.
TEST_F(OffersViewControllerTest, EachFailureLogsItsLineAndAlerts) {
  using Fault = tavrin::service::ScriptedReply::Fault;
  struct Case {
    const char* name;
    // A pointer to the path helper, because the publisher's name is not known until the loop makes
    // it.
    std::string (*path)(const std::string&);
    tavrin::service::ScriptedReply reply;
    const char* line;
  };
  int n = 0;
  // An offers reply of any status is a page (an error page is an empty one);
  // only a reply that breaks off fails.
  for (const Case& c : {Case{"surveys", surveysPath, {.status = 500}, "surveys request failed"},
                        Case{"offers", offersPath, {.fault = Fault::CutShortBody}, "offers request failed"}}) {
    SCOPED_TRACE(c.name);
    const std::string pub = "pubfail" + std::to_string(n++);
    service().script("GET", "", c.path(pub), c.reply);
    kit::LogCapture log;
    tavrin::testing::ScreenHelper screen;
    auto wall = makeWall(pub);
    ASSERT_TRUE(screen.present(wall));
    // The failure is logged, the flags go down and the alert comes up, in no assumed order, so all
    // of these are awaited together. If the wait runs out, the streamed values show which one was
    // missing.
    ASSERT_TRUE(screen.pumpUntil([&] {
      return log.contains(c.line) && !peer(wall).loadingOffers() && !peer(wall).loadingSurveys() && screen.presentedAlert();
    })) << log.contains(c.line) << peer(wall).loadingOffers() << peer(wall).loadingSurveys() << bool(screen.presentedAlert());
    auto alert = screen.presentedAlert();
    EXPECT_EQ(alert->title(), "No Connection");
    EXPECT_EQ(alert->message(), " Please check your internet and try again.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions().front()->title(), "Ok");
    EXPECT_EQ(alert->actions().front()->style(), kit::AlertActionStyle::Default);
    EXPECT_TRUE(screen.tapAlertAction("Ok"));
    EXPECT_TRUE(wall->view()->isUserInteractionEnabled());
  }
}

// While a request is pending the wall animates its indicator and turns off interaction on its
// whole view, so even the close button does nothing.
TEST_F(OffersViewControllerTest, TapsDoNothingWhileARequestIsPending) {
  const std::string pub = "pubbusy";
  auto offersHeld = std::make_shared<tavrin::service::ReplyGate>();
  service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Slow", 3), .gate = offersHeld}, 1);
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall(pub);
  ASSERT_TRUE(screen.present(wall));
  // The offers request starts only after the details reply, so the test waits for it to begin. The
  // gate then keeps it pending for the checks below.
  ASSERT_TRUE(screen.pumpUntil([&] { return peer(wall).loadingOffers(); }));
  EXPECT_TRUE(peer(wall).activityIndicator()->isAnimating());
  EXPECT_FALSE(wall->view()->isUserInteractionEnabled());
  for (const char* outlet : {"closeBtn", "btnFilter", "btnSupport"}) EXPECT_FALSE(screen.tapOutlet(outlet)) << outlet;
  EXPECT_EQ(host_->closes, 0);
  // The refused taps must not have created the filter or support screens either.
  EXPECT_FALSE(peer(wall).filterVC());
  EXPECT_FALSE(peer(wall).supportVC());
  offersHeld->open();
  ASSERT_TRUE(screen.pumpUntil([&] { return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys(); }));
  EXPECT_FALSE(peer(wall).activityIndicator()->isAnimating());
  // The same tap now succeeds, which shows that the earlier refusals came from the pending request
  // and not from the button.
  EXPECT_TRUE(screen.tapOutlet("closeBtn"));
  EXPECT_EQ(host_->closes, 1);
}

// Without a customization the wall keeps the colours of its nib; with one, each colour goes to its
// own part of the wall.
TEST_F(OffersViewControllerTest, ColoursApplyOnlyWithACustomization) {
  using tavrin::colorFromHex;
  struct Case {
    const char* name;
    std::string customization;  // empty: the details carry none
    bool backgroundImage;
  };
  // The braces are left out so that the last case can add the background image to the same object.
  const std::string colours =
      R"("header_background_color": "#112233", "header_text_color": "#445566",)"
      R"( "header_menu_icon_color_static": "#778899", "offerwall_background_color": "#ABCDEF",)"
      R"( "offer_cards_offer_name_text": "#123456")";
  // The image takes precedence: it becomes the list's background view, and the wall's background
  // colour stays as the nib set it, although the details give "#ABCDEF".
  const std::vector<Case> cases = {
      {"none", "", false},
      {"colours", "{" + colours + "}", false},
      {"colours and a background image",
       "{" + colours + R"(, "offerwall_background_image": "https://api.tavrinmedia.com/media/wall-background.png"})",
       true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pub = "pubcolour" + std::to_string(n++);
    service().script("GET", "", detailsPath(pub), {.status = 200, .body = detailsBody(true, c.customization)});
    tavrin::testing::ScreenHelper screen;
    auto wall = makeWall(pub);
    auto view = wall->view();  // the nib's colours, before any reply
    const auto headerBG = peer(wall).headerView()->backgroundColor();
    const auto titleColour = peer(wall).headerTitle()->textColor();
    const auto tint = peer(wall).btnFilter()->tintColor();
    const auto wallBG = view->backgroundColor();
    ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
    screen.pump();
    ASSERT_TRUE(peer(wall).profile());
    const bool applied = !c.customization.empty();
    EXPECT_EQ(bool(peer(wall).profile()->colorCustomization()), applied);
    EXPECT_EQ(peer(wall).headerView()->backgroundColor(), applied ? colorFromHex("#112233") : headerBG);
    EXPECT_EQ(peer(wall).headerTitle()->textColor(), applied ? *colorFromHex("#445566") : titleColour);
    // Without a customization all three buttons are compared with the tint read from btnFilter, so
    // they must also share one tint in the nib.
    for (const auto& button : {peer(wall).btnFilter(), peer(wall).closeBtn(), peer(wall).btnSupport()})
      EXPECT_EQ(button->tintColor(), applied ? *colorFromHex("#778899") : tint);
    EXPECT_EQ(bool(peer(wall).collectionView()->backgroundView()), c.backgroundImage);
    EXPECT_EQ(view->backgroundColor(), applied && !c.backgroundImage ? colorFromHex("#ABCDEF") : wallBG);
  }
}

// Resets the wall twice while replies are pending. The first reset's replies arrive first and must
// be dropped whole; then the second reset's replies fill the wall.
TEST_F(OffersViewControllerTest, RepliesOfAnEarlierGenerationChangeNothing) {
  using tavrin::service::ScriptedReply;
  using Fault = ScriptedReply::Fault;
  struct Case {
    const char* name;
    ScriptedReply staleOffers;
    ScriptedReply staleSurveys;
  };
  // Each stale reply would leave a trace if it were applied: offers and a reward of 2500, surveys,
  // an end to the paging, or a log line and an alert.
  const std::vector<Case> cases = {
      {"successes", {.status = 200, .body = offersBody("Stale", 5, 2500)}, {.status = 200, .body = surveysBody(2)}},
      {"a last page and not found", {.status = 204}, {.status = 404}},
      {"failures", {.fault = Fault::CutShortBody}, {.status = 500}},
      {"an error page and a survey reply cut short", {.status = 500}, {.fault = Fault::CutShortBody}},
      {"a failed page and surveys", {.fault = Fault::CutShortBody}, {.status = 200, .body = surveysBody(1)}},
      {"a page and a failed survey request", {.status = 200, .body = offersBody("Stale", 2)}, {.status = 500}},
  };
  int n = 0;
  // Taken by value because the gates are set on the replies below, while the table itself is
  // const.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pub = "pubstale" + std::to_string(n++);
    service().script("GET", "", surveysPath(pub), {.status = 404});
    service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("First", 3)});
    kit::LogCapture log;
    tavrin::testing::ScreenHelper screen;
    auto wall = makeWall(pub);
    ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
    screen.pump();
    // unchanged() expects these same values after the resets, so they are made sure of before the
    // resets begin.
    ASSERT_TRUE(peer(wall).moreOffersAvailable());
    ASSERT_FALSE(peer(wall).isSpecialOfferAvailable());
    ASSERT_TRUE(peer(wall).shouldShowMakeProfileCard());

    // Each reset's replies are held at a gate of their own until the test opens it.
    service().clearScripts();
    auto staleGate = std::make_shared<tavrin::service::ReplyGate>();
    auto freshGate = std::make_shared<tavrin::service::ReplyGate>();
    // Both stale replies share a gate, so opening it once releases the pair.
    c.staleOffers.gate = staleGate;
    c.staleSurveys.gate = staleGate;
    // The order of the scripts matters. Each of the first four serves one request, so the first
    // reset takes the stale pair and the second the fresh pair. The final 204 answers any page
    // asked for afterwards.
    service().script("GET", "", offersPath(pub), c.staleOffers, 1);
    service().script("GET", "", surveysPath(pub), c.staleSurveys, 1);
    service().script("GET", "", offersPath(pub), {.status = 200, .body = offersBody("Fresh", 2), .gate = freshGate}, 1);
    service().script("GET", "", surveysPath(pub), {.status = 404, .gate = freshGate}, 1);
    service().script("GET", "", offersPath(pub), {.status = 204});
    // Loading the wall has already sent requests to both paths, so the counts below start from
    // here.
    const size_t offersSent = service().requestsTo(offersPath(pub)).size();
    const size_t surveysSent = service().requestsTo(surveysPath(pub)).size();
    auto received = [&](size_t more) {
      return service().requestsTo(offersPath(pub)).size() == offersSent + more &&
             service().requestsTo(surveysPath(pub)).size() == surveysSent + more;
    };
    const auto droppedBefore = peer(wall).repliesDropped();
    wall->refreshSurveysAndOffers();
    // Its requests take the first scripts before the second reset sends its own.
    ASSERT_TRUE(screen.pumpUntil([&] { return received(1); }));
    ASSERT_TRUE(peer(wall).loadingOffers() && peer(wall).loadingSurveys());
    wall->refreshSurveysAndOffers();  // sends its own requests, though the first reset's are pending
    ASSERT_TRUE(screen.pumpUntil([&] { return received(2); }));

    // The state a reset leaves until its replies come: empty lists, offset 0, paging open, both
    // flags up and only the card in the list. It is checked before and after the stale replies
    // arrive, so the two checks must agree. A failed ASSERT in here leaves only the lambda.
    auto unchanged = [&] {
      EXPECT_TRUE(peer(wall).offersList().empty());
      ASSERT_TRUE(peer(wall).surveyList());
      EXPECT_TRUE(peer(wall).surveyList()->empty());
      EXPECT_EQ(peer(wall).offset(), 0u);
      EXPECT_TRUE(peer(wall).moreOffersAvailable());
      EXPECT_FALSE(peer(wall).isSpecialOfferAvailable());
      EXPECT_EQ(peer(wall).specialOfferCurrencyCount(), 0);
      EXPECT_TRUE(peer(wall).shouldShowMakeProfileCard());
      EXPECT_TRUE(peer(wall).loadingOffers());
      EXPECT_TRUE(peer(wall).loadingSurveys());
      EXPECT_TRUE(peer(wall).activityIndicator()->isAnimating());
      EXPECT_FALSE(wall->view()->isUserInteractionEnabled());
      EXPECT_FALSE(screen.presentedAlert());
      EXPECT_EQ(wall->numberOfItemsInSection(*peer(wall).collectionView(), 0), 1);  // the card only
    };
    unchanged();
    // The first reset's two replies arrive, and the wall drops them.
    staleGate->open();
    // Dropped replies change nothing that shows, so the counter is the only sign that they have
    // arrived. Two are expected, one for the offers and one for the surveys.
    ASSERT_TRUE(screen.pumpUntil([&] { return peer(wall).repliesDropped() == droppedBefore + 2; }))
        << peer(wall).repliesDropped() - droppedBefore;
    screen.pump();
    unchanged();
    // A dropped reply is not reported either, even where it is a failure.
    EXPECT_FALSE(log.contains("offers request failed"));
    EXPECT_FALSE(log.contains("surveys request failed"));

    freshGate->open();
    ASSERT_TRUE(screen.pumpUntil([&] { return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys(); }));
    screen.pump();
    // Only the second reset's page is listed, and the offset of 2 counts its offers alone. With
    // the card on top, the list has 1 + 2 = 3 rows.
    EXPECT_EQ(offerNames(*wall), (std::vector<std::string>{"Fresh 0", "Fresh 1"}));
    EXPECT_EQ(peer(wall).offset(), 2u);
    EXPECT_FALSE(peer(wall).isSpecialOfferAvailable());
    EXPECT_FALSE(peer(wall).activityIndicator()->isAnimating());
    EXPECT_TRUE(wall->view()->isUserInteractionEnabled());
    EXPECT_FALSE(screen.presentedAlert());
    EXPECT_EQ(wall->numberOfItemsInSection(*peer(wall).collectionView(), 0), 3);
  }
}

// The card's centring constraint and the two form rows, as their nibs ship,
// at the narrowest and the widest width.
TEST_F(OffersViewControllerTest, SmallNibsStayTidyAt320And1024) {
  const auto& bundle = kit::Bundle::bundleForClass();
  // Touching edges count as inside, so a view that fills its container exactly passes.
  auto within = [](const kit::Rect& inner, const kit::Rect& outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
  };
  for (double width : {320.0, 1024.0}) {
    SCOPED_TRACE(width);
    // A new card is made for each width, so nothing adjusted at 320 carries over to 1024.
    auto card = kit::Nib::nibWithNibName("TNSeperateCellCollectionViewCell", bundle)
                    ->instantiateFirstAs<tavrin::TNSeperateCellCollectionViewCell>();
    ASSERT_TRUE(card);
    auto centre = card->centerConst();
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->firstItem(), card->creditsBtn());
    EXPECT_EQ(centre->firstAttribute(), kit::LayoutAttribute::CenterX);
    EXPECT_EQ(centre->secondItem(), card->containerView());
    card->setFrame({{0, 0}, {width, 140}});
    // The title and frame are set before adjustSize, and the frames are read only after
    // layoutIfNeeded, which brings them up to date with both.
    card->creditsBtn()->setTitle("Earn +2500", kit::ControlState::Normal);
    card->adjustSize();
    card->layoutIfNeeded();
    // The button and label frames are measured in the container's own coordinates, so its bounds
    // are used and not its frame.
    const auto container = card->containerView()->bounds();
    const auto button = card->creditsBtn()->frame();
    EXPECT_DOUBLE_EQ(button.minX() + button.width() / 2, container.width() / 2);
    EXPECT_TRUE(within(button, container));
    for (const auto& label : {card->lblCreateSurveyProfile(), card->lblUnlockSurvey()}) {
      EXPECT_TRUE(within(label->frame(), container));
      // The labels have to end at or above the button's top edge, so the texts and the button do
      // not overlap.
      EXPECT_LE(label->frame().maxY(), button.minY());
    }

    auto date = kit::Nib::nibWithNibName("TNOfferDateCompletedView", bundle)
                    ->instantiateFirstAs<tavrin::TNOfferDateCompletedView>();
    ASSERT_TRUE(date && date->dateBtn() && date->dateIcon());
    date->setFrame({{0, 0}, {width, 44}});
    date->layoutIfNeeded();
    ASSERT_TRUE(date->dateIcon()->image());
    EXPECT_EQ(date->dateIcon()->image()->name(), "date_field_icon");
    EXPECT_TRUE(within(date->dateBtn()->frame(), date->bounds()));
    EXPECT_TRUE(within(date->dateIcon()->frame(), date->bounds()));
    // The button must end before the icon begins, so the two never overlap, even at 320.
    EXPECT_LE(date->dateBtn()->frame().maxX(), date->dateIcon()->frame().minX());
    // At a width of 320 the icon ends at 308, at 1024 it ends at 1012.
    EXPECT_EQ(date->dateIcon()->frame().maxX(), width - 12);  // the icon keeps to the right edge

    auto choice = kit::Nib::nibWithNibName("TNOfferTimeCompletedView", bundle)
                      ->instantiateFirstAs<tavrin::TNOfferTimeCompletedView>();
    ASSERT_TRUE(choice && choice->yesButton() && choice->noButton() && choice->yesCheckmark() &&
                choice->noCheckmark());
    choice->setFrame({{0, 0}, {width, 44}});
    choice->layoutIfNeeded();
    const auto yes = choice->yesButton()->frame();
    const auto no = choice->noButton()->frame();
    // The buttons split the row with no gap: at 320, yes runs from 0 to 160 and no from 160 to
    // 320.
    EXPECT_EQ(yes.width(), width / 2);
    EXPECT_EQ(no.minX(), yes.maxX());
    EXPECT_EQ(no.maxX(), width);
    EXPECT_TRUE(within(choice->yesCheckmark()->frame(), yes));
    EXPECT_TRUE(within(choice->noCheckmark()->frame(), no));
    // Neither answer is marked until the user chooses one.
    EXPECT_TRUE(choice->yesCheckmark()->isHidden());
    EXPECT_TRUE(choice->noCheckmark()->isHidden());
    // The buttons take the taps, not the marks over them.
    choice->noCheckmark()->setHidden(false);
    // The no mark was shown just before, so choosing yes has to do both things: show its own mark
    // and hide the other.
    choice->onSelectionChange(choice->yesButton().get());
    EXPECT_FALSE(choice->yesCheckmark()->isHidden());
    EXPECT_TRUE(choice->noCheckmark()->isHidden());
  }
}

}  // namespace
