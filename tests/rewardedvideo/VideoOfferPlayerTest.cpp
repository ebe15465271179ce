// The offer wall's video-offer player driven through kit: its set-up from
// the offer, the crediting of a view in two steps against the stand-in
// service, Get, Dismiss and the closing paths.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/media/MoviePlayerController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "tests/rewardedvideo/RewardedVideoTestSupport.h"
#include "tests/support/ClientIdle.h"
#include "tests/support/Loopback.h"

namespace tavrin::testing {
namespace {

class VideoOfferPlayerTest : public VideoOfferTest {};

using service::ScriptedReply;

// The player's counterpart of the cells' helper, again with star numbers from 1, so the same
// rating cases can serve both.
std::vector<std::string> starImages(const TNRewardedVideoOfferViewController& player) {
  return starNames([&](int i) { return player.imgStar(i); });
}

// --- set-up ------------------------------------------------------------------------------

TEST_F(VideoOfferPlayerTest, LoadingPlaysTheIosStreamAboveTheHiddenCardWithTheOffersTexts) {
  // Two of the offer's video addresses are set to files other than the expected video-01.mp4. Had
  // the player picked either of them, contentURL below would tell.
  auto offer = standInVideoOffer();
  offer->setVideoURL("https://api.tavrinmedia.com/media/video-02.mp4");
  offer->setVideoStreamingURL("https://api.tavrinmedia.com/media/campaign.mp4");
  ScreenHelper screen;
  auto player = presentPlayer(screen, offer);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->videoOffer(), offer);

  auto stream = player->streamPlayer();
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->contentURL(), "https://api.tavrinmedia.com/media/video-01.mp4");
  EXPECT_EQ(stream->controlStyle(), kit::MovieControlStyle::None);
  EXPECT_EQ(stream->movieSourceType(), kit::MovieSourceType::File);
  ASSERT_TRUE(playback());
  // Play is asked for while the screen loads, but the video is not running until startPlaying near
  // the end of the test. The indicator spans the time between.
  EXPECT_TRUE(playback()->playRequested());
  EXPECT_EQ(engine->madeCount(), 1u);
  // The player above every view of the nib but the countdown, filling the screen.
  const auto& subviews = player->view()->subviews();
  // Fatal, because size() - 2 is unsigned and would wrap round on a shorter list. The last subview
  // is the topmost, so the countdown stays readable over the video.
  ASSERT_GE(subviews.size(), 2u);
  EXPECT_EQ(subviews.back(), player->lblTimeLeft());
  EXPECT_EQ(subviews[subviews.size() - 2], stream->view());
  EXPECT_EQ(stream->view()->frame(), player->view()->bounds());

  auto get = player->btnGet();
  EXPECT_EQ(get->layer().cornerRadius, 8.0);
  EXPECT_EQ(get->layer().borderWidth, 1.0);
  EXPECT_EQ(get->layer().borderColor, get->tintColor());
  // The card is set up now, with its texts, stars and icon, though it stays hidden until the view
  // has been credited.
  EXPECT_TRUE(player->appContainerView()->isHidden());
  EXPECT_FALSE(player->activityIndicator()->isHidden());  // as the nib has it, until the video plays
  EXPECT_TRUE(player->activityIndicator()->isAnimating());
  EXPECT_EQ(player->lblAppName()->text(), "Budget Buddy");
  EXPECT_EQ(player->lblRatingsCount()->text(), "(1250)");
  EXPECT_EQ(starImages(*player),
            (std::vector<std::string>{"fullstar", "fullstar", "fullstar", "fullstar", "halfstar"}));
  auto icon = player->imgApp();
  ASSERT_TRUE(screen.pumpUntil([&] { return icon->image() != nullptr; }, 20000ms));
  EXPECT_EQ(icon->image()->pixelWidth(), 48);
  EXPECT_EQ(icon->layer().cornerRadius, 16.0) << "the nib's rounding, none added by code";

  playback()->startPlaying();
  EXPECT_TRUE(player->activityIndicator()->isHidden());
}

