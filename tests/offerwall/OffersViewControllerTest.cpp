// The offer wall driven through kit against the stand-in service.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/FrameworkClasses.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ScreenHelper.h"
#include "tests/support/ServiceFixture.h"

namespace {

using tavrin::TNOffersViewController;
using tavrin::TavrinRestAPI;
using namespace std::chrono_literals;

// A publisher of its own, so late requests of an earlier test's wall stay apart.
const std::string kFailingPub = "pub404";
const std::string kFailingDetailsPath = "/adwall/api/v1.1/publisher/pub404/profile/wall1/details.json";

class HostDelegate : public tavrin::TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override { ++closes; }
  int closes = 0;
};

class OffersViewControllerTest : public tavrin::testing::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    tavrin::testing::useTestHost();
    tavrin::registerFrameworkClasses();
    host_ = std::make_shared<HostDelegate>();
  }
  void TearDown() override {
    // The cells' thumbnails may still be loading; let them end inside the test.
    tavrin::sharedOperationQueue().waitUntilAllOperationsAreFinished();
    ServiceTest::TearDown();
  }

  std::shared_ptr<TNOffersViewController> makeWall(const std::string& pubId = "pub1") {
    return TNOffersViewController::newOffersWallForPublisherId(pubId, "wall1", "user1", host_);
  }

  // Presented by the root, as a host shows it; true once both lists settled.
  bool showAndSettle(tavrin::testing::ScreenHelper& screen, const std::shared_ptr<TNOffersViewController>& wall) {
    if (!screen.present(wall)) return false;
    return screen.pumpUntil([&] {
      return !wall->loadingOffers() && !wall->loadingSurveys() && !wall->offersList().empty();
    });
  }

  std::shared_ptr<HostDelegate> host_;
};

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
  kit::RunLoop::main().runFor(0.1s);
  EXPECT_TRUE(service().requests().empty());
}

TEST_F(OffersViewControllerTest, SettersWriteTheSharedClient) {
  auto& api = TavrinRestAPI::sharedInstance();
  struct Case {
    long gender;
    std::optional<std::string> expectedGender;
    long age;
    std::optional<std::string> expectedAge;
  };
  for (const Case& c : {Case{0, "m", 0, "1"}, Case{1, "f", 4, "5"}, Case{2, std::nullopt, 5, std::nullopt},
                        Case{-1, std::nullopt, -1, std::nullopt}}) {
    TNOffersViewController::setGender(c.gender);
    TNOffersViewController::setAgeRange(c.age);
    EXPECT_EQ(api.gender(), c.expectedGender) << c.gender;
    EXPECT_EQ(api.ageRange(), c.expectedAge) << c.age;
  }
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
  TNOffersViewController::setUGender(std::nullopt);
  TNOffersViewController::setUAgeRange(std::nullopt);
  TNOffersViewController::setSubid2(std::nullopt);
  TNOffersViewController::setSubid3(std::nullopt);
}

TEST_F(OffersViewControllerTest, LoadTitlesTheHeaderAndListsTheFirstPage) {
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall();
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  EXPECT_EQ(wall->headerTitle()->text(), "Earn Coins");
  auto list = wall->collectionView();
  ASSERT_TRUE(list);
  screen.pump();
  long above = wall->surveyList() ? long(wall->surveyList()->size()) : 0;
  if (wall->shouldShowMakeProfileCard() && wall->profileSurveysToggle()) above = 1;
  EXPECT_EQ(list->numberOfItemsInSection(0), above + long(wall->offersList().size()));
  EXPECT_GE(wall->offset(), wall->offersList().size());
  EXPECT_FALSE(screen.presentedAlert());
  EXPECT_TRUE(wall->view()->isUserInteractionEnabled());
}

