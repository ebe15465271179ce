#pragma once
// What the rewarded-video tests share: a host delegate that counts the
// screen's messages, a fixture that gets a screen from the factory against
// the stand-in service (the campaign scripted when a test needs other
// values) with the test media engine installed, and the stand-in's first
// video offer with a fixture that presents its player.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/URLLoader.h"
#include "kit/media/TestMediaEngine.h"
#include "kit/system/Device.h"
#include "kit/system/Reachability.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoOfferViewController.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoViewController.h"
#include "service/StandInService.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ScreenHelper.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin::testing {

using namespace std::chrono_literals;

// Counts what the screen tells its host, in order.
class CloseOnlyHost : public TNRewardedVideoViewControllerDelegate {
 public:
  void onCloseVideoVCPressed() override { messages.push_back("onCloseVideoVCPressed"); }
  int count(const std::string& message) const { return int(std::count(messages.begin(), messages.end(), message)); }
  std::vector<std::string> messages;
};

class RecordingHost : public CloseOnlyHost,
                      public TNRewardedVideoViewControllerDelegateOnUserCredited,
                      public TNRewardedVideoViewControllerDelegateOnUserNotCredited {
 public:
  void onUserCredited() override { messages.push_back("onUserCredited"); }
  void onUserNotCredited() override { messages.push_back("onUserNotCredited"); }
  int credits() const { return count("onUserCredited") + count("onUserNotCredited"); }
};

inline constexpr const char* kPub = "pubrv";
inline constexpr const char* kProfile = "mrv";
inline constexpr const char* kUser = "viewer";

inline std::string campaignPath(const std::string& profile = kProfile) {
  return std::string("/v1/publisher/") + kPub + "/mobile-video/" + profile + "/offer.json";
}

// The data set's campaign, as a JSON object a test may change.
inline nlohmann::json standInCampaign() {
  return nlohmann::json{
      {"name", "Sky Merchants"},
      {"rating", {{"stars", 4}, {"count", 1250}}},
      {"click_url", "https://api.tavrinmedia.com/media/store/campaign-7001"},
      {"postback_url", "https://api.tavrinmedia.com/media/credit/campaign-7001"},
      {"creative_urls",
       {{"video", "https://api.tavrinmedia.com/media/campaign.mp4"},
        {"video_streaming_ios", "https://api.tavrinmedia.com/media/campaign.mp4"},
        {"background", "https://api.tavrinmedia.com/media/campaign-background.png"},
        {"icon", "https://api.tavrinmedia.com/media/campaign-icon.png"}}}};
}

inline constexpr const char* kPostbackPath = "/media/credit/campaign-7001";

// The image names of the five stars, first to fifth ("none" where a star or
// its image is missing).
inline std::vector<std::string> starNames(const std::function<std::shared_ptr<kit::ImageView>(int)>& star) {
  std::vector<std::string> names;
  for (int i = 1; i <= 5; ++i) {
    auto view = star(i);
    names.push_back(view && view->image() && view->image()->name() ? *view->image()->name() : "none");
  }
  return names;
}

class RewardedVideoTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    useTestHost();
    registerFrameworkClasses();
    kit::settings::clear("KIT_RESOURCE_DIR");
    kit::Device::current().setUserInterfaceIdiom(kit::UserInterfaceIdiom::Phone);
    kit::Reachability::shared().setForced(true);
    kit::MediaEngine::setCurrent(engine);
  }
  void TearDown() override {
    kit::MediaEngine::setCurrent(nullptr);
    kit::Reachability::shared().setForced(std::nullopt);
    kit::Device::current().reset();
    kit::restoreSystemClock();
    ServiceTest::TearDown();
  }

  // The screen the plain factory hands over for the campaign (the data
  // set's when none is given); none when it reported a failure.
  std::shared_ptr<TNRewardedVideoViewController> fetchScreen(
      const std::shared_ptr<TNRewardedVideoViewControllerDelegate>& delegate,
      const std::optional<nlohmann::json>& campaign = std::nullopt) {
    if (campaign)
      service().script("GET", service::kVideoHost, campaignPath(), {.body = campaign->dump()});
    std::shared_ptr<TNRewardedVideoViewController> made;
    bool failed = false;
    TNRewardedVideoViewController::newRewardedVideoForPublisherId(
        std::string(kPub), std::string(kProfile), std::string(kUser), delegate,
        [&](std::shared_ptr<TNRewardedVideoViewController> screen) { made = std::move(screen); },
        [&](const std::string&) { failed = true; });
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return made || failed; }, 20s));
    return made;
  }

  // Presents the screen from a root through presentFrom(); its view loads
  // and its player starts.
  void presentScreen(ScreenHelper& screen, const std::shared_ptr<TNRewardedVideoViewController>& video) {
    root = std::make_shared<kit::ViewController>();
    screen.showRoot(root);
    video->presentFrom(*root, [](const std::string& message) { ADD_FAILURE() << message; });
    ASSERT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == video && video->isViewLoaded(); }));
    screen.pump();
  }

  // A screen from the factory, presented, its video playing with that
  // duration; none (with a failure) when it could not get so far.
  std::shared_ptr<TNRewardedVideoViewController> presentPlaying(
      ScreenHelper& screen, const std::shared_ptr<TNRewardedVideoViewControllerDelegate>& delegate,
      double duration = 3) {
    auto video = fetchScreen(delegate);
    if (!video) return nullptr;
    presentScreen(screen, video);
    if (!playback() || ::testing::Test::HasFatalFailure()) return nullptr;
    playback()->setDuration(duration);
    playback()->startPlaying();
    return video;
  }

  // The same, played to its end and credited.
  std::shared_ptr<TNRewardedVideoViewController> presentPlayedOut(ScreenHelper& screen,
                                                                  const std::shared_ptr<RecordingHost>& host) {
    auto video = presentPlaying(screen, host);
    if (!video) return nullptr;
    playback()->playToEnd();
    return waitForCredit(screen, *host) ? video : nullptr;
  }

  // The playback of the screen's player.
  std::shared_ptr<kit::TestMediaEngine::Playback> playback() const { return engine->lastPlayback(); }

  // Pumps until the host got a crediting message (real time: the postback),
  // then once more so that a second message would show.
  bool waitForCredit(ScreenHelper& screen, const RecordingHost& host) {
    const bool got = screen.pumpUntil([&] { return host.credits() > 0; }, 20000ms);
    screen.pump();
    return got;
  }

  // Waits for every transfer under way to end, then runs what their
  // callbacks posted, so that a second message would show.
  static void drain() {
    EXPECT_TRUE(kit::RunLoop::main().runUntil([] { return kit::URLLoader::shared().activeTransfers() == 0; }, 20s));
    kit::runPendingTasks();
  }

  // Either screen's showFailureAlert: the indicator hides, "Sorry" shows,
  // and its Ok closes the presented screen and lets its player go.
  template <class Screen>
  void expectSorryAlertClosesDroppingThePlayer(ScreenHelper& screen, Screen& video) {
    std::weak_ptr<kit::TestMediaEngine::Playback> play = playback();
    ASSERT_FALSE(play.expired());
    video.showFailureAlert();
    EXPECT_TRUE(video.activityIndicator()->isHidden());
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.presentedAlert() != nullptr; }));
    auto alert = screen.presentedAlert();
    EXPECT_EQ(alert->title(), "Sorry");
    EXPECT_EQ(alert->message(), "Not Available At This Time. Return to Previous Screen");
    ASSERT_TRUE(screen.tapAlertAction("Ok"));
    EXPECT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_EQ(video.streamPlayer(), nullptr);
    EXPECT_TRUE(play.expired());
  }

  std::shared_ptr<kit::TestMediaEngine> engine = std::make_shared<kit::TestMediaEngine>();
  std::shared_ptr<kit::ViewController> root;
};

// --- video offers ------------------------------------------------------------------------

inline constexpr const char* kVideoPostbackPath = "/media/postback/200104";
inline constexpr const char* kVideoCreditPath = "/media/credit/200104";
inline constexpr const char* kVideoClickPath = "/media/click/200104";