TEST_F(VideoOfferPlayerTest, WithoutAnOfferTheNibLoadsAndNothingPlaysOrIsObserved) {
  // Taken as a baseline, since others may be observing the shared centre already. What counts is
  // that the screen adds none.
  const size_t observersBefore = kit::NotificationCenter::defaultCenter().observerCount();
  ScreenHelper screen;
  auto player = presentPlayer(screen, nullptr);
  ASSERT_TRUE(player);
  ASSERT_TRUE(player->lblAppName());
  EXPECT_EQ(player->streamPlayer(), nullptr);
  EXPECT_EQ(engine->madeCount(), 0u);
  EXPECT_FALSE(player->appContainerView()->isHidden()) << "the set-up did not run";
  EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount(), observersBefore);
  // With an offer this event closes the screen. Here the player must still be presented after the
  // pump, as nothing listens for it.
  kit::Application::shared().postDidEnterBackground();
  screen.pump();
  EXPECT_EQ(root->presentedViewController(), player);
}

TEST_F(VideoOfferPlayerTest, TheCountdownShowsInItsOwnLabel) {
  // Installed before the player exists, so that the countdown moves with advanceClock and not with
  // real time.
  kit::installManualClock();
  ScreenHelper screen;
  auto player = presentPlaying(screen, standInVideoOffer(), nullptr, 15.5);
  ASSERT_TRUE(player);
  auto label = player->lblTimeLeft();
  EXPECT_TRUE(label->isHidden());
  // The label stays hidden until the first tick. The video lasts 15.5 seconds and the label reads
  // 15, so the fraction is dropped, not rounded up.
  kit::advanceClock(0.1);
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(), "15");
  // Moving the position does not redraw the label by itself; the next tick does. At 10.2 of 15.5
  // seconds about 5.3 are left, which shows as 5.
  playback()->setPosition(10.2);
  kit::advanceClock(0.2);
  EXPECT_EQ(label->text(), "5");
}

TEST_F(VideoOfferPlayerTest, StarsAndRatingCountFollowTheOffersTexts) {
  for (const auto& c : ratingCases()) {
    SCOPED_TRACE(c.stars.value_or("(none)"));
    auto offer = standInVideoOffer();
    offer->setRatingStars(c.stars);
    offer->setRatingCount(c.count);
    auto player = TNRewardedVideoOfferViewController::newRewardedVCForVideoOffer(offer);
    // The screen is never presented here: asking for the view loads the nib and runs the set-up
    // that fills the labels and stars. Before this call the outlets are not there to be read.
    player->view();  // loads
    EXPECT_EQ(starImages(*player), c.images);
    EXPECT_EQ(player->lblRatingsCount()->text(), c.countText);
  }
}

// --- crediting ---------------------------------------------------------------------------

enum class End { Ended, Error, UserExited };

