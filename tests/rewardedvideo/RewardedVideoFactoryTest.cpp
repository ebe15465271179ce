// The rewarded video's factories and presentFrom() against the stand-in
// service: what the campaign request carries, what reaches the host and on
// which thread, and the reachability check at every presentation.
#include <memory>
#include <string>
#include <thread>

#include "kit/foundation/URLLoader.h"
#include "tests/rewardedvideo/RewardedVideoTestSupport.h"
#include "tests/support/Loopback.h"

namespace tavrin::testing {
namespace {

class RewardedVideoFactoryTest : public RewardedVideoTest {};

using Factory = void (*)(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                         std::shared_ptr<TNRewardedVideoViewControllerDelegate>, TNRewardedVideoViewController::Success,
                         TNRewardedVideoViewController::Failure);

// The plain factory gives channel 2 on a pad and 3 on a phone, while the Unity one gives 11 on
// both. The two factories share one signature, so a pointer in the table is enough to pick the
// call.
TEST_F(RewardedVideoFactoryTest, WritesTheIdentityAndTheProductChannelOfEachFactoryAndIdiom) {
  struct Case {
    const char* what;
    Factory factory;
    kit::UserInterfaceIdiom idiom;
    const char* channel;
  };
  const Case cases[] = {
      {"plain on a pad", &TNRewardedVideoViewController::newRewardedVideoForPublisherId, kit::UserInterfaceIdiom::Pad, "2"},
      {"plain on a phone", &TNRewardedVideoViewController::newRewardedVideoForPublisherId, kit::UserInterfaceIdiom::Phone, "3"},
      {"Unity on a pad", &TNRewardedVideoViewController::unityRewardedVideoForPublisherId, kit::UserInterfaceIdiom::Pad, "11"},
      {"Unity on a phone", &TNRewardedVideoViewController::unityRewardedVideoForPublisherId, kit::UserInterfaceIdiom::Phone, "11"},
  };
  auto& api = TavrinRestAPI::sharedInstance();
  // Puts the shared client's mark in a known state, so that the check at the end of each pass
  // shows that the factory did not turn it on.
  api.setIsUnity(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The service keeps what it received; without this the second case would find two campaign
    // requests where one is expected.
    service().clearRequests();
    kit::Device::current().setUserInterfaceIdiom(c.idiom);
    auto host = std::make_shared<RecordingHost>();
    int answers = 0;
    std::shared_ptr<TNRewardedVideoViewController> made;
    c.factory(std::string(kPub), std::string(kProfile), std::string(kUser), host,
              [&](std::shared_ptr<TNRewardedVideoViewController> screen) {
                // Success and failure raise the same counter, so two successes, or a failure after
                // a success, would both give 2.
                ++answers;
                made = std::move(screen);
              },
              [&](const std::string&) { ++answers; });
    // Written on the caller's thread, before anything was pumped.
    EXPECT_EQ(api.pubId(), kPub);
    EXPECT_EQ(api.profileId(), kProfile);
    EXPECT_EQ(api.subId1(), kUser);
    EXPECT_EQ(api.prodChannel(), std::stol(c.channel));
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return answers > 0; }, 20s));
    // The wait above ends at the first answer. Running what is still posted gives a second one the
    // chance to show.
    kit::runPendingTasks();
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(made);
    const auto requests = service().requestsTo(campaignPath());
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.host, service::kVideoHost);
    EXPECT_EQ(request.params.find("prod_channel")->second, c.channel);
    EXPECT_EQ(request.params.find("subid1")->second, kUser);
    // The Unity factory leaves the client's Unity mark, and so the User-Agent, alone.
    EXPECT_EQ(request.header("User-Agent"), std::string(kTestAppName) + " Tavrin-SDK (iOS/" + kTestDeviceModel + ")");
    EXPECT_FALSE(api.isUnity());
  }
}

