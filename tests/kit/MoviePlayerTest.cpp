// kit/media's movie player: the notifications it posts for each way a
// playback ends, under the test engine and under the default engine against
// the stand-in service's real MP4 files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/MoviePlayerController.h"
#include "kit/media/TestMediaEngine.h"
#include "kit/foundation/URLLoader.h"
#include "kit/ui/Testing.h"
#include "service/StandInService.h"
#include "tests/support/Loopback.h"
#include "tests/support/ServiceFixture.h"

namespace {

using namespace std::chrono_literals;
using kit::MovieFinishReason;
using kit::MoviePlaybackState;
using kit::MoviePlayerController;
namespace svc = tavrin::service;

// One notification as an observer saw it.
struct Seen {
  std::string name;
  // Used only as an address to compare and print, so it may stay in the record after the player is
  // gone.
  const void* sender;
  MoviePlaybackState state;  // the sender's state when it was posted
  int reason;                // -1 without one
  bool operator==(const Seen&) const = default;
};

// Used by failed comparisons and by the explicit printing of the record further down.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "{" << seen.name << ", " << seen.sender << ", state " << int(seen.state) << ", reason "
             << seen.reason << "}";
}

// Records the three notifications of every player.
class Recorder {
 public:
  // The callbacks hold the address of this object, so a recorder has to stay where it was built
  // for as long as it observes.
  Recorder() {
    for (const char* name : {kit::MovieDurationAvailableNotification,
                             kit::MoviePlayerPlaybackStateDidChangeNotification,
                             kit::MoviePlayerPlaybackDidFinishNotification}) {
      tokens_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
          name, nullptr, [this](const kit::Notification& n) {
            // The sender arrives without a type. The cast relies on the three names above being
            // posted by movie players alone.
            const auto* player = static_cast<const MoviePlayerController*>(n.sender);
            int reason = -1;
            // Only a finish carries a reason. The key is looked for first because reading a
            // missing key from a constant JSON object is undefined.
            if (n.userInfo.is_object() && n.userInfo.contains(kit::MoviePlayerPlaybackDidFinishReasonUserInfoKey))
              reason = n.userInfo[kit::MoviePlayerPlaybackDidFinishReasonUserInfoKey].get<int>();
            // The state is read during the callback, since a later look would show where the
            // player ended up and not what an observer saw.
            seen.push_back({n.name, n.sender, player->playbackState(), reason});
          }));
    }
  }
  std::vector<Seen> seen;

 private:
  // Declared after the record, so it is destroyed first and no callback can write to a list that
  // is already gone.
  std::vector<std::shared_ptr<const void>> tokens_;
};

// Expects the stopped state because the duration becomes known before playback starts.
Seen durationOf(const void* p) { return {kit::MovieDurationAvailableNotification, p, MoviePlaybackState::Stopped, -1}; }
Seen stateOf(const void* p, MoviePlaybackState s) {
  return {kit::MoviePlayerPlaybackStateDidChangeNotification, p, s, -1};
}
// Expects the stopped state because a player changes its state before it posts the finish.
Seen finishOf(const void* p, MovieFinishReason r) {
  return {kit::MoviePlayerPlaybackDidFinishNotification, p, MoviePlaybackState::Stopped, int(r)};
}

// --- the test engine ----------------------------------------------------------------

class MoviePlayerTest : public ::testing::Test {
 protected:
  // The engine is replaced before a test creates its player, and the tests then play the engine's
  // part by hand through the playback it made.
  void SetUp() override { kit::MediaEngine::setCurrent(engine_); }
  // Null brings back the default engine for the tests that follow.
  void TearDown() override { kit::MediaEngine::setCurrent(nullptr); }

  std::shared_ptr<kit::TestMediaEngine> engine_ = std::make_shared<kit::TestMediaEngine>();
  Recorder recorder_;
};

