// The stand-alone rewarded video screen driven through kit: its set-up, the
// countdown under the manual clock, the stars and images of the card, the
// crediting of a view against the stand-in service, and the closing paths.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/URLLoader.h"
#include "kit/media/MoviePlayerController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "kit/ui/LayoutConstraint.h"
#include "TavrinMedia/rewardedvideo/TNVideoPlayerSupport.h"
#include "tests/rewardedvideo/RewardedVideoTestSupport.h"
#include "tests/support/Loopback.h"

namespace tavrin::testing {
namespace {

// Walks the screen through its life: fetched from the factory, presented, its video played by the
// test media engine, the view credited or not, and the screen closed. The tests set a playback's
// position and duration and end it by hand; the screen then drops its player and, after a full
// view, posts to the postback address before the host hears of the credit. Two kinds of time are
// in play: the countdown follows kit's clock, which some tests move by hand, while requests take
// real time and are waited for by pumping the loop.
class RewardedVideoViewControllerTest : public RewardedVideoTest {};

// Fits star(i), counted from 1 to 5, to the shared helper, which gives "none" for a star or image
// that is missing, so the result has five names in every case.
std::vector<std::string> starImages(const TNRewardedVideoViewController& video) {
  return starNames([&](int i) { return video.star(i); });
}

// --- set-up ------------------------------------------------------------------------------

TEST_F(RewardedVideoViewControllerTest, LoadingSetsUpTheButtonThePlayerOnTopAndTheCardBeneathIt) {
  // The checks follow the first presentation directly, without startPlaying(): the player has been
  // asked to play but has not begun, which is why the indicator still shows and the countdown is
  // still hidden.
  auto host = std::make_shared<RecordingHost>();
  auto video = fetchScreen(host);
  ASSERT_TRUE(video);
  ScreenHelper screen;
  presentScreen(screen, video);

  auto get = video->getButton();
  ASSERT_TRUE(get);
  EXPECT_EQ(get->layer().cornerRadius, 4.0);
  EXPECT_EQ(get->layer().borderWidth, 1.0);
  EXPECT_EQ(get->layer().borderColor, get->tintColor());
  EXPECT_EQ(video->view()->backgroundColor(), kit::Color::whiteColor());
  EXPECT_FALSE(video->activityIndicator()->isHidden());

  auto player = video->streamPlayer();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->contentURL(), "https://api.tavrinmedia.com/media/campaign.mp4");
  EXPECT_EQ(player->controlStyle(), kit::MovieControlStyle::None);
  EXPECT_EQ(player->movieSourceType(), kit::MovieSourceType::File);
  EXPECT_FALSE(player->view()->translatesAutoresizingMaskIntoConstraints());
  ASSERT_TRUE(playback());
  EXPECT_TRUE(playback()->playRequested());
  // The player above every view of the nib but the countdown, and filling the screen.
  const auto& subviews = video->view()->subviews();
  // Guards the size() - 2 below, which is unsigned and would wrap round with fewer than two
  // subviews.
  ASSERT_GE(subviews.size(), 2u);
  EXPECT_EQ(subviews.back(), video->timeLeft());
  EXPECT_EQ(subviews[subviews.size() - 2], player->view());
  // The player's view has its autoresizing translation off, so this size has to come from
  // constraints, and they have taken effect only once the screen was laid out.
  EXPECT_EQ(player->view()->frame(), video->view()->bounds());

