// The rewarded-video campaign against the stand-in service: the request goes
// to the video host alone with its query, the reply becomes a TNVideo, and
// each reply ends in one callback with its log line.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/system/AdvertisingIdentifier.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/model/TNVideo.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;
using Opt = std::optional<std::string>;
using service::ScriptedReply;
using Fault = service::ScriptedReply::Fault;

const std::string kVideoHost = service::kVideoHost;
// Holds the two ids given in SetUp, so a reply scripted for this path matches only while a test
// leaves both ids as they are.
const std::string kCampaign = "/v1/publisher/pub1/mobile-video/mrv7/offer.json";

// What one fetch left behind. The video stays null unless the success callback ran, and
// logAtCallback is a copy of the log taken inside the callback, which proves that a line was
// written before the callback and not after it.
struct CampaignResult {
  testing::Outcome outcome;
  std::shared_ptr<TNVideo> video;
  std::vector<std::string> logAtCallback;
};

// Ids are set on the shared API object, a test may script a reply, and fetch then gives back the
// result to compare with the recorded request and the captured log.
class VideoCampaignRequestTest : public testing::ServiceTest {
 protected:
  void SetUp() override {
    testing::ServiceTest::SetUp();
    testing::useTestHost();
    api().setPubId("pub1");
    api().setProfileId("mrv7");
    api().setSubId1("user1");
    api().setProdChannel(3);
    // Values the campaign must not send.
    api().setAdwallId("wall1");
    api().setSubId2("s2");
    api().setGender("F");
  }

  static TavrinRestAPI& api() { return TavrinRestAPI::sharedInstance(); }

  // Both callbacks write into r by reference, so the caller has to keep it alive until the outcome
  // has settled. It is separate from fetch so that a test can start the request from another
  // queue.
  void start(CampaignResult& r) {
    api().fetchVideoData(
        [&r, this](std::shared_ptr<TNVideo> video) {
          r.video = std::move(video);
          // The video and the log are stored before the outcome is counted, so whoever waits for
          // the count finds the other fields already filled.
          r.logAtCallback = log_.lines();
          r.outcome.success();
        },
        [&r, this] {
          r.logAtCallback = log_.lines();
          r.outcome.failure();
        });
  }
  CampaignResult fetch() {
    CampaignResult r;
    start(r);
    testing::settle(r.outcome);
    return r;
  }

  // Compares whole lines, so a longer line that merely holds the text is not a match.
  static bool contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }

  // Exists before SetUp runs and is read by the callbacks, so it collects over the whole test;
  // loops that count lines clear it for each case.
  kit::LogCapture log_;
};

TEST_F(VideoCampaignRequestTest, CampaignFromTheDataSet) {
  // No reply is scripted, so the values below come from the service's own data.
  CampaignResult r = fetch();
  ASSERT_EQ(r.outcome.callbacks, 1);
  ASSERT_EQ(r.outcome.total(), 1);
  ASSERT_TRUE(r.video);
  const TNVideo& v = *r.video;
  EXPECT_EQ(v.name(), "Sky Merchants");
  EXPECT_EQ(v.ratings(), 4u);
  EXPECT_EQ(v.reviewCount(), 1250u);
  EXPECT_EQ(v.clickURL(), "https://api.tavrinmedia.com/media/store/campaign-7001");
  EXPECT_EQ(v.postbackURL(), "https://api.tavrinmedia.com/media/credit/campaign-7001");
  EXPECT_EQ(v.videoURL(), "https://api.tavrinmedia.com/media/campaign.mp4");
  EXPECT_EQ(v.videoStreamingURL(), "https://api.tavrinmedia.com/media/campaign.mp4");
  EXPECT_EQ(v.backgroundImg(), "https://api.tavrinmedia.com/media/campaign-background.png");
  EXPECT_EQ(v.storeIcon(), "https://api.tavrinmedia.com/media/campaign-icon.png");
  EXPECT_TRUE(r.outcome.allOnMainThread);
}

