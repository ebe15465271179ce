// Market research inside the offer wall, from the survey-profile card's
// button: the flow covers the whole wall at once and opens on the
// questionnaire at the resume index (its survey list hands over unseen);
// the wall refuses to rotate while the flow is its first child; Close on a
// question takes the flow out and leaves the wall as it was; the end of the
// questionnaire (Next or Close on verification) takes the flow out and has
// the wall reload, now with the user's surveys in place of the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/ui/Application.h"
#include "kit/ui/LayoutConstraint.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"
#include "TavrinMedia/marketresearch/TNSurveyListViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"
#include "TavrinMedia/marketresearch/TNVerifyEmailViewController.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "TavrinMedia/offerwall/TNSeperateCellCollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"
#include "tests/marketresearch/FlowTestSupport.h"
#include "tests/marketresearch/QuestionnaireWalk.h"
#include "tests/offerwall/OfferWallTestPeers.h"
#include "tests/support/ClientIdle.h"

namespace tavrin {
namespace {

using kit::IndexPath;
using Peer = TNMarketResearchViewControllerTestPeer;
using testing::peer;

constexpr const char* kWallPub = "pubmrwall";

std::string wallSurveysPath(const std::string& user) {
  return std::string("/v1/publisher/") + kWallPub + "/user-profile/4/wall1/" + user + "/surveys.json";
}
std::string wallOffersPath() { return std::string("/adwall/api/publisher/") + kWallPub + "/profile/wall1/offers.json"; }
std::string wallDetailsPath() {
  return std::string("/adwall/api/v1.1/publisher/") + kWallPub + "/profile/wall1/details.json";
}
// The profile resource under the wall's product and ad wall id.
std::string wallProfilePath(const std::string& user) {
  return std::string("/v1/publisher/") + kWallPub + "/user-profile/4/wall1/" + user + ".json";
}

class WallHost : public TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override { ++closes; }
  int closes = 0;
};

// The first visible button of the title under the view.
std::shared_ptr<kit::Button> buttonTitled(const std::shared_ptr<kit::View>& root, const std::string& title) {
  if (!root || root->isHidden()) return nullptr;
  if (auto button = std::dynamic_pointer_cast<kit::Button>(root))
    if (button->currentTitle() == title) return button;
  for (const auto& sub : root->subviews())
    if (auto found = buttonTitled(sub, title)) return found;
  return nullptr;
}

class MarketResearchInWallTest : public testing::MarketResearchTest {
 protected:
  void TearDown() override {
    sharedOperationQueue().waitUntilAllOperationsAreFinished();
    MarketResearchTest::TearDown();
  }

  // The host's wall for the user, shown as the root, once its lists settled.
  std::shared_ptr<TNOffersViewController> showWall(testing::ScreenHelper& screen, const std::string& user) {
    auto wall = TNOffersViewController::newOffersWallForPublisherId(kWallPub, "wall1", user, wallHost_);
    screen.showRoot(wall);
    EXPECT_TRUE(screen.pumpUntil([&] { return settled(*wall) && !peer(wall).offersList().empty(); }));
    quiet(screen, *wall);
    return wall;
  }

  // No reply to come and none asked for by the last layout pass: the wall
  // takes touches.
  void quiet(testing::ScreenHelper& screen, const TNOffersViewController& wall) {
    for (int pass = 0; pass < 3; ++pass) {
      screen.pump();
      EXPECT_TRUE(screen.pumpUntil([&] { return settled(wall) && testing::clientIsIdle(); }));
    }
  }

  static bool settled(const TNOffersViewController& wall) {
    return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys();
  }