// Crediting takes two steps: a GET whose answer carries postback_url, then a POST to that address.
// The table breaks the chain at each point in turn, and also ends the video in ways that must not
// start it.
TEST_F(VideoOfferPlayerTest, OnlyAnEndedVideoWhoseGetAndPostSucceedIsMarkedViewed) {
  const std::string get = std::string("GET ") + kVideoPostbackPath;
  const std::string post = std::string("POST ") + kVideoCreditPath;
  const std::string refused = "https://closed.tavrinmedia.test/media/credit/200104";
  struct Case {
    const char* what;
    End end;
    std::optional<ScriptedReply> getReply;  // none: the data set's
    std::optional<ScriptedReply> postReply;
    std::vector<std::string> requests;
    bool viewed;
  };
  // The GET 500 row carries this good body too, so it is the status alone that stops the crediting
  // there.
  const std::string handedOut = handedOutCreditBody();
  const Case cases[] = {
      {"ended, 200, 200", End::Ended, std::nullopt, std::nullopt, {get, post}, true},
      {"ended, 201, 201", End::Ended, ScriptedReply{.status = 201, .body = handedOut},
       ScriptedReply{.status = 201}, {get, post}, true},
      {"ended, GET 500", End::Ended, ScriptedReply{.status = 500, .body = handedOut}, std::nullopt, {get}, false},
      {"ended, GET without postback_url", End::Ended, ScriptedReply{.body = R"({"url": "x"})"}, std::nullopt, {get},
       false},
      {"ended, POST 500", End::Ended, std::nullopt, ScriptedReply{.status = 500}, {get, post}, false},
      {"ended, POST refused", End::Ended, ScriptedReply{.body = R"({"postback_url": ")" + refused + "\"}"},
       std::nullopt, {get}, false},
      {"error", End::Error, std::nullopt, std::nullopt, {}, false},
      {"user exited", End::UserExited, std::nullopt, std::nullopt, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    service().clearScripts();
    service().clearRequests();
    // Sends the made-up host to a local port that is closed, so the POST is refused at once
    // without leaving the machine.
    kit::URLLoader::addRoute("closed.tavrinmedia.test:443", "127.0.0.1:" + std::to_string(closedLoopbackPort()));
    if (c.getReply) service().script("GET", service::kServiceHost, kVideoPostbackPath, *c.getReply);
    if (c.postReply) service().script("POST", service::kServiceHost, kVideoCreditPath, *c.postReply);
    auto offer = standInVideoOffer();
    ScreenHelper screen;
    auto player = presentPlaying(screen, offer);
    ASSERT_TRUE(player);
    // Weak, so that the test itself does not keep the playback alive and can see below whether the
    // player has released it.
    std::weak_ptr<kit::TestMediaEngine::Playback> play = playback();
    // An error and a user exit must send no request at all, not even the GET. Stopping the stream
    // stands for the user's exit.
    if (c.end == End::Ended) playback()->playToEnd();
    else if (c.end == End::Error) playback()->fail();
    else player->streamPlayer()->stop();

    // Whatever the end, the player is let go.
    EXPECT_EQ(player->streamPlayer(), nullptr);
    // Checked before anything is pumped: the playback must be gone as soon as the video ends, not
    // when the crediting is over.
    EXPECT_TRUE(play.expired());
    // Either outcome ends the wait, the mark on the offer or the alert. Going idle afterwards
    // leaves time for a request that should not have been made to be recorded.
    ASSERT_TRUE(screen.pumpUntil([&] { return offer->isViewed() || screen.presentedAlert(); }, 20000ms));
    ASSERT_TRUE(pumpUntilClientIsIdle());
    screen.pump();

    EXPECT_EQ(creditRequests(), c.requests);
    for (const auto& request : service().requests()) {
      // The service also answers requests that have nothing to do with crediting, and the header
      // checks don't concern those.
      if (request.path != kVideoPostbackPath && request.path != kVideoCreditPath) continue;
      EXPECT_EQ(request.header("Content-Type"), "application/json");
      EXPECT_EQ(request.header("User-Agent"), std::nullopt);
      EXPECT_EQ(request.body, "");
    }
    EXPECT_EQ(offer->isViewed(), c.viewed);
    EXPECT_EQ(player->appContainerView()->isHidden(), !c.viewed);
    EXPECT_TRUE(player->activityIndicator()->isHidden());
    EXPECT_FALSE(player->activityIndicator()->isAnimating());
    auto alert = screen.presentedAlert();
    // A credited view leaves the player on screen with its card shown. The rest of the loop body
    // is for the six rows that fail.
    if (c.viewed) {
      EXPECT_FALSE(alert);
      EXPECT_EQ(root->presentedViewController(), player);
      continue;
    }
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error");
    // The same words whatever went wrong, so the user can't tell a failed GET from an early exit.
    EXPECT_EQ(alert->message(), "The user did not receive virtual currency for the watch due to an error.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    ASSERT_TRUE(screen.tapAlertAction("OK"));
    EXPECT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));
  }
}

TEST_F(VideoOfferPlayerTest, CreditingShowsTheIndicatorUntilThePostIsAnswered) {
  // Holds back the answer to the POST until it is opened. Without it the credit could be complete
  // before the state in between had been looked at.
  auto gate = std::make_shared<service::ReplyGate>();
  service().script("POST", service::kServiceHost, kVideoCreditPath, {.gate = gate});
  auto offer = standInVideoOffer();
  ScreenHelper screen;
  auto player = presentPlaying(screen, offer);
  ASSERT_TRUE(player);
  playback()->startPlaying();  // the indicator hides while the video plays
  ASSERT_TRUE(player->activityIndicator()->isHidden());
  playback()->playToEnd();
  // The indicator returns in the same call that ends the video, before any request has been
  // answered.
  EXPECT_FALSE(player->activityIndicator()->isHidden());
  EXPECT_TRUE(player->activityIndicator()->isAnimating());
  // Once the POST has reached the service the GET has been answered, so the indicator must have
  // stayed on from one step to the next.
  ASSERT_TRUE(screen.pumpUntil([&] { return !service().requestsTo(kVideoCreditPath).empty(); }, 20000ms));
  EXPECT_FALSE(player->activityIndicator()->isHidden());
  EXPECT_TRUE(player->appContainerView()->isHidden());
  EXPECT_FALSE(offer->isViewed());
  gate->open();
  ASSERT_TRUE(screen.pumpUntil([&] { return offer->isViewed(); }, 20000ms));
  EXPECT_TRUE(player->activityIndicator()->isHidden());
  EXPECT_FALSE(player->appContainerView()->isHidden());
}