TEST_F(VideoCampaignRequestTest, GoesToTheVideoHostAloneWithItsQuery) {
  const std::string device = kit::AdvertisingIdentifier::shared().uuidString();
  struct Case {
    long prodChannel;
    std::string sent;
  };
  // 2 on an iPad, 3 on an iPhone.
  for (const Case& c : {Case{2, "2"}, Case{3, "3"}}) {
    SCOPED_TRACE(c.prodChannel);
    api().setProdChannel(c.prodChannel);
    // Requests and log lines are both cleared for each round, otherwise the second round would
    // count two requests.
    service().clearRequests();
    log_.clear();
    EXPECT_EQ(fetch().outcome.callbacks, 1);
    auto all = service().requests();
    ASSERT_EQ(all.size(), 1u);  // nothing reaches the service host
    const auto& received = all[0];
    EXPECT_EQ(received.host, kVideoHost);
    EXPECT_EQ(received.scheme, "https");
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.path, kCampaign);
    // The whole multimap is compared, so an extra or repeated parameter fails too; this is what
    // shows that wall1, s2 and F from SetUp stay out of the query.
    const std::multimap<std::string, std::string> params = {
        {"subid1", "user1"}, {"prod_channel", c.sent}, {"device", device}};
    EXPECT_EQ(received.params, params);
    EXPECT_EQ(received.header("User-Agent"), "TestHost Tavrin-SDK (iOS/iPhone)");
    EXPECT_FALSE(received.header("Content-Type"));
    // The expected line is built from the query as it was received, so the test does not depend on
    // the order of the parameters.
    EXPECT_EQ(log_.count("GET REQUEST: https://" + kVideoHost + kCampaign + "?" + received.query), 1u);
  }
}

TEST_F(VideoCampaignRequestTest, IdsAndSubIdAreEscapedInTheAddress) {
  api().setPubId("pub 1");
  api().setProfileId("mr/7");
  api().setSubId1("ann&bob=1");
  EXPECT_EQ(fetch().outcome.total(), 1);
  // The space must arrive as %20 and the slash as %2F; a raw slash would split the profile id into
  // two path segments.
  auto received = service().requestsTo("/v1/publisher/pub%201/mobile-video/mr%2F7/offer.json");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].params.count("subid1"), 1u);
  EXPECT_EQ(received[0].params.find("subid1")->second, "ann&bob=1");
  // The three are subid1, prod_channel and device. With a raw ampersand, subid1 would end at "ann"
  // and "bob" would arrive as a fourth parameter.
  EXPECT_EQ(received[0].params.size(), 3u);
}