// The postback reply of the data set for the offer: the credit address.
inline std::string handedOutCreditBody() {
  return std::string(R"({"postback_url": "https://api.tavrinmedia.com)") + kVideoCreditPath + "\"}";
}

// The data set's first video offer (its fifth entry), as the client reads it.
inline std::shared_ptr<TNRewardedVideoOffer> standInVideoOffer() {
  auto offer = std::make_shared<TNRewardedVideoOffer>();
  offer->setOfferId("200104");
  offer->setOfferName("Budget Buddy");
  offer->setOfferDescription("Install Budget Buddy and reach level 7 to earn your reward.");
  offer->setCurrencyCount("168");
  offer->setImageURL("//api.tavrinmedia.com/media/offer-05.png");
  offer->setClickURL(std::string("https://api.tavrinmedia.com") + kVideoClickPath);
  offer->setAppIconURL("https://api.tavrinmedia.com/media/icon-01.png");
  offer->setAppClickURL("https://api.tavrinmedia.com/media/store/200104");
  offer->setVideoPostbackURL(std::string("https://api.tavrinmedia.com") + kVideoPostbackPath);
  offer->setVideoURL("https://api.tavrinmedia.com/media/video-01.mp4");
  offer->setVideoStreamingURL("https://api.tavrinmedia.com/media/video-01.mp4");
  offer->setVideoIosStreamingURL("https://api.tavrinmedia.com/media/video-01.mp4");
  offer->setRatingCount("1250");
  offer->setRatingStars("4");
  return offer;
}

// A video offer's rating texts and what its app card shows of them.
struct RatingCase {
  std::optional<std::string> stars, count;
  std::vector<std::string> images;
  std::string countText;
};

inline std::vector<RatingCase> ratingCases() {
  const std::string F = "fullstar", H = "halfstar";
  return {
      {"2", "87", {F, F, H, H, H}, "(87)"},
      {"4", "1200", {F, F, F, F, H}, "(1200)"},
      {"0", "0", {H, H, H, H, H}, "(0)"},
      {"", "", {H, H, H, H, H}, "()"},
      {"4.7", "12", {F, F, F, F, H}, "(12)"},
      {"9", "3", {F, F, F, F, F}, "(3)"},
      {"-3", "1", {H, H, H, H, H}, "(1)"},  // not a huge unsigned rating
      {std::nullopt, std::nullopt, {H, H, H, H, H}, ""},
  };
}

// What the player tells the wall, in order, with how many addresses had
// been opened at the time.
class InstallingWall : public TNRewardedVideoOfferAppInstallationDelegateProtocol,
                       public TNRewardedVideoOfferAppInstallationDelegateProtocolDidInstalledOfferApp {
 public:
  explicit InstallingWall(const ScreenHelper* screen = nullptr) : screen_(screen) {}
  void didInstalledOfferApp(const std::shared_ptr<TNRewardedVideoOffer>& offer) override {
    installed.push_back(offer);
    openedBefore.push_back(screen_ ? screen_->openedURLs().size() : 0);
  }
  std::vector<std::shared_ptr<TNRewardedVideoOffer>> installed;
  std::vector<size_t> openedBefore;

 private:
  const ScreenHelper* screen_;
};

// A delegate without the optional message.
class SilentWall : public TNRewardedVideoOfferAppInstallationDelegateProtocol {};

class VideoOfferTest : public RewardedVideoTest {
 protected:
  // The player for the offer, presented from a root; its view loads and,
  // with an offer, its player starts.
  std::shared_ptr<TNRewardedVideoOfferViewController> presentPlayer(
      ScreenHelper& screen, const std::shared_ptr<TNRewardedVideoOffer>& offer,
      const std::shared_ptr<TNRewardedVideoOfferAppInstallationDelegateProtocol>& delegate = nullptr) {
    auto player = TNRewardedVideoOfferViewController::newRewardedVCForVideoOffer(offer);
    player->setDelegate(delegate);
    root = std::make_shared<kit::ViewController>();
    screen.showRoot(root);
    root->present(player, true, nullptr);
    EXPECT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == player && player->isViewLoaded(); }));
    screen.pump();
    return player;
  }

  // The same, its video started with that duration; none when it could not get so far.
  std::shared_ptr<TNRewardedVideoOfferViewController> presentPlaying(
      ScreenHelper& screen, const std::shared_ptr<TNRewardedVideoOffer>& offer,
      const std::shared_ptr<TNRewardedVideoOfferAppInstallationDelegateProtocol>& delegate = nullptr,
      double duration = 15) {
    auto player = presentPlayer(screen, offer, delegate);
    if (!playback() || ::testing::Test::HasFailure()) return nullptr;
    playback()->setDuration(duration);
    playback()->startPlaying();
    return player;
  }

  // Plays the screen's video to its end; true once the view was credited.
  bool playToCredit(ScreenHelper& screen, const TNRewardedVideoOffer& offer) {
    if (!playback()) return false;
    playback()->playToEnd();
    return screen.pumpUntil([&] { return offer.isViewed(); }, std::chrono::milliseconds(20000));
  }

  // The requests the service received for the offer's postback and credit
  // addresses, as "METHOD path", in order.
  std::vector<std::string> creditRequests() {
    std::vector<std::string> seen;
    for (const auto& request : service().requests())
      if (request.path.rfind("/media/postback/", 0) == 0 || request.path.rfind("/media/credit/", 0) == 0)
        seen.push_back(request.method + " " + request.path);
    return seen;
  }
};

}  // namespace tavrin::testing