TEST_F(MoviePlayerTest, PlayedOutPostsDurationPlayingStoppedAndEnded) {
  auto player = std::make_shared<MoviePlayerController>("https://example.com/a.mp4");
  EXPECT_TRUE(std::isnan(player->duration()));
  player->play();
  // A playback exists only after play(), so it is fetched here and not when the player is made.
  auto playback = engine_->lastPlayback();
  ASSERT_TRUE(playback);
  EXPECT_EQ(playback->url(), "https://example.com/a.mp4");
  EXPECT_TRUE(playback->playRequested());
  playback->setDuration(12.5);
  // The duration notification comes before the player plays.
  Seen duration = durationOf(player.get());
  playback->startPlaying();
  playback->setPosition(4.0);
  // The position is passed through from the playback and posts nothing, as the full record below
  // shows.
  EXPECT_EQ(player->currentPlaybackTime(), 4.0);
  EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
  playback->playToEnd();
  EXPECT_EQ(recorder_.seen,
            (std::vector<Seen>{duration, stateOf(player.get(), MoviePlaybackState::Playing),
                               stateOf(player.get(), MoviePlaybackState::Stopped),
                               finishOf(player.get(), MovieFinishReason::PlaybackEnded)}));
  EXPECT_EQ(player->duration(), 12.5);
  // Playing to the end moves the position from the 4.0 set above to the full duration.
  EXPECT_EQ(player->currentPlaybackTime(), 12.5);
  EXPECT_TRUE(player->isFinished());
}

TEST_F(MoviePlayerTest, AFailureEndsWithReasonErrorOnceAndTheSenderIsThatPlayer) {
  auto other = std::make_shared<MoviePlayerController>("https://example.com/other.mp4");
  auto player = std::make_shared<MoviePlayerController>("https://example.com/a.mp4");
  other->play();
  player->play();
  // The last playback belongs to the player that was started second. The other one stays loading,
  // and nothing in the record may carry its address.
  auto playback = engine_->lastPlayback();
  playback->startPlaying();
  playback->fail("broken");
  // The first failure finishes the player, so a second failure and even a regular end add nothing.
  playback->fail("again");
  playback->playToEnd();
  EXPECT_EQ(recorder_.seen, (std::vector<Seen>{stateOf(player.get(), MoviePlaybackState::Playing),
                                               stateOf(player.get(), MoviePlaybackState::Stopped),
                                               finishOf(player.get(), MovieFinishReason::PlaybackError)}));
}

TEST_F(MoviePlayerTest, AFailureBeforePlayingPostsOnlyTheFinish) {
  auto player = std::make_shared<MoviePlayerController>("https://example.com/a.mp4");
  player->play();
  engine_->lastPlayback()->fail();
  // The player had not reached the playing state, so there is no state change to report before the
  // finish.
  EXPECT_EQ(recorder_.seen, (std::vector<Seen>{finishOf(player.get(), MovieFinishReason::PlaybackError)}));
}

TEST_F(MoviePlayerTest, StopEndsWithUserExitedAndAFinishedPlayerStaysFinished) {
  auto player = std::make_shared<MoviePlayerController>("https://example.com/a.mp4");
  // Stopping before play() does not count as a finish, or the play() that follows would do
  // nothing.
  player->stop();  // nothing to stop yet
  EXPECT_TRUE(recorder_.seen.empty());
  player->play();
  auto playback = engine_->lastPlayback();
  playback->setDuration(5);
  playback->startPlaying();
  // Drops the duration and playing entries, so the comparison below holds only what stop() caused.
  recorder_.seen.clear();
  player->stop();
  EXPECT_TRUE(playback->isStopped());
  player->stop();
  // Finished is final: this call neither posts nor asks the engine for another playback, which the
  // count of one at the end confirms.
  player->play();
  playback->playToEnd();  // a stopped playback sends nothing more
  EXPECT_EQ(recorder_.seen, (std::vector<Seen>{stateOf(player.get(), MoviePlaybackState::Stopped),
                                               finishOf(player.get(), MovieFinishReason::UserExited)}));
  EXPECT_EQ(engine_->madeCount(), 1u);
}

TEST_F(MoviePlayerTest, ReleasingAPlayerPostsNothingAndStopsItsPlayback) {
  auto player = std::make_shared<MoviePlayerController>("https://example.com/a.mp4");
  player->play();
  auto playback = engine_->lastPlayback();
  playback->setDuration(5);
  playback->startPlaying();
  recorder_.seen.clear();
  // Releases the last reference to the player. The test still holds the playback and can see that
  // it was stopped, then push it to its end to show that nobody is listening.
  player.reset();
  EXPECT_TRUE(playback->isStopped());
  playback->playToEnd();
  EXPECT_TRUE(recorder_.seen.empty());
}