TEST_F(VideoCampaignRequestTest, CampaignFieldsAreReadByTheReadingRules) {
  // The field name labels the case in a failure message, while name_ is the expected name of the
  // video. An empty Opt means the getter must return no value.
  struct Case {
    const char* name;
    std::string body;
    Opt name_, videoURL, icon;
    std::uint64_t ratings, reviewCount;
  };
  // Numbers and numeric texts read alike, fractions are cut and not rounded (4.6 gives 4, "12.9"
  // gives 12), and negatives become 0. A value of the wrong shape counts as missing, which gives 0
  // for a number and nothing for a text, though a plain number is accepted as a name.
  const std::vector<Case> cases = {
      {"rating as numbers", R"({"name": "A", "rating": {"stars": 4, "count": 1250}})", "A", {}, {}, 4, 1250},
      {"rating as texts", R"({"rating": {"stars": "4", "count": "1250"}})", {}, {}, {}, 4, 1250},
      {"rating as fractions", R"({"rating": {"stars": 4.6, "count": "12.9"}})", {}, {}, {}, 4, 12},
      {"rating null", R"({"rating": null})", {}, {}, {}, 0, 0},
      {"rating a list", R"({"rating": [4, 1250]})", {}, {}, {}, 0, 0},
      {"rating without keys", R"({"rating": {}})", {}, {}, {}, 0, 0},
      {"negative rating", R"({"rating": {"stars": -1, "count": "-5"}})", {}, {}, {}, 0, 0},
      {"no creatives", R"({"name": "B", "click_url": "https://c"})", "B", {}, {}, 0, 0},
      {"creatives a text", R"({"creative_urls": "https://v"})", {}, {}, {}, 0, 0},
      {"creatives with nulls", R"({"creative_urls": {"video": "https://v", "icon": null}})", {}, "https://v", {}, 0,
       0},
      {"name a number", R"({"name": 7})", "7", {}, {}, 0, 0},
      {"name an object", R"({"name": {"en": "A"}})", {}, {}, {}, 0, 0},
      {"a JSON list", R"([{"name": "A"}])", {}, {}, {}, 0, 0},
      {"not JSON", "<html>", {}, {}, {}, 0, 0},
      {"empty body", "", {}, {}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The trailing 1 limits the script to a single request, so it is used up before the next case
    // registers its own.
    service().script("GET", kVideoHost, kCampaign, {.status = 200, .body = c.body}, 1);
    CampaignResult r = fetch();
    ASSERT_EQ(r.outcome.callbacks, 1);  // a 200 hands on whatever the body held
    ASSERT_TRUE(r.video);
    EXPECT_EQ(r.video->name(), c.name_);
    EXPECT_EQ(r.video->ratings(), c.ratings);
    EXPECT_EQ(r.video->reviewCount(), c.reviewCount);
    EXPECT_EQ(r.video->videoURL(), c.videoURL);
    EXPECT_EQ(r.video->storeIcon(), c.icon);
    // No body above has these fields. The case with only a video address also shows that the
    // streaming address is not filled in from it.
    EXPECT_EQ(r.video->videoStreamingURL(), std::nullopt);
    EXPECT_EQ(r.video->backgroundImg(), std::nullopt);
    EXPECT_EQ(r.video->postbackURL(), std::nullopt);
  }
}

TEST_F(VideoCampaignRequestTest, OnlyA200CallsBack) {
  const std::string campaign = R"({"name": "A", "rating": {"stars": 4, "count": 1}})";
  const std::string noVideos = "No videos available";
  const std::string noServer = "Failure in connecting to server";
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool callsBack;
    // The log line the case must produce; empty means that neither of the two known lines may
    // appear.
    Opt line;
  };
  // 201, 404 and 500 carry the same good body as 200, so the status alone must decide. The
  // cut-short body is the reverse: its status is 200, yet it must end in failure.
  const std::vector<Case> cases = {
      {"200", {.status = 200, .body = campaign}, true, {}},
      {"201", {.status = 201, .body = campaign}, false, {}},
      {"204", {.status = 204}, false, noVideos},
      {"400", {.status = 400}, false, {}},
      {"404", {.status = 404, .body = campaign}, false, {}},
      {"409", {.status = 409}, false, {}},
      {"500", {.status = 500, .body = campaign}, false, {}},
      {"no response", {.fault = Fault::DropConnection}, false, noServer},
      {"body cut short", {.status = 200, .body = campaign, .fault = Fault::CutShortBody}, false, noServer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // Scripted until cleared: the loader retries a dropped kept-alive connection once.
    service().script("GET", kVideoHost, kCampaign, c.reply);
    CampaignResult r = fetch();
    // The total takes in success and failure together, while callbacks counts success alone: a 201
    // gives a total of 1 with 0 callbacks.
    EXPECT_EQ(r.outcome.total(), 1);
    EXPECT_EQ(r.outcome.callbacks, c.callsBack ? 1 : 0);
    if (c.callsBack) {
      ASSERT_TRUE(r.video);
      EXPECT_EQ(r.video->name(), "A");
    }
    for (const auto& line : {noVideos, noServer}) {
      // An empty optional equals no string, so a case without a line expects 0 for both texts,
      // while 204 expects 1 for the first and 0 for the second. A retried connection must still
      // log once.
      EXPECT_EQ(log_.count(line), c.line == line ? 1u : 0u) << line;
    }
    if (c.line) {
      EXPECT_TRUE(contains(r.logAtCallback, *c.line));
    }
    EXPECT_TRUE(r.outcome.allOnMainThread);
    // This script has no limit on its uses, so it is removed before the next case.
    service().clearScripts();
  }
}

TEST_F(VideoCampaignRequestTest, ProfileWithoutVideoFailsAfterItsLine) {
  // Nothing is scripted here either; the service itself has no video for this profile, and the
  // changed id also moves the request off kCampaign.
  api().setProfileId("novideo-1");
  CampaignResult r = fetch();
  EXPECT_EQ(r.outcome.failures, 1);
  EXPECT_EQ(r.outcome.total(), 1);
  EXPECT_TRUE(contains(r.logAtCallback, "No videos available"));
}

TEST_F(VideoCampaignRequestTest, StartedInTheBackgroundCallsBackOnTheMainThread) {
  struct Case {
    const char* name;
    // Without a reply no script is registered, and the service answers with its own campaign.
    std::optional<ScriptedReply> reply;
    bool callsBack;
  };
  const std::vector<Case> cases = {
      {"campaign", std::nullopt, true},
      {"no video", ScriptedReply{.status = 204}, false},
      {"no response", ScriptedReply{.fault = Fault::DropConnection}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reply) service().script("GET", kVideoHost, kCampaign, *c.reply);
    CampaignResult r;
    // Only the start runs on the global queue; the waiting stays on the test's thread. The task
    // and the callbacks use r by reference, which holds because settle waits before r goes out of
    // scope at the end of the round.
    kit::globalQueue().post([&] { start(r); });
    testing::settle(r.outcome);
    EXPECT_EQ(r.outcome.total(), 1);
    EXPECT_EQ(r.outcome.callbacks, c.callsBack ? 1 : 0);
    EXPECT_TRUE(r.outcome.allOnMainThread);
    service().clearScripts();
  }
}

}  // namespace
}  // namespace tavrin