  EXPECT_EQ(video->appName()->text(), "Sky Merchants");
  EXPECT_EQ(video->reviewCount()->text(), "+1,250");
  for (const std::shared_ptr<kit::View>& card :
       std::vector<std::shared_ptr<kit::View>>{video->appName(), video->reviewCount(), video->closeButton(),
                                               video->storeImage(), video->star(1), video->star(5), get})
    EXPECT_FALSE(card->isHidden()) << card->nibOutletName();
  EXPECT_TRUE(video->timeLeft()->isHidden());
}

TEST_F(RewardedVideoViewControllerTest, OnlyItsOwnPlayerPlayingHidesTheIndicator) {
  auto video = fetchScreen(std::make_shared<RecordingHost>());
  ASSERT_TRUE(video);
  ScreenHelper screen;
  presentScreen(screen, video);
  // Taken before the other player exists: lastPlayback() moves on to the newest playback as soon
  // as that one plays.
  auto mine = playback();

  auto other = std::make_shared<kit::MoviePlayerController>("https://example.com/host.mp4");
  other->play();
  engine->lastPlayback()->startPlaying();
  // The screen has to tell the players apart; reacting to any start of playback would hide the
  // indicator while its own video is still loading.
  EXPECT_FALSE(video->activityIndicator()->isHidden());

  mine->startPlaying();
  EXPECT_TRUE(video->activityIndicator()->isHidden());
}

TEST_F(RewardedVideoViewControllerTest, TheCardShowsTheRatingsStarsAndBothImagesThatArrive) {
  struct Case {
    int rating;
    std::vector<std::string> stars;
  };
  const std::string F = "fullstar", H = "halfstar";
  // Star i is full when i is not above the rating: 3 gives three full and two half stars, 0 gives
  // five half ones. A rating of 7 stops at the five stars there are.
  const Case cases[] = {{0, {H, H, H, H, H}}, {3, {F, F, F, H, H}}, {5, {F, F, F, F, F}}, {7, {F, F, F, F, F}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rating);
    auto campaign = standInCampaign();
    campaign["rating"] = {{"stars", c.rating}, {"count", 1234}};
    // Each pass scripts its own campaign reply through fetchScreen(), so the one from the pass
    // before has to go first.
    service().clearScripts();
    auto video = fetchScreen(std::make_shared<RecordingHost>(), campaign);
    ASSERT_TRUE(video);
    video->view();  // loads
    EXPECT_EQ(starImages(*video), c.stars);
    EXPECT_EQ(video->reviewCount()->text(), "+1,234");
    auto icon = video->iconImage();
    // The two images come in separate transfers in either order, so the wait ends only when both
    // are set.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return icon->image() && video->bgImage()->image(); }, 20s));
    // The icon is 48 pixels wide and the background 160, so images put into each other's views
    // would be noticed.
    EXPECT_EQ(icon->image()->pixelWidth(), 48);
    EXPECT_EQ(video->bgImage()->image()->pixelWidth(), 160);
    EXPECT_EQ(icon->layer().cornerRadius, 16.0);
    EXPECT_EQ(icon->layer().borderWidth, 3.0);
    EXPECT_EQ(icon->layer().borderColor, kit::Color::whiteColor());
  }
}

// One icon address has no image behind it and the other answers with something that is not an
// image. Rounding and border belong to an icon that arrived, so both cases must leave the layer at
// its zero values while the background still loads.
TEST_F(RewardedVideoViewControllerTest, AnIconThatFailsOrIsNoImageLeavesTheNibsViewUnrounded) {
  for (const std::string& icon : {std::string("https://api.tavrinmedia.com/media/none.png"),
                                  std::string("https://api.tavrinmedia.com/media/store/campaign-7001")}) {
    SCOPED_TRACE(icon);
    auto campaign = standInCampaign();
    campaign["creative_urls"]["icon"] = icon;
    service().clearScripts();
    service().clearRequests();
    auto video = fetchScreen(std::make_shared<RecordingHost>(), campaign);
    ASSERT_TRUE(video);
    video->view();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return video->bgImage()->image() != nullptr; }, 20s));
    // The icon's request was answered too: both went out side by side.
    const std::string path = icon.substr(std::string("https://api.tavrinmedia.com").size());
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !service().requestsTo(path).empty(); }, 20s));
    // A request seen by the service is not yet a reply handled by the screen. Draining lets the
    // transfer end and its callback run, so that the missing image below is a result and not just
    // an early look.
    drain();
    EXPECT_EQ(video->iconImage()->image(), nullptr);
    EXPECT_EQ(video->iconImage()->layer().cornerRadius, 0.0);
    EXPECT_EQ(video->iconImage()->layer().borderWidth, 0.0);
  }
}