  // The visible rows from the top: "card", a survey's name, or "offer".
  static std::vector<std::string> topRows(testing::ScreenHelper& screen, const TNOffersViewController& wall) {
    auto list = peer(wall).collectionView();
    screen.scrollTo(list, {0, 0});
    auto cells = list->visibleCells();
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->frame().origin.y < b->frame().origin.y; });
    std::vector<std::string> rows;
    for (const auto& cell : cells) {
      if (cell->isHidden()) continue;
      if (std::dynamic_pointer_cast<TNSeperateCellCollectionViewCell>(cell))
        rows.push_back("card");
      else if (auto survey = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(cell))
        rows.push_back(survey->nameLabel()->text());
      else
        rows.push_back("offer");
      if (rows.size() == 3) break;
    }
    return rows;
  }

  // A finger on the card's button, then the turn of the run loop that lays
  // the flow out (unless the test looks before it); the flow embedded.
  std::shared_ptr<TNMarketResearchViewController> tapCard(testing::ScreenHelper& screen,
                                                          const TNOffersViewController& wall, bool turn = true) {
    auto list = peer(wall).collectionView();
    screen.scrollTo(list, {0, 0});
    auto card = std::dynamic_pointer_cast<TNSeperateCellCollectionViewCell>(
        list->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
    EXPECT_TRUE(card) << screen.dump();
    if (!card) return nullptr;
    EXPECT_TRUE(kit::tap(card->creditsBtn())) << screen.dump();
    if (turn) screen.pump();
    return peer(wall).marketResearchVC();
  }

  bool pressFlowClose(testing::ScreenHelper& screen, const TNMarketResearchViewController& flow) {
    return screen.tap(buttonTitled(flow.viewIfLoaded(), "Close"));
  }

  // Gone from the wall: no child, no view, no constraint left behind.
  static void expectOut(const TNOffersViewController& wall, const TNMarketResearchViewController& flow) {
    EXPECT_FALSE(flow.parentViewController());
    EXPECT_TRUE(wall.childViewControllers().empty());
    auto flowView = flow.viewIfLoaded();
    ASSERT_TRUE(flowView);
    EXPECT_FALSE(flowView->superview());
    for (const auto& constraint : wall.viewIfLoaded()->constraints()) {
      EXPECT_NE(constraint->firstItem(), flowView);
      EXPECT_NE(constraint->secondItem(), flowView);
    }
  }

  // Requests the wall made for its own lists since the last clear.
  size_t wallRequests(const std::string& user) {
    return service().requestsTo(wallDetailsPath()).size() + service().requestsTo(wallSurveysPath(user)).size() +
           service().requestsTo(wallOffersPath()).size();
  }

  size_t firstPages() {
    size_t count = 0;
    for (const auto& request : service().requestsTo(wallOffersPath()))
      if (auto offset = request.params.find("offset"); offset != request.params.end() && offset->second == "0") ++count;
    return count;
  }

  std::shared_ptr<WallHost> wallHost_ = std::make_shared<WallHost>();
};