TEST_F(RewardedVideoFactoryTest, HandsOverAnUnloadedScreenOnTheMainThreadHoldingTheDelegateOnlyUntilThen) {
  auto host = std::make_shared<RecordingHost>();
  // Watches the host without owning it, to tell at the end whether the factory or the screen kept
  // it alive.
  std::weak_ptr<RecordingHost> weakHost = host;
  std::shared_ptr<TNRewardedVideoViewController> made;
  bool onMain = false;
  // From another thread, as a host may.
  std::thread caller([&] {
    TNRewardedVideoViewController::newRewardedVideoForPublisherId(
        std::string(kPub), std::string(kProfile), std::string(kUser), host,
        [&](std::shared_ptr<TNRewardedVideoViewController> screen) {
          onMain = kit::isMainThread();
          made = std::move(screen);
        },
        [](const std::string& message) { ADD_FAILURE() << message; });
  });
  // The main loop is not pumped until the thread has ended, so the factory must return without
  // waiting for the main thread, or this join would hang.
  caller.join();
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return made != nullptr; }, 20s));
  EXPECT_TRUE(onMain);
  // Has to be asked before view() below, which loads the view.
  EXPECT_FALSE(made->isViewLoaded());
  EXPECT_EQ(made->delegate(), host);
  EXPECT_EQ(made->presentingViewController(), nullptr);
  // The campaign is the screen's: its view shows the data set's app.
  EXPECT_EQ(made->view() != nullptr, true);
  ASSERT_TRUE(made->appName());
  EXPECT_EQ(made->appName()->text(), "Sky Merchants");
  EXPECT_EQ(made->reviewCount()->text(), "+1,250");
  // Nothing but the host holds the delegate now.
  host.reset();
  kit::runPendingTasks();
  EXPECT_TRUE(weakHost.expired());
  EXPECT_EQ(made->delegate(), nullptr);
}

// Three ways to fail give one text: a reply without a video, a server error and a connection that
// is not accepted. The refused case stands last because its routes stay in place for the rest of
// the loop.
TEST_F(RewardedVideoFactoryTest, AFailingCampaignGivesTheTextOnceOnTheMainThreadAndNoScreen) {
  const int port = closedLoopbackPort();
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string profile;
  };
  const Case cases[] = {
      {"204, no video", [] {}, "novideo-1"},
      {"500", [this] { service().script("GET", service::kVideoHost, campaignPath(), {.status = 500}); }, kProfile},
      {"refused",
       [port] {
         // Rebuilds the route table: routes whose source does not begin with the video host are
         // put back as they were, and the video host is sent to the closed port. Only the
         // campaign's host is cut off this way.
         kit::URLLoader::clearRoutes();
         for (const auto& [from, to] : standInService().routes())
           if (from.rfind(service::kVideoHost, 0) != 0) kit::URLLoader::addRoute(from, to);
         kit::URLLoader::addRoute(std::string(service::kVideoHost) + ":443", "127.0.0.1:" + std::to_string(port));
       },
       kProfile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    // A list rather than a flag, so that a repeated failure would break the comparison with a
    // single text.
    std::vector<std::string> failures;
    bool onMain = true;
    int screens = 0;
    auto host = std::make_shared<RecordingHost>();
    TNRewardedVideoViewController::newRewardedVideoForPublisherId(
        std::string(kPub), c.profile, std::string(kUser), host,
        [&](std::shared_ptr<TNRewardedVideoViewController>) { ++screens; },
        [&](const std::string& message) {
          // One call off the main thread is enough to leave this false for good.
          onMain = onMain && kit::isMainThread();
          failures.push_back(message);
        });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !failures.empty(); }, 20s));
    drain();
    EXPECT_EQ(failures, std::vector<std::string>{"Not Available At This Time."});
    EXPECT_TRUE(onMain);
    EXPECT_EQ(screens, 0);
    EXPECT_TRUE(host->messages.empty());
  }
}

// The same screen is refused offline and then presented online, which shows that the first check's
// result is not kept and that a refusal leaves the screen usable.
TEST_F(RewardedVideoFactoryTest, PresentFromAsksForTheInternetAtEveryCall) {
  auto host = std::make_shared<RecordingHost>();
  auto video = fetchScreen(host);
  ASSERT_TRUE(video);
  ScreenHelper screen;
  root = std::make_shared<kit::ViewController>();
  screen.showRoot(root);

  kit::Reachability::shared().setForced(false);
  std::vector<std::string> failures;
  video->presentFrom(*root, [&](const std::string& message) { failures.push_back(message); });
  EXPECT_EQ(failures, std::vector<std::string>{"Please check your internet connection."});  // before returning
  screen.pump();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_FALSE(video->isViewLoaded());

  kit::Reachability::shared().setForced(true);
  video->presentFrom(*root, [&](const std::string& message) { failures.push_back(message); });
  EXPECT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == video; }));
  // Both calls append to the one list, so a size still at 1 means that the second call reported
  // nothing.
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_TRUE(video->isViewLoaded());
  EXPECT_FALSE(video->shouldAutorotate());
  EXPECT_EQ(video->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::Landscape);
}

}  // namespace
}  // namespace tavrin::testing