// --- countdown ---------------------------------------------------------------------------

TEST_F(RewardedVideoViewControllerTest, CountdownTicksFirstAfterATenthThenEveryFifthOfASecond) {
  // Installed before the screen is made, so that its ticks are scheduled on the manual clock and
  // none comes due until the test advances it. The fixture's TearDown() restores the system clock.
  kit::installManualClock();
  auto video = fetchScreen(std::make_shared<RecordingHost>());
  ASSERT_TRUE(video);
  ScreenHelper screen;
  presentScreen(screen, video);
  auto label = video->timeLeft();
  playback()->setDuration(30.9);
  playback()->startPlaying();

  // The clock stands at 0.099 here, just short of the first tick at 0.1, and the next step takes
  // it to 0.101. The text is then 30.9 cut down to 30, not rounded to 31.
  kit::advanceClock(0.099);
  EXPECT_TRUE(label->isHidden());
  kit::advanceClock(0.002);
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(), "30");
  // 30.9 - 10.4 leaves 20.5, but the label keeps "30" at 0.299 because it is written only by a
  // tick. The step to 0.301 passes the next tick and gives "20".
  playback()->setPosition(10.4);
  kit::advanceClock(0.198);
  EXPECT_EQ(label->text(), "30");
  kit::advanceClock(0.002);
  EXPECT_EQ(label->text(), "20");
  // 30.9 - 20.0 leaves 10.9, so the tick one interval later shows "10".
  playback()->setPosition(20.0);
  kit::advanceClock(0.2);
  EXPECT_EQ(label->text(), "10");
}

// Each case checks the text of the first tick and then whether a second was scheduled. Ticks go on
// only while at least one whole second is left: 30.9 - 30.2 is 0.7, which shows "0" and ends the
// countdown just as a negative, NaN or infinite remainder does.
TEST_F(RewardedVideoViewControllerTest, CountdownTextAndWhetherAnotherTickFollows) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double duration;
    double position;
    bool dropPlayer;
    const char* text;
    bool again;
  };
  const Case cases[] = {
      {"30.9 at 0", 30.9, 0, false, "30", true},
      {"at the end", 30.9, 30.9, false, "0", false},
      {"under a second left", 30.9, 30.2, false, "0", false},
      {"no duration known", nan, 0, false, "0", false},
      {"an infinite duration", inf, 0, false, "0", false},
      {"past the end", 10, 12.5, false, "0", false},
      {"a dropped player", 30.9, 0, true, "0", false},
  };
  kit::installManualClock();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto host = std::make_shared<RecordingHost>();
    auto video = fetchScreen(host);
    ASSERT_TRUE(video);
    ScreenHelper screen;
    presentScreen(screen, video);
    auto play = playback();
    // The playback is given its values before the clock moves, so the first tick already reads
    // them. startPlaying() is not called; the tick comes due all the same.
    play->setPosition(c.position);
    play->setDuration(c.duration);
    if (c.dropPlayer) play->fail();  // the screen lets go of a player that finished
    kit::advanceClock(0.1);
    auto label = video->timeLeft();
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), c.text);
    // Whether a tick follows: with time left again, only a scheduled tick changes the text.
    play->setPosition(0);
    // With 20.5 seconds left a further tick would write "20". A label that keeps its old text
    // after a full interval of 0.2 therefore proves that the countdown has stopped.
    play->setDuration(20.5);
    kit::advanceClock(0.2);
    EXPECT_EQ(label->text(), c.again ? "20" : c.text);
    EXPECT_FALSE(label->isHidden());
  }
}