TEST_F(MarketResearchInWallTest, TheCardCoversTheWholeWallWithTheQuestionnaireAtTheResumeIndex) {
  testing::ScreenHelper screen;
  const std::string user = "noprofile-cover";
  auto wall = showWall(screen, user);
  ASSERT_EQ(topRows(screen, *wall).front(), "card");
  // An earlier flow's answer: the questionnaire resumes at 3, the date of birth.
  Peer::ensureSharedProfile()->setGender(IndexPath::forItem(1, 0));
  service().clearRequests();
  recorder.clear();

  auto flow = tapCard(screen, *wall, false);
  ASSERT_TRUE(flow);
  // Embedded at once: the wall's child and its topmost view, filling it.
  ASSERT_EQ(wall->childViewControllers().size(), 1u);
  EXPECT_EQ(wall->childViewControllers()[0], flow);
  EXPECT_EQ(flow->parentViewController(), wall);
  EXPECT_EQ(flow->delegate(), wall);
  auto flowView = flow->view();
  EXPECT_EQ(wall->view()->subviews().back(), flowView);
  EXPECT_EQ(flowView->frame(), wall->view()->bounds());
  // The header is under it too: its buttons take no touch.
  EXPECT_FALSE(kit::tap(peer(wall).btnFilter()));
  EXPECT_FALSE(kit::tap(peer(wall).closeBtn()));
  EXPECT_FALSE(peer(wall).isFiltersViewOpen());
  // The client now names the ad wall as profile id; the product stays the wall's.
  EXPECT_EQ(TavrinRestAPI::sharedInstance().profileId(), "wall1");
  EXPECT_EQ(TavrinRestAPI::sharedInstance().productId(), "4");

  auto shown = flow->visibleChildVC();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->className(), "TNDateOfBirthViewController");
  EXPECT_EQ(shown->index(), 3u);
  EXPECT_EQ(flow->mainHeading()->text(), "Fill Out Your Survey Profile");
  EXPECT_EQ(flow->subHeading()->text(), "Question 2 of 17");
  // Without animation: fully opaque before any turn of the run loop.
  for (const auto& record : recorder.animations()) EXPECT_EQ(record.duration, 0);
  EXPECT_EQ(shown->view()->alpha(), 1);

  // The list was made, handed over and never became visible.
  std::shared_ptr<TNSurveyListViewController> list;
  for (const auto& child : flow->childViewControllers())
    if (auto found = std::dynamic_pointer_cast<TNSurveyListViewController>(child)) list = found;
  ASSERT_TRUE(list);
  auto listView = list->view();
  EXPECT_EQ(listView->alpha(), 0);
  EXPECT_FALSE(list->activityIndicator()->isAnimating());
  // One set of constraints, for the screen shown.
  int tops = 0;
  for (const auto& constraint : flowView->constraints()) {
    EXPECT_NE(constraint->firstItem(), listView);
    EXPECT_NE(constraint->secondItem(), listView);
    if (constraint->firstAttribute() == kit::LayoutAttribute::Top) {
      ++tops;
      EXPECT_EQ(constraint, flow->verticalTopMargin());
      EXPECT_EQ(constraint->firstItem(), shown->view());
      EXPECT_EQ(constraint->constant(), 90);
    }
  }
  EXPECT_EQ(tops, 1);

  // The list goes as the shown screen's (zero-length) fade completes.
  screen.pump();
  EXPECT_EQ(flow->childViewControllers().size(), 1u);
  EXPECT_FALSE(listView->superview());
  EXPECT_EQ(shown->view()->frame().origin.y, 90);

  // Pinned edge to edge: a wall of another size still is covered.
  wall->view()->setFrame({{0, 0}, {500, 700}});
  wall->view()->layoutIfNeeded();
  EXPECT_EQ(flowView->frame(), (kit::Rect{0, 0, 500, 700}));

  // The shown screen takes taps.
  ASSERT_TRUE(screen.tap(shown->prevBtn())) << screen.dump();
  settle(screen);
  EXPECT_EQ(flow->visibleChildVC()->index(), 2u);
  // The flow asked the service for nothing: no survey list, no profile.
  ASSERT_TRUE(screen.pumpUntil(testing::clientIsIdle));
  for (const auto& request : service().requests()) EXPECT_EQ(request.path.find("/user-profile/"), std::string::npos);
}