TEST_F(MoviePlayerTest, AnObserverMayDropThePlayerWhileItPosts) {
  auto player = std::make_shared<MoviePlayerController>("https://example.com/a.mp4");
  // The address is saved up front because the pointer is empty by the time the record is compared.
  const void* sender = player.get();
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      kit::MoviePlayerPlaybackStateDidChangeNotification, sender, [&](const kit::Notification&) { player.reset(); });
  player->play();
  auto playback = engine_->lastPlayback();
  // The observer drops the test's reference while this call is still running, so the player has to
  // last until its own posting is done. Going away adds no stop or finish to the record.
  playback->startPlaying();
  EXPECT_FALSE(player);
  EXPECT_EQ(recorder_.seen, (std::vector<Seen>{stateOf(sender, MoviePlaybackState::Playing)}));
}

// --- the default engine against the stand-in service -------------------------------

class DefaultMediaEngineTest : public tavrin::testing::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // Selects the default engine, which fetches real bytes from the service started just above.
    kit::MediaEngine::setCurrent(nullptr);
    // Playback time moves only when a test advances this clock, while the transfer still takes
    // real time.
    kit::installManualClock();
  }
  void TearDown() override {
    // Undone in the reverse order of the setup, so the service shuts down under the system clock.
    kit::restoreSystemClock();
    ServiceTest::TearDown();
  }

  // Plays and waits (real time: the transfer) until the player has finished
  // or knows its duration.
  void playAndLoad(const std::shared_ptr<MoviePlayerController>& player) {
    player->play();
    // Needs an empty record on entry, so a caller that loads several movies clears it before each
    // one.
    EXPECT_TRUE(recorder_.seen.empty()) << "nothing is posted inside play()";
    // A failure here only leaves this helper and not the test, so callers check the outcome again
    // themselves. The 20 seconds are a limit and not a delay: waiting ends as soon as either
    // condition holds.
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return player->isFinished() || !std::isnan(player->duration()); }, 20s));
  }

  Recorder recorder_;
};

TEST_F(DefaultMediaEngineTest, TheCampaignMovieEndsAfterItsDurationOnTheRunLoopsClock) {
  auto player = std::make_shared<MoviePlayerController>(svc::StandInService::mediaURL("campaign.mp4"));
  playAndLoad(player);
  ASSERT_FALSE(player->isFinished()) << ::testing::PrintToString(recorder_.seen);
  EXPECT_NEAR(player->duration(), 3.0, 0.05);  // as make_media.py makes it
  EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
  // Exactly zero, however long the download took, because the manual clock has not moved yet.
  EXPECT_EQ(player->currentPlaybackTime(), 0.0);

  kit::advanceClock(1.5);
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 1.5);
  // Stops 0.01 seconds short of the end: for a duration of 3.0 the clock now stands at 2.99. The
  // next step of 0.02 crosses the end at 3.01.
  kit::advanceClock(player->duration() - 1.5 - 0.01);
  EXPECT_FALSE(player->isFinished());
  kit::advanceClock(0.02);
  EXPECT_TRUE(player->isFinished());
  // The position is held at the duration and does not show the small overshoot of the clock.
  EXPECT_EQ(player->currentPlaybackTime(), player->duration());
  EXPECT_EQ(recorder_.seen, (std::vector<Seen>{durationOf(player.get()),
                                               stateOf(player.get(), MoviePlaybackState::Playing),
                                               stateOf(player.get(), MoviePlaybackState::Stopped),
                                               finishOf(player.get(), MovieFinishReason::PlaybackEnded)}));
  // One request for the whole playback: the movie is fetched once and not again when it starts.
  auto requests = service().requestsTo("/media/campaign.mp4");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
}