// secondsLeft() takes duration minus position and cuts off the fraction. A difference too large
// for the result type, such as 1e30, gives that type's greatest value, since converting an
// out-of-range double directly is undefined in C++.
TEST_F(RewardedVideoViewControllerTest, SecondsLeftIsZeroForEveryDifferenceThatIsNoPositiveNumber) {
  EXPECT_EQ(secondsLeft(nullptr), 0u);
  auto player = std::make_shared<kit::MoviePlayerController>("https://example.com/a.mp4");
  EXPECT_EQ(secondsLeft(player.get()), 0u);  // NaN before the duration is known
  // Makes the playback that lastPlayback() returns in the loop; until then the player has no known
  // duration.
  player->play();
  struct Case {
    double duration, position;
    unsigned long left;
  };
  for (const Case& c : {Case{30.9, 0, 30}, Case{1e30, 0, std::numeric_limits<unsigned long>::max()},
                        Case{-std::numeric_limits<double>::infinity(), 0, 0}, Case{5, 5, 0}, Case{5, 9, 0}}) {
    engine->lastPlayback()->setPosition(c.position);
    engine->lastPlayback()->setDuration(c.duration);
    EXPECT_EQ(secondsLeft(player.get()), c.left) << c.duration << " at " << c.position;
  }
}

// --- crediting ---------------------------------------------------------------------------

enum class End { Ended, Error, UserExited };