TEST_F(OffersViewControllerTest, FailedDetailsLoadNothingElse) {
  service().script("GET", "", kFailingDetailsPath, {.status = 404});
  kit::LogCapture log;
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall(kFailingPub);
  ASSERT_TRUE(screen.present(wall));
  ASSERT_TRUE(screen.pumpUntil([&] { return log.contains("Currency count request failed"); }));
  kit::RunLoop::main().runFor(0.2s);
  int details = 0;
  for (const auto& request : service().requests()) {
    if (request.path.find(kFailingPub) == std::string::npos) continue;
    EXPECT_EQ(request.path, kFailingDetailsPath);
    ++details;
  }
  EXPECT_EQ(details, 1);
  EXPECT_EQ(wall->headerTitle()->text(), "");
  EXPECT_FALSE(screen.presentedAlert());
  screen.pump();
  EXPECT_EQ(wall->collectionView()->numberOfItemsInSection(0), 0);
}

TEST_F(OffersViewControllerTest, NextPageIsAskedForWhenTheLastOfferIsFilled) {
  // A failed survey reply asks for no offers, so only scrolling asks for more.
  const std::string pub = "pubpage";
  service().script("GET", "", "/v1/publisher/pubpage/user-profile/4/wall1/user1/surveys.json", {.status = 500});
  kit::LogCapture log;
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
  ASSERT_EQ(wall->offersList().size(), 30u);
  EXPECT_EQ(wall->offset(), 30u);
  ASSERT_TRUE(wall->moreOffersAvailable());
  EXPECT_EQ(offerRequests(), std::vector<std::string>{"0"});
  EXPECT_FALSE(wall->loadingOffers());
  EXPECT_TRUE(log.contains("surveys request failed"));
  auto alert = screen.presentedAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "No Connection");
  EXPECT_EQ(alert->message(), " Please check your internet and try again.");

  screen.scrollToBottom(wall->collectionView());
  EXPECT_TRUE(wall->loadingOffers());
  ASSERT_TRUE(screen.pumpUntil([&] { return offerRequests().size() == 2; }));
  EXPECT_EQ(offerRequests(), (std::vector<std::string>{"0", "30"}));
  ASSERT_TRUE(screen.pumpUntil([&] { return !wall->loadingOffers(); }));
  EXPECT_GT(wall->offersList().size(), 30u);
}

// One survey entry of the service's reply.
std::string surveyJson(int i) {
  return R"({"survey_id": )" + std::to_string(9000 + i) + R"(, "name": "Survey )" + std::to_string(i) +
         R"(", "minutes": 5, "currency_count": 40, "click_url": "https://example.com/s)" + std::to_string(i) + R"("})";
}

TEST_F(OffersViewControllerTest, FirstRowsFollowTheSurveyReply) {
  enum class Row { Card, Survey, Offer };
  struct Case {
    const char* name;
    int status;
    int surveys;  // entries in the reply
    std::vector<Row> firstRows;
  };
  const std::vector<Case> cases = {
      {"five surveys", 200, 5, {Row::Survey, Row::Survey, Row::Offer}},
      {"two surveys", 200, 2, {Row::Survey, Row::Survey, Row::Offer}},
      {"one survey", 200, 1, {Row::Survey, Row::Offer}},
      {"no surveys", 200, 0, {Row::Offer}},
      {"not found", 404, 0, {Row::Card, Row::Offer}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case its own publisher, so replies of the case before stay apart.
    const std::string pub = "pubrows" + std::to_string(n++);
    std::string body = R"({"surveys": [)";
    for (int i = 0; i < c.surveys; ++i) body += (i ? "," : "") + surveyJson(i);
    body += "]}";
    service().script("GET", "", "/v1/publisher/" + pub + "/user-profile/4/wall1/user1/surveys.json",
                     {.status = c.status, .body = c.status == 200 ? body : ""});
    tavrin::testing::ScreenHelper screen;
    auto wall = makeWall(pub);
    ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
    screen.pump();
    auto list = wall->collectionView();
    for (size_t r = 0; r < c.firstRows.size(); ++r) {
      auto cell = list->cellForItemAtIndexPath(kit::IndexPath::forItem(long(r), 0));
      ASSERT_TRUE(cell) << "row " << r;
      switch (c.firstRows[r]) {
        case Row::Card:
          EXPECT_TRUE(std::dynamic_pointer_cast<tavrin::TNSeperateCellCollectionViewCell>(cell)) << "row " << r;
          break;
        case Row::Survey: {
          auto survey = std::dynamic_pointer_cast<tavrin::TNSurveyCollectionViewCell>(cell);
          ASSERT_TRUE(survey) << "row " << r;
          EXPECT_EQ(survey->nameLabel()->text(), "Survey " + std::to_string(r));
          EXPECT_EQ(survey->minutesLabel()->text(), "5 minutes survey");
          EXPECT_FALSE(survey->isHidden());
          break;
        }
        case Row::Offer: {
          auto offer = std::dynamic_pointer_cast<tavrin::TNOfferUICollectionViewCell>(cell);
          ASSERT_TRUE(offer) << "row " << r;
          ASSERT_FALSE(wall->offersList().empty());
          EXPECT_EQ(offer->offer(), wall->offersList().front());
          break;
        }
      }
    }
    if (c.status == 404) {
      auto card = std::dynamic_pointer_cast<tavrin::TNSeperateCellCollectionViewCell>(
          list->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0)));
      ASSERT_TRUE(card);
      // The data set's first page carries the special offer, rewarding 500.
      EXPECT_TRUE(wall->isSpecialOfferAvailable());
      EXPECT_EQ(card->creditsBtn()->titleForState(kit::ControlState::Normal), "Earn +500");
    }
  }
}