TEST_F(DefaultMediaEngineTest, StoppedWhilePlayingKeepsItsPositionAndNeverEnds) {
  auto player = std::make_shared<MoviePlayerController>(svc::StandInService::mediaURL("video-01.mp4"));
  playAndLoad(player);
  ASSERT_FALSE(player->isFinished());
  kit::advanceClock(1.0);
  player->stop();
  // Far beyond the end of the movie. A timer left over from before the stop would now move the
  // position or post a second finish.
  kit::advanceClock(10.0);
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 1.0);
  ASSERT_FALSE(recorder_.seen.empty());
  EXPECT_EQ(recorder_.seen.back(), finishOf(player.get(), MovieFinishReason::UserExited));
  // Counts over the whole record, since looking at the last entry alone would miss an earlier
  // finish.
  EXPECT_EQ(std::count_if(recorder_.seen.begin(), recorder_.seen.end(),
                          [](const Seen& s) { return s.name == kit::MoviePlayerPlaybackDidFinishNotification; }),
            1);
}

TEST_F(DefaultMediaEngineTest, WhatIsNoPlayableMovieEndsWithReasonErrorOnALaterTurn) {
  const std::string movie = tavrin::testing::standInMediaBytes("campaign.mp4");
  // Guards the cases below: with an empty or tiny file, cutting it in half would prove nothing
  // about truncated movies.
  ASSERT_GT(movie.size(), 1000u);
  service().script("GET", svc::kServiceHost, "/media/cut.mp4",
                   {.body = movie.substr(0, movie.size() / 2), .contentType = "video/mp4"});
  // The body is the complete movie, so the status alone has to make this one fail.
  service().script("GET", svc::kServiceHost, "/media/server-error.mp4",
                   {.status = 500, .body = movie, .contentType = "video/mp4"});
  service().script("GET", svc::kServiceHost, "/media/empty.mp4", {.body = "", .contentType = "video/mp4"});
  service().script("GET", svc::kServiceHost, "/media/dropped.mp4",
                   {.contentType = "video/mp4", .fault = svc::ScriptedReply::Fault::DropConnection});
  // Nothing listens on this port, so the connection is refused before any reply exists, unlike the
  // dropped one above.
  const std::string refused = "http://127.0.0.1:" + std::to_string(tavrin::testing::closedLoopbackPort()) + "/a.mp4";
  struct Case {
    const char* what;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"404", svc::StandInService::mediaURL("none.mp4")},
      {"a body that is no movie (a PNG)", svc::StandInService::mediaURL("campaign-icon.png")},
      {"a truncated MP4", svc::StandInService::mediaURL("cut.mp4")},
      {"a movie with status 500", svc::StandInService::mediaURL("server-error.mp4")},
      {"an empty body", svc::StandInService::mediaURL("empty.mp4")},
      {"a dropped connection", svc::StandInService::mediaURL("dropped.mp4")},
      {"a refused connection", refused},
      {"no address", "not an address"},
      {"another scheme", "file:///etc/passwd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is shared by all cases, and the helper expects it to be empty when play()
    // returns.
    recorder_.seen.clear();
    auto player = std::make_shared<MoviePlayerController>(c.url);
    playAndLoad(player);
    EXPECT_TRUE(player->isFinished());
    EXPECT_TRUE(std::isnan(player->duration()));
    // Every cause looks the same to an observer: a single finish with the error reason, with no
    // duration and no state change before it. Even an unusable address is reported on a later
    // turn, as the helper checks.
    EXPECT_EQ(recorder_.seen, (std::vector<Seen>{finishOf(player.get(), MovieFinishReason::PlaybackError)}));
  }
}

TEST_F(DefaultMediaEngineTest, APlayerReleasedWhileLoadingPostsNothing) {
  service().script("GET", svc::kServiceHost, "/media/slow.mp4",
                   {.body = tavrin::testing::standInMediaBytes("campaign.mp4"), .contentType = "video/mp4",
                    .delaySeconds = 0.2});
  auto player = std::make_shared<MoviePlayerController>(svc::StandInService::mediaURL("slow.mp4"));
  player->play();
  // Released while the reply is held back for 0.2 seconds, so the result arrives when its player
  // no longer exists.
  player.reset();
  // Waits until the request has reached the service; before that, no transfer might be active and
  // the next wait could end too early.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !service().requestsTo("/media/slow.mp4").empty(); }, 20s));
  // The reply, probe and their post to the main queue still run: wait for
  // the transfer to end, then for the main queue to drain.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::URLLoader::shared().activeTransfers() == 0; }, 20s));
  kit::runPendingTasks();
  EXPECT_TRUE(recorder_.seen.empty());
}