TEST_F(MarketResearchInWallTest, RotationIsRefusedWhileTheQuestionnaireIsEmbeddedAndAllowedAfter) {
  testing::ScreenHelper screen;
  auto wall = showWall(screen, "noprofile-turn");
  const auto portrait = kit::Application::shared().windowSize();
  ASSERT_TRUE(kit::rotateWindow());
  ASSERT_TRUE(kit::rotateWindow());
  ASSERT_EQ(kit::Application::shared().windowSize(), portrait);
  // The turned list may have asked for its next page.
  quiet(screen, *wall);

  auto flow = tapCard(screen, *wall);
  ASSERT_TRUE(flow);
  EXPECT_FALSE(wall->shouldAutorotate());
  EXPECT_FALSE(kit::rotateWindow());
  EXPECT_EQ(kit::Application::shared().windowSize(), portrait);

  ASSERT_TRUE(pressFlowClose(screen, *flow)) << screen.dump();
  EXPECT_TRUE(wall->shouldAutorotate());
  EXPECT_TRUE(kit::rotateWindow());
  EXPECT_NE(kit::Application::shared().windowSize(), portrait);
  ASSERT_TRUE(kit::rotateWindow());
  quiet(screen, *wall);

  // Only the flow as first child refuses: a panel opened before it does not.
  ASSERT_TRUE(screen.tap(peer(wall).btnSupport()));
  ASSERT_TRUE(peer(wall).supportVC());
  wall->onAdditonalCreditsPressed(std::nullopt);
  ASSERT_EQ(wall->childViewControllers().size(), 2u);
  EXPECT_EQ(wall->childViewControllers()[0], peer(wall).supportVC());
  EXPECT_TRUE(wall->shouldAutorotate());
}

TEST_F(MarketResearchInWallTest, CloseOnAQuestionLeavesTheWallAsItWas) {
  testing::ScreenHelper screen;
  const std::string user = "noprofile-close";
  auto wall = showWall(screen, user);
  const auto rowsBefore = topRows(screen, *wall);
  const auto offersBefore = peer(wall).offersList();
  ASSERT_EQ(rowsBefore.front(), "card");
  auto flow = tapCard(screen, *wall);
  ASSERT_TRUE(flow);
  settle(screen);
  ASSERT_EQ(flow->visibleChildVC()->index(), 0u);
  ASSERT_TRUE(screen.tap(flow->visibleChildVC()->nextBtn()));
  settle(screen);
  ASSERT_EQ(flow->visibleChildVC()->index(), 1u);
  auto kept = Peer::sharedProfile();
  ASSERT_TRUE(kept);
  ASSERT_TRUE(screen.pumpUntil(testing::clientIsIdle));
  service().clearRequests();
  kit::LogCapture log;

  ASSERT_TRUE(pressFlowClose(screen, *flow)) << screen.dump();
  EXPECT_EQ(log.count("onCloseMarketResearchVCPressed"), 1u);
  expectOut(*wall, *flow);
  // Kept until the next opening; so is the profile, for the next flow.
  EXPECT_EQ(peer(wall).marketResearchVC(), flow);
  EXPECT_EQ(Peer::sharedProfile(), kept);

  // Nothing reloaded, nothing told to the host.
  ASSERT_TRUE(screen.pumpUntil(testing::clientIsIdle));
  screen.pump();
  EXPECT_EQ(wallRequests(user), 0u);
  EXPECT_EQ(wallHost_->closes, 0);
  EXPECT_EQ(peer(wall).offersList(), offersBefore);
  EXPECT_EQ(topRows(screen, *wall), rowsBefore);
  EXPECT_FALSE(peer(wall).activityIndicator()->isAnimating());
}