// Credit depends on two things in turn. The video must have played to its end, or no request is
// sent and the host hears "not credited". Then the postback decides: 200 and 201 credit, 500 and a
// refused connection do not. A missing address credits without a request, whereas an empty one
// counts as a failure, also without a request.
TEST_F(RewardedVideoViewControllerTest, CreditsOnlyAVideoPlayedToItsEndWhosePostbackSucceeds) {
  const std::string refusedPostback =
      "https://closed.tavrinmedia.test/media/credit/campaign-7001";
  struct Case {
    const char* what;
    End end;
    std::optional<std::string> postback;  // none: the key is left out
    int status;                           // the postback's scripted reply; 0 for the data set's
    const char* message;
    size_t requests;  // POSTs the service received
  };
  const std::string standIn = "https://api.tavrinmedia.com/media/credit/campaign-7001";
  const Case cases[] = {
      {"ended, 200", End::Ended, standIn, 0, "onUserCredited", 1},
      {"ended, 201", End::Ended, standIn, 201, "onUserCredited", 1},
      {"ended, 500", End::Ended, standIn, 500, "onUserNotCredited", 1},
      {"ended, refused", End::Ended, refusedPostback, 0, "onUserNotCredited", 0},
      {"ended, no address", End::Ended, std::nullopt, 0, "onUserCredited", 0},
      {"ended, an empty address", End::Ended, std::string(), 0, "onUserNotCredited", 0},
      {"error", End::Error, standIn, 0, "onUserNotCredited", 0},
      {"user exited", End::UserExited, standIn, 0, "onUserNotCredited", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A scripted 201 or 500 would otherwise answer the later cases that expect the data set's
    // reply, and old requests would spoil the counts.
    service().clearScripts();
    service().clearRequests();
    // Only the refused case posts to this host. Its connection is turned down before it reaches
    // the service, hence the expected count of 0.
    kit::URLLoader::addRoute("closed.tavrinmedia.test:443", "127.0.0.1:" + std::to_string(closedLoopbackPort()));
    auto campaign = standInCampaign();
    // Erasing the key and setting an empty string are different cases with opposite outcomes, so
    // the two must not be merged.
    if (c.postback) campaign["postback_url"] = *c.postback;
    else campaign.erase("postback_url");
    if (c.status) service().script("POST", service::kServiceHost, kPostbackPath, {.status = c.status});
    auto host = std::make_shared<RecordingHost>();
    auto video = fetchScreen(host, campaign);
    ASSERT_TRUE(video);
    ScreenHelper screen;
    presentScreen(screen, video);
    auto play = playback();
    play->setDuration(12);
    play->startPlaying();
    // The first two ends come from the playback, the third from calling stop() on the screen's own
    // player.
    if (c.end == End::Ended) play->playToEnd();
    else if (c.end == End::Error) play->fail();
    else video->streamPlayer()->stop();

    // Whatever the end, the player gives way to the card.
    EXPECT_EQ(video->streamPlayer(), nullptr);
    // A count of 1 is this test's own pointer: neither the screen nor the engine still holds the
    // playback.
    EXPECT_EQ(play.use_count(), 1) << "the player was let go";
    ASSERT_TRUE(waitForCredit(screen, *host));
    // waitForCredit() returns after the first message. Draining lets remaining transfers finish,
    // so a second message or an extra POST would show in the exact comparisons below.
    drain();
    EXPECT_EQ(host->messages, std::vector<std::string>{c.message});
    const auto posts = service().requestsTo(kPostbackPath);
    EXPECT_EQ(posts.size(), c.requests);
    for (const auto& post : posts) {
      EXPECT_EQ(post.method, "POST");
      EXPECT_EQ(post.header("Content-Type"), "application/json");
      EXPECT_EQ(post.header("User-Agent"), std::nullopt);
    }
  }
}

// The crediting messages are separate optional interfaces that CloseOnlyHost does not implement.
// The screen must look for them before sending, and must still post the view to the service.
TEST_F(RewardedVideoViewControllerTest, ADelegateWithOnlyTheCloseMessageGetsNoCreditingMessage) {
  auto host = std::make_shared<CloseOnlyHost>();
  ScreenHelper screen;
  auto video = presentPlaying(screen, host);
  ASSERT_TRUE(video);
  playback()->playToEnd();
  // No message will come to wait for, so the wait is for the request itself; draining then lets
  // its reply be handled.
  ASSERT_TRUE(screen.pumpUntil([&] { return !service().requestsTo(kPostbackPath).empty(); }, 20000ms));
  drain();
  EXPECT_TRUE(host->messages.empty());
  // The screen goes on: the card takes taps.
  EXPECT_TRUE(screen.tap(video->closeButton()));
  EXPECT_EQ(host->messages, std::vector<std::string>{"onCloseVideoVCPressed"});
}

TEST_F(RewardedVideoViewControllerTest, AnotherPlayersFinishChangesNothing) {
  auto host = std::make_shared<RecordingHost>();
  ScreenHelper screen;
  auto video = presentPlaying(screen, host);
  ASSERT_TRUE(video);
  // Kept because the other player's playback becomes the last one, and this one has to be ended
  // further down.
  auto mine = playback();

  auto other = std::make_shared<kit::MoviePlayerController>("https://example.com/host.mp4");
  other->play();
  engine->lastPlayback()->playToEnd();
  // Gives a postback sent by mistake the time to reach the service before the checks that nothing
  // happened.
  drain();
  EXPECT_TRUE(video->streamPlayer());
  EXPECT_TRUE(host->messages.empty());
  EXPECT_TRUE(service().requestsTo(kPostbackPath).empty());

  mine->playToEnd();  // its own still credits
  ASSERT_TRUE(waitForCredit(screen, *host));
  EXPECT_EQ(host->messages, std::vector<std::string>{"onUserCredited"});
}

// --- closing -------------------------------------------------------------------------------

TEST_F(RewardedVideoViewControllerTest, CloseTakesNoTapUnderThePlayingVideoAndClosesAfterPlayback) {
  auto host = std::make_shared<RecordingHost>();
  ScreenHelper screen;
  auto video = presentPlaying(screen, host);
  ASSERT_TRUE(video);
  // The player's view lies over the card, so the tap does not get through to the button although
  // the button is not hidden.
  EXPECT_FALSE(screen.tap(video->closeButton())) << screen.dump();
  EXPECT_TRUE(host->messages.empty());

  // The end of the video removes the player's view, and the same button then takes the tap.
  // Waiting for the credit first fixes the order of the two messages.
  playback()->playToEnd();
  ASSERT_TRUE(waitForCredit(screen, *host));
  EXPECT_TRUE(screen.tap(video->closeButton()));
  EXPECT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));
  EXPECT_EQ(host->messages, (std::vector<std::string>{"onUserCredited", "onCloseVideoVCPressed"}));
  // The app going to the background later sends nothing more.
  kit::Application::shared().postDidEnterBackground();
  // Runs whatever the notification may have posted, so that a second close message would be
  // counted.
  screen.pump();
  EXPECT_EQ(host->count("onCloseVideoVCPressed"), 1);
}