TEST_F(OffersViewControllerTest, CreditTapOpensTheOfferAddress) {
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall("pubtap");
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  screen.pump();
  const auto& first = wall->offersList().front();
  for (const auto& cell : wall->collectionView()->visibleCells()) {
    auto offerCell = std::dynamic_pointer_cast<tavrin::TNOfferUICollectionViewCell>(cell);
    if (!offerCell || offerCell->offer() != first) continue;
    ASSERT_TRUE(screen.tap(offerCell->creditsBtn())) << screen.dump();
    ASSERT_FALSE(screen.openedURLs().empty());
    EXPECT_EQ(screen.openedURLs().back(), first->clickURL().value_or("?"));
    return;
  }
  ADD_FAILURE() << "no cell shows the first offer\n" << screen.dump();
}

TEST_F(OffersViewControllerTest, ActivationRefreshesOnlyTheWallTheRootPresents) {
  for (bool presented : {false, true}) {
    SCOPED_TRACE(presented ? "presented by the root" : "the root itself");
    const std::string pub = presented ? "pubactive1" : "pubactive0";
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
    ASSERT_TRUE(screen.pumpUntil([&] { return log.contains("Currency count request failed"); }));
    kit::Application::shared().postDidBecomeActive();
    if (presented) {
      ASSERT_TRUE(screen.pumpUntil([&] { return !wall->offersList().empty() && !wall->loadingSurveys(); }));
      auto requests = service().requestsTo(offersPath);
      ASSERT_FALSE(requests.empty());
      auto offset = requests.front().params.find("offset");
      ASSERT_NE(offset, requests.front().params.end());
      EXPECT_EQ(offset->second, "0");
    } else {
      kit::RunLoop::main().runFor(0.2s);
      EXPECT_TRUE(service().requestsTo(offersPath).empty());
    }
  }
}

TEST_F(OffersViewControllerTest, ItemSizesFollowTheWidth) {
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall("pubsize");
  wall->view();  // loads the nib
  auto list = wall->collectionView();
  ASSERT_TRUE(list);
  auto& layout = *list->collectionViewLayout();
  struct Case {
    double width;
    kit::Size item;
  };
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
  EXPECT_EQ(wall->minimumInteritemSpacingForSectionAtIndex(*list, layout, 0), 0);
  screen.pumpUntil([&] { return !wall->loadingOffers() && !wall->loadingSurveys(); });
}

TEST_F(OffersViewControllerTest, CloseButtonTellsTheHost) {
  tavrin::testing::ScreenHelper screen;
  auto wall = makeWall();
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  EXPECT_TRUE(screen.tapOutlet("closeBtn")) << screen.dump();
  EXPECT_EQ(host_->closes, 1);
}

}  // namespace