TEST_F(VideoOfferPlayerTest, AnotherPlayersFinishChangesNothing) {
  auto offer = standInVideoOffer();
  ScreenHelper screen;
  auto player = presentPlaying(screen, offer);
  ASSERT_TRUE(player);
  // Kept now, because after the second player starts, the engine's last playback is no longer this
  // one.
  auto mine = playback();

  auto other = std::make_shared<kit::MoviePlayerController>("https://example.com/host.mp4");
  other->play();
  engine->lastPlayback()->playToEnd();
  // A credit wrongly started by the other player's finish would have reached the service by the
  // time the client is idle, so the empty list below means something.
  ASSERT_TRUE(pumpUntilClientIsIdle());
  EXPECT_TRUE(player->streamPlayer());
  EXPECT_TRUE(creditRequests().empty());
  EXPECT_FALSE(screen.presentedAlert());
  EXPECT_TRUE(player->appContainerView()->isHidden());

  // Ignoring the other finish must not have ended the listening: this player's own is still acted
  // on.
  mine->playToEnd();  // its own still credits
  ASSERT_TRUE(screen.pumpUntil([&] { return offer->isViewed(); }, 20000ms));
}

// --- Get, Dismiss, closing -------------------------------------------------------------------

TEST_F(VideoOfferPlayerTest, GetTellsTheWallFirstThenOpensTheStoreAndStaysOnScreen) {
  auto offer = standInVideoOffer();
  ScreenHelper screen;
  // The wall is given the screen so that it can note how many addresses had been opened when it
  // was told. The 0 expected below proves that it hears of the install before the store opens.
  auto wall = std::make_shared<InstallingWall>(&screen);
  auto player = presentPlaying(screen, offer, wall);
  ASSERT_TRUE(player);
  // The card with Get on it is hidden until the view has been credited, so a tap needs this first.
  ASSERT_TRUE(playToCredit(screen, *offer));

  ASSERT_TRUE(screen.tap(player->btnGet()));
  ASSERT_EQ(wall->installed.size(), 1u);
  EXPECT_EQ(wall->installed[0], offer);
  EXPECT_EQ(wall->openedBefore, std::vector<size_t>{0});
  EXPECT_EQ(screen.openedURLs(), std::vector<std::string>{"https://api.tavrinmedia.com/media/store/200104"});
  screen.pump();
  EXPECT_EQ(root->presentedViewController(), player);
}

TEST_F(VideoOfferPlayerTest, GetOpensTheStoreForADelegateWithoutTheMessageOrNone) {
  for (const bool withDelegate : {true, false}) {
    SCOPED_TRACE(withDelegate ? "a delegate without didInstalledOfferApp" : "no delegate");
    auto offer = standInVideoOffer();
    ScreenHelper screen;
    auto silent = std::make_shared<SilentWall>();
    // Stays null in the second pass, which is the case without a delegate. In the first, silent
    // keeps the wall alive for the length of the pass.
    std::shared_ptr<TNRewardedVideoOfferAppInstallationDelegateProtocol> delegate;
    if (withDelegate) delegate = silent;
    auto player = presentPlaying(screen, offer, delegate);
    ASSERT_TRUE(player);
    // Called directly because the card is still hidden while the video plays and a tap would not
    // reach the button. The handler does without a sender.
    player->onGetPressed(nullptr);
    EXPECT_EQ(screen.openedURLs(), std::vector<std::string>{"https://api.tavrinmedia.com/media/store/200104"});
  }
}