TEST_F(RewardedVideoViewControllerTest, TheBackgroundDuringPlaybackClosesAndDropsThePlayerWithoutCredit) {
  auto host = std::make_shared<RecordingHost>();
  ScreenHelper screen;
  auto video = presentPlaying(screen, host);
  ASSERT_TRUE(video);
  // Held weakly, because a shared pointer in the test would keep the playback alive and expired()
  // could not become true.
  std::weak_ptr<kit::TestMediaEngine::Playback> play = playback();

  kit::Application::shared().postDidEnterBackground();
  EXPECT_EQ(host->messages, std::vector<std::string>{"onCloseVideoVCPressed"});  // not in the completion
  EXPECT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));
  EXPECT_EQ(video->streamPlayer(), nullptr);
  EXPECT_TRUE(play.expired());
  // An interrupted video must not be credited late either, so transfers and posted tasks are run
  // out before the messages are compared again.
  drain();
  EXPECT_EQ(host->messages, std::vector<std::string>{"onCloseVideoVCPressed"});
  EXPECT_TRUE(service().requestsTo(kPostbackPath).empty());
}

TEST_F(RewardedVideoViewControllerTest, GetOpensTheClickAddressThenTheBackgroundClosesOnce) {
  auto host = std::make_shared<RecordingHost>();
  ScreenHelper screen;
  auto video = presentPlayedOut(screen, host);
  ASSERT_TRUE(video);

  EXPECT_TRUE(screen.tap(video->getButton()));
  EXPECT_EQ(screen.openedURLs(), std::vector<std::string>{"https://api.tavrinmedia.com/media/store/campaign-7001"});
  // Opening the address does not close the screen by itself; the move to the background does. The
  // second notification below finds it closed and must not send the message again.
  EXPECT_EQ(root->presentedViewController(), video);
  kit::Application::shared().postDidEnterBackground();
  EXPECT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));
  kit::Application::shared().postDidEnterBackground();
  screen.pump();
  EXPECT_EQ(host->messages, (std::vector<std::string>{"onUserCredited", "onCloseVideoVCPressed"}));
}

TEST_F(RewardedVideoViewControllerTest, PresentedAgainAClosedScreenShowsTheCardWithoutAVideo) {
  auto host = std::make_shared<RecordingHost>();
  ScreenHelper screen;
  auto video = presentPlayedOut(screen, host);
  ASSERT_TRUE(video);
  ASSERT_TRUE(screen.tap(video->closeButton()));
  ASSERT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));

  video->presentFrom(*root, [](const std::string& message) { ADD_FAILURE() << message; });
  ASSERT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == video; }));
  drain();
  EXPECT_EQ(video->streamPlayer(), nullptr);
  // One playback made over both presentations: the second did not create a player, so there is no
  // video that could be credited twice.
  EXPECT_EQ(engine->madeCount(), 1u);
  EXPECT_FALSE(video->appName()->isHidden());
  EXPECT_EQ(host->messages, (std::vector<std::string>{"onUserCredited", "onCloseVideoVCPressed"}));
  EXPECT_EQ(service().requestsTo(kPostbackPath).size(), 1u);
}

