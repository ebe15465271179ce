// The flow as a child of the offer wall: the survey list hands over while
// it is installed, so the questionnaire shows at once at the resume index
// and the list never shows; the flow's end has the wall reload its surveys
// and offers once and takes the flow out of the wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/LayoutConstraint.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/marketresearch/TNSurveyListViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "tests/marketresearch/FlowTestSupport.h"

namespace tavrin {
namespace {

using kit::IndexPath;
using Peer = TNMarketResearchViewControllerTestPeer;

constexpr const char* kWallPub = "pubmrwall";

std::string wallSurveysPath() { return std::string("/v1/publisher/") + kWallPub + "/user-profile/4/wall1/user1/surveys.json"; }
std::string wallOffersPath() { return std::string("/adwall/api/publisher/") + kWallPub + "/profile/wall1/offers.json"; }

class NoHost : public TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override {}
};

// A wall of the host's own kind that also hears the flow's Close.
class HostWall : public TNOffersViewController, public TNMarketResearchVCDelegate {
 public:
  void onCloseMarketResearchVCPressed() override { ++flowCloses; }
  int flowCloses = 0;
};

class MarketResearchInWallTest : public testing::MarketResearchTest {
 protected:
  void TearDown() override {
    sharedOperationQueue().waitUntilAllOperationsAreFinished();
    MarketResearchTest::TearDown();
  }

  std::shared_ptr<HostWall> showWall(testing::ScreenHelper& screen) {
    TNOffersViewController::newOffersWallForPublisherId(kWallPub, "wall1", "user1", wallHost_);
    auto wall = std::make_shared<HostWall>();
    wall->setDelegate(wallHost_);
    screen.showRoot(wall);
    // Settled: the details came, then both lists.
    EXPECT_TRUE(screen.pumpUntil(
        [&] { return !wall->offersList().empty() && !wall->loadingOffers() && !wall->loadingSurveys(); }));
    screen.pump();
    return wall;
  }

  // The wall's card embeds the flow filling its view.
  void embed(const std::shared_ptr<HostWall>& wall, const std::shared_ptr<TNMarketResearchViewController>& flow) {
    wall->addChildViewController(flow);
    auto flowView = flow->view();
    flowView->setFrame(wall->view()->bounds());
    wall->view()->addSubview(flowView);
    flow->didMoveToParentViewController(wall.get());
  }

  std::shared_ptr<NoHost> wallHost_ = std::make_shared<NoHost>();
};

TEST_F(MarketResearchInWallTest, TheQuestionnaireShowsAtOnceAtTheResumeIndexAndTheListNever) {
  testing::ScreenHelper screen;
  auto wall = showWall(screen);
  auto flow = TNMarketResearchViewController::newMarketResearchForPublisherId(kWallPub, "wall1", "user1", wall);
  flow->answerChanged("gender", IndexPath::forItem(1, 0));  // resumes at 3, the date of birth
  service().clearRequests();
  clearAnimationRecords();

  embed(wall, flow);
  auto shown = flow->visibleChildVC();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->className(), "TNDateOfBirthViewController");
  EXPECT_EQ(shown->index(), 3u);
  EXPECT_EQ(flow->mainHeading()->text(), "Fill Out Your Survey Profile");
  EXPECT_EQ(flow->subHeading()->text(), "Question 2 of 17");
  // Shown at once: no fade, and fully opaque before any turn of the run loop.
  for (const auto& record : animationRecords()) EXPECT_EQ(record.duration, 0);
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
  for (const auto& constraint : flow->view()->constraints()) {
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

  // The shown screen takes taps.
  ASSERT_TRUE(screen.tap(shown->prevBtn())) << screen.dump();
  settle(screen);
  EXPECT_EQ(flow->visibleChildVC()->index(), 2u);
  // The list asked the service for nothing.
  for (const auto& request : service().requests()) EXPECT_EQ(request.path.find("/user-profile/10/"), std::string::npos);
}

TEST_F(MarketResearchInWallTest, TheEndHasTheWallReloadOnceAndTakesTheFlowOut) {
  testing::ScreenHelper screen;
  auto wall = showWall(screen);
  auto flow = TNMarketResearchViewController::newMarketResearchForPublisherId(kWallPub, "wall1", "user1", wall);
  embed(wall, flow);
  settle(screen);
  flow->answerChanged("gender", IndexPath::forItem(0, 0));
  flow->loadView(20, false);
  settle(screen);
  service().clearRequests();

  flow->nextView(20);
  EXPECT_FALSE(Peer::sharedProfile());
  EXPECT_FALSE(flow->parentViewController());
  EXPECT_FALSE(flow->view()->superview());
  EXPECT_TRUE(wall->childViewControllers().empty());
  ASSERT_TRUE(screen.pumpUntil([&] {
    return !service().requestsTo(wallSurveysPath()).empty() && !service().requestsTo(wallOffersPath()).empty() &&
           !wall->loadingOffers() && !wall->loadingSurveys();
  }));
  EXPECT_EQ(service().requestsTo(wallSurveysPath()).size(), 1u);
  // The first page again, once (a later page may follow as the list fills).
  int firstPages = 0;
  for (const auto& request : service().requestsTo(wallOffersPath())) {
    auto offset = request.params.find("offset");
    if (offset != request.params.end() && offset->second == "0") ++firstPages;
  }
  EXPECT_EQ(firstPages, 1);
  EXPECT_EQ(wall->flowCloses, 0);
}

TEST_F(MarketResearchInWallTest, CloseTellsTheWallAndOnVerificationEndsTheFlowFirst) {
  testing::ScreenHelper screen;
  auto wall = showWall(screen);
  auto flow = TNMarketResearchViewController::newMarketResearchForPublisherId(kWallPub, "wall1", "user1", wall);
  embed(wall, flow);
  settle(screen);
  flow->answerChanged("gender", IndexPath::forItem(0, 0));
  auto answered = Peer::sharedProfile();

  ASSERT_TRUE(screen.tapText("Close")) << screen.dump();
  EXPECT_EQ(wall->flowCloses, 1);
  EXPECT_EQ(Peer::sharedProfile(), answered);
  EXPECT_EQ(flow->parentViewController(), wall);

  flow->loadView(20, false);
  settle(screen);
  service().clearRequests();
  ASSERT_TRUE(screen.tapText("Close"));
  EXPECT_EQ(wall->flowCloses, 2);
  EXPECT_FALSE(Peer::sharedProfile());
  EXPECT_FALSE(flow->parentViewController());
  ASSERT_TRUE(screen.pumpUntil([&] { return !service().requestsTo(wallSurveysPath()).empty(); }));
  ASSERT_TRUE(screen.pumpUntil([&] { return !wall->loadingOffers() && !wall->loadingSurveys(); }));
}

}  // namespace
}  // namespace tavrin