// Next or Close on the verification screen ends the questionnaire: the flow
// leaves the wall, the wall reloads from the first page and, knowing the
// profile that was just created, lists surveys where the card was.
TEST_F(MarketResearchInWallTest, TheQuestionnairesEndTakesTheFlowOutAndReloadsTheWallWithSurveys) {
  for (const std::string way : {"Next", "Close"}) {
    SCOPED_TRACE(way);
    Peer::resetSharedProfileForTesting();
    testing::ScreenHelper screen;
    const std::string user = "noprofile-end-" + way;
    auto wall = showWall(screen, user);
    ASSERT_EQ(topRows(screen, *wall).front(), "card");
    auto flow = tapCard(screen, *wall);
    ASSERT_TRUE(flow);
    settle(screen);
    // The stand-in refuses an address that another profile took.
    const std::string email = "ann." + way + "@example.com";
    ASSERT_TRUE(testing::walkQuestionnaire(screen, *flow, email));
    ASSERT_TRUE(screen.pumpUntil([&] { return flow->visibleChildVC()->index() == 20; })) << screen.dump();
    settle(screen);
    auto verify = std::dynamic_pointer_cast<TNVerifyEmailViewController>(flow->visibleChildVC());
    ASSERT_TRUE(verify);
    EXPECT_EQ(verify->starredEmail(), way == "Next" ? "ann.****@example.com" : "ann.*****@example.com");

    // The profile went to the wall's product and ad wall id.
    const auto created = service().requestsTo(wallProfilePath(user));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].method, "POST");
    EXPECT_EQ(nlohmann::json::parse(created[0].body, nullptr, false).value("email", ""), email);
    EXPECT_TRUE(service().requestsTo("/v1/publisher/" + std::string(kWallPub) + "/user-profile/10/wall1/" + user +
                                     ".json")
                    .empty());

    ASSERT_TRUE(screen.pumpUntil(testing::clientIsIdle));
    service().clearRequests();
    kit::LogCapture log;
    if (way == "Next") {
      ASSERT_TRUE(screen.tap(verify->nextBtn())) << screen.dump();
    } else {
      ASSERT_TRUE(pressFlowClose(screen, *flow)) << screen.dump();
    }
    expectOut(*wall, *flow);
    EXPECT_FALSE(Peer::sharedProfile());
    EXPECT_EQ(log.count("onCloseMarketResearchVCPressed"), way == "Close" ? 1u : 0u);

    ASSERT_TRUE(screen.pumpUntil([&] {
      return !service().requestsTo(wallSurveysPath(user)).empty() && firstPages() > 0 && settled(*wall);
    }));
    screen.pump();
    EXPECT_EQ(service().requestsTo(wallSurveysPath(user)).size(), 1u);
    // The first page again, once (a later page may follow as the list fills).
    EXPECT_EQ(firstPages(), 1u);
    EXPECT_EQ(topRows(screen, *wall), (std::vector<std::string>{"Shopping habits", "Your morning routine", "offer"}));
    EXPECT_EQ(wallHost_->closes, 0);
  }
}

TEST_F(MarketResearchInWallTest, ASecondOpeningResumesInANewFlow) {
  testing::ScreenHelper screen;
  auto wall = showWall(screen, "noprofile-again");
  auto first = tapCard(screen, *wall);
  ASSERT_TRUE(first);
  settle(screen);
  // The introduction, then the first question answered.
  for (int screenIndex = 0; screenIndex < 2; ++screenIndex) {
    ASSERT_TRUE(screen.tap(first->visibleChildVC()->nextBtn())) << screen.dump();
    settle(screen);
  }
  ASSERT_EQ(first->visibleChildVC()->index(), 2u);
  ASSERT_TRUE(testing::walk::answer(screen, *first->visibleChildVC(), ""));
  ASSERT_TRUE(screen.tap(first->visibleChildVC()->nextBtn()));
  settle(screen);
  ASSERT_EQ(first->visibleChildVC()->index(), 3u);
  auto kept = Peer::sharedProfile();
  ASSERT_TRUE(pressFlowClose(screen, *first));
  std::weak_ptr<TNMarketResearchViewController> earlier = first;
  first.reset();

  auto second = tapCard(screen, *wall);
  ASSERT_TRUE(second);
  EXPECT_TRUE(earlier.expired());  // released for the new one
  ASSERT_EQ(wall->childViewControllers().size(), 1u);
  EXPECT_EQ(wall->childViewControllers()[0], second);
  ASSERT_TRUE(second->visibleChildVC());
  EXPECT_EQ(second->visibleChildVC()->index(), 3u);
  EXPECT_EQ(second->visibleChildVC()->profile(), kept);
  EXPECT_EQ(second->subHeading()->text(), "Question 2 of 17");
}

}  // namespace
}  // namespace tavrin