TEST_F(RewardedVideoViewControllerTest, APostbackReplyAfterCloseStillSendsItsMessage) {
  // The delay holds the reply back while the screen is tapped and dismissed, so the close message
  // comes first and the credit follows it to the same host.
  service().script("POST", service::kServiceHost, kPostbackPath, {.status = 201, .delaySeconds = 0.3});
  auto host = std::make_shared<RecordingHost>();
  ScreenHelper screen;
  auto video = presentPlaying(screen, host);
  ASSERT_TRUE(video);
  playback()->playToEnd();
  ASSERT_TRUE(screen.tap(video->closeButton()));
  ASSERT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));
  EXPECT_EQ(host->messages, std::vector<std::string>{"onCloseVideoVCPressed"});
  ASSERT_TRUE(waitForCredit(screen, *host));
  EXPECT_EQ(host->messages, (std::vector<std::string>{"onCloseVideoVCPressed", "onUserCredited"}));
}

TEST_F(RewardedVideoViewControllerTest, ADroppedScreenLivesUntilItsTickAndRequestHaveRunThenHearsNothing) {
  // Separates the two things that keep the screen alive: the tick waits until the clock is
  // advanced by hand, while the postback finishes in real time.
  kit::installManualClock();
  service().script("POST", service::kServiceHost, kPostbackPath, {.delaySeconds = 0.3});
  auto host = std::make_shared<RecordingHost>();
  auto video = fetchScreen(host);
  ASSERT_TRUE(video);
  std::weak_ptr<TNRewardedVideoViewController> weak = video;
  {
    ScreenHelper screen;
    presentScreen(screen, video);
    playback()->setDuration(3);
    playback()->startPlaying();
    // This tick sees 3 seconds left and schedules another for 0.2 later. Without it only the
    // request would be pending after the close.
    kit::advanceClock(0.1);  // the first tick, which schedules the next
    playback()->playToEnd();
    ASSERT_TRUE(screen.tap(video->closeButton()));
    ASSERT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    // The test's own strong references go here, and the helper goes at the end of the block. What
    // keeps the screen alive afterwards is its pending work.
    root.reset();
    video.reset();
  }
  kit::runPendingTasks();
  EXPECT_FALSE(weak.expired()) << "a tick and a request are pending";
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return host->credits() > 0; }, 20s));
  EXPECT_FALSE(weak.expired()) << "the tick is still pending";
  // Runs the last tick. The player is gone by now, so the tick schedules no other and the screen's
  // last holder goes with it.
  kit::advanceClock(0.2);
  EXPECT_TRUE(weak.expired());

  // The host outlives the screen, so any handler still reacting to the background or to a finished
  // player would add to this list.
  const auto before = host->messages;
  kit::Application::shared().postDidEnterBackground();
  auto other = std::make_shared<kit::MoviePlayerController>("https://example.com/host.mp4");
  other->play();
  engine->lastPlayback()->playToEnd();
  kit::runPendingTasks();
  EXPECT_EQ(host->messages, before);
  EXPECT_EQ(before, (std::vector<std::string>{"onCloseVideoVCPressed", "onUserCredited"}));
}

TEST_F(RewardedVideoViewControllerTest, TheFailureAlertsOkClosesAndReportsNoCredit) {
  auto host = std::make_shared<RecordingHost>();
  auto video = fetchScreen(host);
  ASSERT_TRUE(video);
  ScreenHelper screen;
  presentScreen(screen, video);
  // The helper raises the alert by calling showFailureAlert() itself and taps Ok while the video
  // has not played out. The close message is sent before the one for the missing credit, and the
  // comparison below keeps that order.
  expectSorryAlertClosesDroppingThePlayer(screen, *video);
  EXPECT_EQ(host->messages, (std::vector<std::string>{"onCloseVideoVCPressed", "onUserNotCredited"}));
}

}  // namespace
}  // namespace tavrin::testing