TEST_F(VideoOfferPlayerTest, DismissClosesTheCreditedScreen) {
  auto offer = standInVideoOffer();
  ScreenHelper screen;
  auto wall = std::make_shared<InstallingWall>(&screen);
  auto player = presentPlaying(screen, offer, wall);
  ASSERT_TRUE(player);
  // The failed tap also shows that the video can't be skipped by way of the card.
  EXPECT_FALSE(screen.tap(player->btnDismiss())) << "the card is hidden under the video";
  ASSERT_TRUE(playToCredit(screen, *offer));
  ASSERT_TRUE(screen.tap(player->btnDismiss()));
  EXPECT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));
  // Closing by Dismiss is not an install: the wall is told nothing and no store is opened.
  EXPECT_TRUE(wall->installed.empty());
  EXPECT_TRUE(screen.openedURLs().empty());
}

// Both passes must close the screen, but they differ in the credit: a video cut short earns
// nothing, while one watched to its end is still credited after the screen has gone.
TEST_F(VideoOfferPlayerTest, TheBackgroundDuringPlaybackOrCreditingClosesAndTellsNoOne) {
  for (const bool crediting : {false, true}) {
    SCOPED_TRACE(crediting ? "while crediting" : "while playing");
    service().clearScripts();
    service().clearRequests();
    auto gate = std::make_shared<service::ReplyGate>();
    // A scripted reply takes the place of the service's own, so it has to carry the postback body
    // itself for the POST to follow once the gate opens.
    service().script("GET", service::kServiceHost, kVideoPostbackPath, {.body = handedOutCreditBody(), .gate = gate});
    auto offer = standInVideoOffer();
    ScreenHelper screen;
    auto wall = std::make_shared<InstallingWall>(&screen);
    auto player = presentPlaying(screen, offer, wall);
    ASSERT_TRUE(player);
    std::weak_ptr<kit::TestMediaEngine::Playback> play = playback();
    if (crediting) {
      playback()->playToEnd();
      // Makes sure that the GET is on its way and unanswered when the background comes, which is
      // the moment this pass is about.
      ASSERT_TRUE(screen.pumpUntil([&] { return !service().requestsTo(kVideoPostbackPath).empty(); }, 20000ms));
    }

    kit::Application::shared().postDidEnterBackground();
    EXPECT_TRUE(screen.pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_EQ(player->streamPlayer(), nullptr);
    EXPECT_TRUE(play.expired());
    // Opened after the screen has closed, so that whatever follows happens without it. In the pass
    // that was still playing no request is waiting and this changes nothing.
    gate->open();
    ASSERT_TRUE(pumpUntilClientIsIdle());
    EXPECT_TRUE(wall->installed.empty());
    EXPECT_TRUE(screen.openedURLs().empty());
    // The background itself credits nothing; a view already watched goes on being credited.
    const std::vector<std::string> credited = {std::string("GET ") + kVideoPostbackPath,
                                               std::string("POST ") + kVideoCreditPath};
    EXPECT_EQ(creditRequests(), crediting ? credited : std::vector<std::string>{});
    // The offer is marked although its screen is no longer presented, so the mark must not depend
    // on the player being visible.
    EXPECT_EQ(offer->isViewed(), crediting);
  }
}

TEST_F(VideoOfferPlayerTest, TheFailureAlertsOkClosesAndDropsThePlayer) {
  ScreenHelper screen;
  auto wall = std::make_shared<InstallingWall>(&screen);
  auto player = presentPlayer(screen, standInVideoOffer(), wall);
  ASSERT_TRUE(player);
  // The shared helper checks the alert and the closing; what this test adds is that a failure is
  // not reported to the wall as an install.
  expectSorryAlertClosesDroppingThePlayer(screen, *player);
  EXPECT_TRUE(wall->installed.empty());
}

TEST_F(VideoOfferPlayerTest, TheFactoryMakesAnUnloadedScreenWithTheDefaultOrientations) {
  auto offer = standInVideoOffer();
  auto player = TNRewardedVideoOfferViewController::newRewardedVCForVideoOffer(offer);
  // Has to come before anything that asks for the view, since asking loads it.
  EXPECT_FALSE(player->isViewLoaded());
  EXPECT_EQ(player->videoOffer(), offer);
  EXPECT_EQ(player->nibName(), "TNRewardedVideoOfferViewController");
  EXPECT_TRUE(player->shouldAutorotate());
  EXPECT_EQ(player->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::AllButUpsideDown);
  // Making the screen starts no video. That waits for the load, so a player that is made but not
  // shown costs no playback.
  EXPECT_EQ(engine->madeCount(), 0u);
}

}  // namespace
}  // namespace tavrin::testing