// --- the probe alone ------------------------------------------------------------------

// The movie with its header's duration ("mvhd", version 0) at the largest
// 32-bit value: with a time scale of 1000, about 49 days.
std::string withLongestDuration(std::string movie) {
  // Finds the box by its type name. The fields are then counted from the end of these four
  // letters.
  const size_t at = movie.find("mvhd");
  EXPECT_NE(at, std::string::npos);
  // The check above only records a failure and lets the function go on, so this line keeps the
  // replacement from using an invalid position.
  if (at == std::string::npos) return movie;
  EXPECT_EQ(movie[at + 4], '\0') << "version 0";
  // After the name come version and flags, creation time, modification time and time scale, four
  // bytes each, so the duration starts 16 bytes later. Its new value of 4,294,967,295 at 1000
  // units per second is about 4.29 million seconds.
  movie.replace(at + 4 + 16, 4, "\xff\xff\xff\xff");
  return movie;
}

// The movie's top-level boxes with "mdat" left out: the frames are gone
// while the index ("moov") still names where they were.
std::string withoutMediaData(const std::string& movie) {
  std::string kept;
  bool dropped = false;
  // Each box begins with a four-byte size and a four-byte type, so the walk goes on only while a
  // full header is left.
  for (size_t at = 0; at + 8 <= movie.size();) {
    // The cast through unsigned char keeps bytes from 0x80 upwards from turning into huge values
    // when they are widened.
    const auto byte = [&](size_t i) { return size_t(static_cast<unsigned char>(movie[at + i])); };
    // The size has its highest byte first and includes the header: 00 00 00 20 is a box of 32
    // bytes.
    const size_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    // A size below 8 cannot cover its own header, and a size of 0 would keep the loop in place for
    // ever. Whatever follows such a box is left out of the result.
    if (size < 8 || at + size > movie.size()) break;
    if (movie.compare(at + 4, 4, "mdat") == 0) dropped = true;
    else kept += movie.substr(at, size);
    at += size;
  }
  // Without a dropped box the result would be an ordinary movie, and the case built on it would
  // test nothing.
  EXPECT_TRUE(dropped);
  return kept;
}

TEST(MovieProbeTest, ReadsTheDurationOfEachStandInMovieAndRefusesOtherBytes) {
  struct Case {
    std::string name;
    double seconds;
  };
  for (const Case& c : std::vector<Case>{{"campaign.mp4", 3}, {"video-01.mp4", 4}, {"video-02.mp4", 5}}) {
    // Calls the probe directly on the bytes, with no player, service or run loop, so a failure
    // here points at the reading of the movie itself.
    const auto probe = kit::DefaultMediaEngine::probe(tavrin::testing::standInMediaBytes(c.name));
    // An empty error text means success, and only then is the duration compared.
    EXPECT_EQ(probe.error, "") << c.name;
    EXPECT_NEAR(probe.duration, c.seconds, 0.05) << c.name;
  }
  const std::string movie = tavrin::testing::standInMediaBytes("campaign.mp4");
  struct Bad {
    const char* what;
    std::string bytes;
    std::string error;
  };
  // Each case is tied to its own message, so a movie refused for the wrong reason fails too.
  // Losing the index makes the bytes no movie at all, while a whole index without its frames
  // counts as cut short.
  const std::vector<Bad> bad = {
      {"nothing", "", "the body is empty"},
      {"the old JSON placeholder", R"({"placeholder": "video", "duration": 30})", "no movie"},
      {"the first 64 bytes", movie.substr(0, 64), "no movie"},
      {"nine tenths, the index at the end lost", movie.substr(0, movie.size() * 9 / 10), "no movie"},
      {"zeros", std::string(4096, '\0'), "no movie"},
      {"a whole index whose frames are gone", withoutMediaData(movie), "the movie is cut short"},
      {"a header that claims 49 days", withLongestDuration(movie), "the movie claims to last longer than a day"},
  };
  for (const auto& b : bad) {
    const auto probe = kit::DefaultMediaEngine::probe(b.bytes);
    // Compares only the start of the message, so the probe may add details after it. The full text
    // is printed when the start does not match.
    EXPECT_EQ(probe.error.substr(0, b.error.size()), b.error) << b.what << ": " << probe.error;
  }
}

}  // namespace
