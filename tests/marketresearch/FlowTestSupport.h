#pragma once
// What the market-research screen tests share: the stand-in service, the
// framework's classes, no shared profile at start and end, the run loop on a
// manual clock so that every fade waits for advanceClock, and a host that
// counts closes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Settings.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyListViewController.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/marketresearch/MarketResearchTestPeer.h"
#include "tests/support/ScreenHelper.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin::testing {

class MarketResearchHost : public TNMarketResearchVCDelegate {
 public:
  void onCloseMarketResearchVCPressed() override {
    ++closes;
    if (onClose) onClose();
  }
  int closes = 0;
  std::function<void()> onClose;
};

class MarketResearchTest : public ServiceTest {
 protected:
  // Animations and opened addresses of each test.
  kit::TestRecorder recorder;
  static constexpr const char* kPub = "pubmr";
  static constexpr const char* kProfileId = "mr1";

  void SetUp() override {
    ServiceTest::SetUp();
    useTestHost();
    registerFrameworkClasses();
    kit::settings::clear("KIT_RESOURCE_DIR");
    TNMarketResearchViewControllerTestPeer::resetSharedProfileForTesting();
    kit::installManualClock();
    recorder.clear();
    host = std::make_shared<MarketResearchHost>();
  }
  void TearDown() override {
    TNMarketResearchViewControllerTestPeer::resetSharedProfileForTesting();
    kit::restoreSystemClock();
    ServiceTest::TearDown();
  }

  // A flow made by the host's factory for the user, shown as the root.
  std::shared_ptr<TNMarketResearchViewController> showFlow(ScreenHelper& screen,
                                                           const std::string& user = "noprofile-flow") {
    auto flow = TNMarketResearchViewController::newMarketResearchForPublisherId(kPub, kProfileId, user, host);
    // What the survey list sets before its request: the profile's requests
    // name the profile id.
    TavrinRestAPI::sharedInstance().setProductId(std::string(kMrProductId));
    screen.showRoot(flow);
    // The list asks for the user's surveys as it loads: its answer (for a
    // new user the questionnaire) is in before the test goes on.
    screen.pumpUntil([&] {
      auto list = std::dynamic_pointer_cast<TNSurveyListViewController>(flow->visibleChildVC());
      return !list || !list->activityIndicator() || !list->activityIndicator()->isAnimating();
    });
    settle(screen);
    return flow;
  }

  // Lets every running fade end and the removals after it run.
  void settle(ScreenHelper& screen) {
    kit::advanceClock(0.25);
    screen.pump();
  }

  static std::string profilePath(const std::string& user) {
    return std::string("/v1/publisher/") + kPub + "/user-profile/10/" + kProfileId + "/" + user + ".json";
  }

  std::shared_ptr<MarketResearchHost> host;
};

}  // namespace tavrin::testing
