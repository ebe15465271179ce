// The market-research requests against the stand-in service: which id fills
// the user-profile path, what each request sends, and which callback and log
// line each reply leads to.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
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
#include "TavrinMedia/model/TNSurvey.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;
using Opt = std::optional<std::string>;
using service::ScriptedReply;
using Fault = service::ScriptedReply::Fault;

// Scripts are registered under this host and the expected log lines are built from it, so both
// name the same service.
const std::string kHost = service::kServiceHost;
const std::string kUserAgent = "TestHost Tavrin-SDK (iOS/iPhone)";

// The user-profile resources of publisher "pub1" for `product`/`id`/`user`.
std::string base(const std::string& product, const std::string& id, const std::string& user) {
  // The segments are joined as given, with no escaping, so a caller passes them in the form they
  // have on the wire, such as "10%20" for the product id "10 ". An empty product leaves two
  // slashes in a row: "/user-profile//wall1/user1".
  return "/v1/publisher/pub1/user-profile/" + product + "/" + id + "/" + user;
}
std::string surveysPath(const std::string& product, const std::string& id, const std::string& user = "user1") {
  return base(product, id, user) + "/surveys.json";
}
std::string profilePath(const std::string& product, const std::string& id, const std::string& user = "user1") {
  return base(product, id, user) + ".json";
}
std::string verificationPath(const std::string& product, const std::string& id,
                             const std::string& user = "user1") {
  return base(product, id, user) + "/email/verification.json";
}

// Every callback of one request, whichever it was.
struct Calls {
  // One counter for each kind of callback a request can have. A request without, say, a conflict
  // callback leaves that counter at 0, so total() is right for all of them.
  int success = 0, notFound = 0, conflict = 0, invalid = 0, failure = 0;
  // Starts true and can only turn false, so it also reads true when no callback ran. Checks of it
  // therefore go together with a check of total().
  bool allOnMainThread = true;
  std::vector<std::string> logAtCallback;  // the lines logged by the time the callback ran

  int total() const { return success + notFound + conflict + invalid + failure; }
  // The returned function keeps this object, the counter and the log by reference. The Calls
  // object must stay alive at the same address until the request has finished, and `which` must be
  // one of its own counters, or total() would miss the call.
  std::function<void()> count(int& which, const kit::LogCapture& log) {
    return [this, &which, &log] {
      ++which;
      allOnMainThread = allOnMainThread && kit::isMainThread();
      // Replaced at each call, so it holds the log as the latest callback saw it. Lines written
      // after that do not show up here, which is what lets a test prove that a line came first.
      logAtCallback = log.lines();
    };
  }
  // Compares whole lines: "surveys 4" does not match a line that merely contains it.
  bool loggedBefore(const std::string& line) const {
    for (const auto& l : logAtCallback)
      if (l == line) return true;
    return false;
  }
};

// An empty `surveys` is ambiguous by itself: calledWithList tells a reply with an empty list from
// a success callback that was given no list.
struct SurveysResult {
  Calls calls;
  bool calledWithList = false;
  TavrinRestAPI::SurveyList surveys;
};

struct RawResult {
  Calls calls;
  // Starts as a text that no reply in these tests hands on, so an empty optional can only mean
  // that the success callback ran and was given none.
  std::optional<json> list = json("not called");
};

// The JSON library turns a braced list of pairs that start with a text into an object and any
// other braced list into an array, so "answers" is an object whose "employment" is the array ["2",
// "5"].
const json kProfileBody = {{"email", "ann@example.com"},
                           {"first_name", "Ann"},
                           {"last_name", "Lee"},
                           {"gender", "F"},
                           {"zip", "10001"},
                           {"birth_date", "1990-04-01"},
                           {"answers", {{"employment", {"2", "5"}}}}};

// Gives each test a known identity and helpers in two forms. The start functions only send a
// request and fill a result the caller owns; the others also run the main queue until the client
// is idle and return the finished result.
class MarketResearchRequestsTest : public testing::ServiceTest {
 protected:
  // The ids live in the shared API instance, and tests change them without putting them back, so
  // each one is set again here. The optional sub ids are cleared because one left over would
  // appear as an extra query parameter.
  void SetUp() override {
    testing::ServiceTest::SetUp();
    testing::useTestHost();
    api().setPubId("pub1");
    api().setAdwallId("wall1");
    api().setProfileId("mr7");
    api().setSubId1("user1");
    api().setProductId(std::string(kMrProductId));
    api().setSubId2(std::nullopt);
    api().setSubId3(std::nullopt);
    api().setSubId4(std::nullopt);
  }

  static TavrinRestAPI& api() { return TavrinRestAPI::sharedInstance(); }

  // Pumps the main queue until a callback ran, then until the client is
  // idle and the main queue drained, so that a second one would show.
  static void settle(const Calls& calls) {
    // Both waits use EXPECT, so after a timeout the test goes on and its own checks of the
    // counters report the missing call as well.
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return calls.total() > 0; }, 30s)) << "no callback";
    EXPECT_TRUE(testing::pumpUntilClientIsIdle()) << "the client never became idle";
  }

  // `r` is captured by reference and must outlive the request. That is why this takes a reference
  // and leaves the waiting to the caller.
  void startGetSurveys(SurveysResult& r) {
    api().getSurveys(
        [&r, this](std::optional<TavrinRestAPI::SurveyList> list) {
          r.calledWithList = list.has_value();
          if (list) r.surveys = std::move(*list);
          // Builds a counting function and runs it at once. It comes last because total() above
          // zero is what settle() waits for, and by then the list must be stored.
          r.calls.count(r.calls.success, log_)();
        },
        r.calls.count(r.calls.notFound, log_), r.calls.count(r.calls.failure, log_));
  }
  SurveysResult getSurveys() {
    SurveysResult r;
    startGetSurveys(r);
    // The callbacks refer to the local `r`, so the client has to be idle before this function
    // returns.
    settle(r.calls);
    return r;
  }

  // All four ids are passed as arguments, so a test can use values that differ from the shared
  // identity and see which of them reach the path.
  RawResult getRaw(const Opt& pubId, const Opt& profileId, const Opt& subId1, const Opt& productId) {
    RawResult r;
    api().getRawSurveysForPubId(
        pubId, profileId, subId1, productId,
        [&r, this](std::optional<json> list) {
          r.list = std::move(list);
          r.calls.count(r.calls.success, log_)();
        },
        r.calls.count(r.calls.notFound, log_), r.calls.count(r.calls.failure, log_));
    settle(r.calls);
    return r;
  }

  // Does not wait, so a test can look at the log before the main queue runs, or start the request
  // from another thread.
  void startCreateProfile(Calls& c, const json& body) {
    api().createUserProfile(body, c.count(c.success, log_), c.count(c.conflict, log_), c.count(c.invalid, log_),
                            c.count(c.failure, log_));
  }
  Calls createProfile(const json& body = kProfileBody) {
    Calls c;
    startCreateProfile(c, body);
    settle(c);
    return c;
  }

  // This request has just two callbacks, so a total of 1 with success at 0 means that failure ran.
  void startResend(Calls& c) { api().resendVerificationEmail(c.count(c.success, log_), c.count(c.failure, log_)); }
  Calls resend() {
    Calls c;
    startResend(c);
    settle(c);
    return c;
  }

  // Waits, without running the main queue, until the reply was read; then
  // whether `line` was logged.
  bool waitForLogOffMain(const std::string& line) {
    // The log is looked at only once the client is idle; if the wait fails, the result is false
    // without a look at the log.
    return testing::waitOffMainUntilClientIsIdle() && log_.contains(line);
  }

  // The callbacks read this capture when they run, so it belongs to the fixture and outlasts the
  // results held in a test.
  kit::LogCapture log_;
};

// --- the id slot -------------------------------------------------------------------

TEST_F(MarketResearchRequestsTest, ProductIdChoosesProfileIdOrAdWallIdForEveryUserProfileRequest) {
  struct Case {
    const char* name;
    Opt productId;
    std::string productSegment, idSegment;
  };
  // Only the exact text "10" selects the profile id. "10 " with a trailing space takes the wall id
  // and travels as "10%20". An empty product id and a missing one both leave the segment empty and
  // also take the wall id.
  const std::vector<Case> cases = {
      {"market research", "10", "10", "mr7"},
      {"offer wall", "4", "4", "wall1"},
      {"another product", "7", "7", "wall1"},
      {"almost ten", "10 ", "10%20", "wall1"},
      {"empty", "", "", "wall1"},
      {"none", std::nullopt, "", "wall1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api().setProductId(c.productId);
    // The count of 3 below is for one case, so the requests of the case before must go first.
    service().clearRequests();
    // Only the number of callbacks matters here, not which one ran, since the case is about the
    // address and several of these ids have no scripted reply.
    EXPECT_EQ(getSurveys().calls.total(), 1);
    EXPECT_EQ(createProfile().total(), 1);
    EXPECT_EQ(resend().total(), 1);
    EXPECT_EQ(service().requestsTo(surveysPath(c.productSegment, c.idSegment)).size(), 1u);
    EXPECT_EQ(service().requestsTo(profilePath(c.productSegment, c.idSegment)).size(), 1u);
    EXPECT_EQ(service().requestsTo(verificationPath(c.productSegment, c.idSegment)).size(), 1u);
    // Together with the three single matches above, this shows that nothing was sent to the other
    // id's path as well.
    EXPECT_EQ(service().requests().size(), 3u);
  }
}

// The product id is read for each request rather than fixed once: creation goes to 10/mr7, and
// after the change the resend goes to 4/wall1.
TEST_F(MarketResearchRequestsTest, ProductIdLastWrittenDecidesForLaterRequests) {
  api().setProductId(std::string(kWallProductId));
  api().setProductId(std::string(kMrProductId));
  EXPECT_EQ(createProfile().total(), 1);
  api().setProductId(std::string(kWallProductId));
  EXPECT_EQ(resend().total(), 1);
  EXPECT_EQ(service().requestsTo(profilePath("10", "mr7")).size(), 1u);
  EXPECT_EQ(service().requestsTo(verificationPath("4", "wall1")).size(), 1u);
}

TEST_F(MarketResearchRequestsTest, RawSurveysPutTheirProfileIdArgumentInTheIdSlotWhateverTheProduct) {
  struct Case {
    Opt productId;
    std::string path;
  };
  // With product "4" the other requests would put "wall1" in the id slot; here "p9" stays. A
  // missing product id still leaves its empty segment, hence the double slash.
  const std::vector<Case> cases = {
      {"10", "/v1/publisher/pub9/user-profile/10/p9/ann/surveys.json"},
      {"4", "/v1/publisher/pub9/user-profile/4/p9/ann/surveys.json"},
      {std::nullopt, "/v1/publisher/pub9/user-profile//p9/ann/surveys.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    service().clearRequests();
    RawResult r = getRaw("pub9", "p9", "ann", c.productId);
    EXPECT_EQ(r.calls.total(), 1);
    EXPECT_EQ(service().requestsTo(c.path).size(), 1u);
    EXPECT_EQ(service().requests().size(), 1u);
  }
  // The shared identity is neither read nor written.
  EXPECT_EQ(api().pubId(), "pub1");
  // These are the values from SetUp. The calls above passed other publisher, profile and user ids,
  // so a request that stored its arguments would show up here.
  EXPECT_EQ(api().profileId(), "mr7");
  EXPECT_EQ(api().subId1(), "user1");
  EXPECT_EQ(api().productId(), "10");
}

// --- what the survey requests send ------------------------------------------------

TEST_F(MarketResearchRequestsTest, SurveysSendTheDeviceAndOnlyTheSubIdsThatAreSet) {
  const std::string device = kit::AdvertisingIdentifier::shared().uuidString();
  struct Case {
    const char* name;
    Opt subId2, subId3, subId4;
    std::multimap<std::string, std::string> params;
  };
  // A sub id that is not set is left out, while one set to an empty text is sent with an empty
  // value: "subid3" appears in the last case but not in the first two. "s 4" is compared in its
  // decoded form.
  const std::vector<Case> cases = {
      {"none", {}, {}, {}, {{"device", device}}},
      {"2 and 4", "s2", {}, "s4", {{"device", device}, {"subid2", "s2"}, {"subid4", "s4"}}},
      {"all, one empty", "s2", "", "s 4",
       {{"device", device}, {"subid2", "s2"}, {"subid3", ""}, {"subid4", "s 4"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api().setSubId2(c.subId2);
    api().setSubId3(c.subId3);
    api().setSubId4(c.subId4);
    service().clearRequests();
    // Cleared for each case so that the request line below is counted for this request alone.
    log_.clear();
    EXPECT_EQ(getSurveys().calls.success, 1);
    auto received = service().requestsTo(surveysPath("10", "mr7"));
    // ASSERT, because the lines below read the first element.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].scheme, "https");
    EXPECT_EQ(received[0].method, "GET");
    // Comparing whole multimaps ignores the order of the parameters but fails on one that is
    // extra, missing or sent twice.
    EXPECT_EQ(received[0].params, c.params);
    EXPECT_EQ(received[0].header("User-Agent"), kUserAgent);
    EXPECT_FALSE(received[0].header("Content-Type"));
    // The expected line is put together from the path and query that arrived, so the log has to
    // show the address exactly as it was sent, escapes included.
    EXPECT_EQ(log_.count("GET REQUEST: https://" + kHost + received[0].path + "?" + received[0].query), 1u);
  }
}

TEST_F(MarketResearchRequestsTest, RawSurveysSendTheDeviceAloneAndLogTheEscapedAddress) {
  // Set here only to show that the raw request does not pick them up: the parameters below must
  // hold the device and nothing else.
  api().setSubId2("s2");
  api().setSubId3("s3");
  api().setSubId4("s4");
  RawResult r = getRaw("pub 9", "p9", "ann&bob", "10");
  EXPECT_EQ(r.calls.success, 1);
  // The space in "pub 9" becomes %20 and the ampersand in "ann&bob" becomes %26, so each id stays
  // one path segment.
  const std::string path = "/v1/publisher/pub%209/user-profile/10/p9/ann%26bob/surveys.json";
  auto received = service().requestsTo(path);
  ASSERT_EQ(received.size(), 1u);
  const std::multimap<std::string, std::string> deviceOnly = {
      {"device", kit::AdvertisingIdentifier::shared().uuidString()}};
  EXPECT_EQ(received[0].params, deviceOnly);
  EXPECT_EQ(received[0].header("User-Agent"), kUserAgent);
  EXPECT_EQ(log_.count("GET REQUEST: https://" + kHost + path + "?" + received[0].query), 1u);
}

// --- survey replies -----------------------------------------------------------------

TEST_F(MarketResearchRequestsTest, SurveysFromTheDataSetWithNumbersAsText) {
  SurveysResult r = getSurveys();
  ASSERT_EQ(r.calls.success, 1);
  ASSERT_TRUE(r.calledWithList);
  ASSERT_EQ(r.surveys.size(), 4u);
  const TNSurvey& first = *r.surveys[0];
  EXPECT_EQ(first.name(), "Shopping habits");
  // The service sends this one as the number 15, and the model hands it out as text.
  EXPECT_EQ(first.minutes(), "15");
  EXPECT_EQ(first.currencyCount(), "150");
  EXPECT_EQ(first.clickURL(), "https://api.tavrinmedia.com/media/survey/9001");
  EXPECT_EQ(r.surveys[1]->name(), "Your morning routine");  // the reply's order
  EXPECT_EQ(r.surveys[1]->minutes(), "5");                   // sent as texts
  EXPECT_EQ(r.surveys[1]->currencyCount(), "40");
  EXPECT_EQ(r.surveys[3]->name(), "Travel plans");
  EXPECT_TRUE(r.calls.loggedBefore("surveys 4"));
  EXPECT_TRUE(r.calls.allOnMainThread);
}

TEST_F(MarketResearchRequestsTest, SurveyEntriesAreReadByTheReadingRules) {
  // Nine entries, of which five are objects. The text, the null, the list around an object and the
  // number 42 are skipped whole; the nested object is not dug out of its list.
  const json body = {{"surveys",
                      {
                          {{"name", "A"}, {"minutes", 15}, {"currency_count", 150}, {"click_url", "https://a"}},
                          "not a survey",
                          {{"name", "B"}, {"minutes", "15 min"}, {"currency_count", "1,500"}},
                          nullptr,
                          json::array({{{"name", "nested"}}}),
                          {{"name", nullptr}, {"minutes", 12.5}, {"currency_count", nullptr}, {"click_url", 7}},
                          {{"name", {{"en", "C"}}}, {"minutes", json::array({1})}},
                          json::object(),
                          42,
                      }}};
  struct Expected {
    Opt name, minutes, currencyCount, clickURL;
  };
  // Texts pass unchanged, even "15 min" and "1,500". Numbers become text: 15 gives "15", 12.5
  // gives "12.5" and the address 7 gives "7". A null, a missing key, an object or a list gives no
  // value. An entry with no usable value still counts as a survey, so the last two rows are empty
  // but present.
  const std::vector<Expected> expected = {
      {"A", "15", "150", "https://a"},
      {"B", "15 min", "1,500", std::nullopt},
      {std::nullopt, "12.5", std::nullopt, "7"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  service().script("GET", kHost, surveysPath("10", "mr7"), {.status = 200, .body = body.dump()});
  SurveysResult r = getSurveys();
  ASSERT_EQ(r.calls.success, 1);
  // ASSERT, because the loop below indexes the surveys by the positions of the expected rows.
  ASSERT_EQ(r.surveys.size(), expected.size());  // entries that are not objects skipped
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.surveys[i]->name(), expected[i].name);
    EXPECT_EQ(r.surveys[i]->minutes(), expected[i].minutes);
    EXPECT_EQ(r.surveys[i]->currencyCount(), expected[i].currencyCount);
    EXPECT_EQ(r.surveys[i]->clickURL(), expected[i].clickURL);
  }
  // The count is the list's, skipped entries included.
  EXPECT_TRUE(r.calls.loggedBefore("surveys 9"));
}

TEST_F(MarketResearchRequestsTest, SurveyStatusesChooseTheCallback) {
  const std::string two = R"({"surveys": [{"name": "A"}, {"name": "B"}]})";
  // List and NoList both reach the success callback; they differ in whether it was given a list.
  enum Which { List, NoList, NotFound, Failure };
  struct Case {
    const char* name;
    ScriptedReply reply;
    Which which;
    size_t count;
    Opt countLine;  // the "surveys N" line, when one is written
  };
  // A 200 leads to a list whatever the body holds: without a usable "surveys" array, or without
  // JSON, the list is empty and "surveys 0" is logged. A 204 is a success without a list and
  // without a count line. Other statuses fail even with a good list in the body, except 404, which
  // has its own callback, and so does a 200 whose body breaks off.
  const std::vector<Case> cases = {
      {"200", {.status = 200, .body = two}, List, 2, "surveys 2"},
      {"200 empty list", {.status = 200, .body = R"({"surveys": []})"}, List, 0, "surveys 0"},
      {"200 without surveys", {.status = 200, .body = R"({"offers": []})"}, List, 0, "surveys 0"},
      {"200 surveys null", {.status = 200, .body = R"({"surveys": null})"}, List, 0, "surveys 0"},
      {"200 surveys an object", {.status = 200, .body = R"({"surveys": {"name": "A"}})"}, List, 0, "surveys 0"},
      {"200 a JSON list", {.status = 200, .body = R"([{"name": "A"}])"}, List, 0, "surveys 0"},
      {"200 not JSON", {.status = 200, .body = "<html>"}, List, 0, "surveys 0"},
      {"200 empty body", {.status = 200}, List, 0, "surveys 0"},
      {"201", {.status = 201, .body = two}, Failure, 0, std::nullopt},
      {"204", {.status = 204}, NoList, 0, std::nullopt},
      {"400", {.status = 400, .body = R"({"error": "bad"})"}, Failure, 0, std::nullopt},
      {"404", {.status = 404, .body = R"({"error": "no profile"})"}, NotFound, 0, std::nullopt},
      {"409", {.status = 409}, Failure, 0, std::nullopt},
      {"500 with a list", {.status = 500, .body = two}, Failure, 0, std::nullopt},
      {"no response", {.fault = Fault::DropConnection}, Failure, 0, std::nullopt},
      {"body cut short", {.status = 200, .body = two, .fault = Fault::CutShortBody}, Failure, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // Scripted until cleared: the loader retries a dropped kept-alive connection once.
    service().script("GET", kHost, surveysPath("10", "mr7"), c.reply);
    SurveysResult r = getSurveys();
    EXPECT_EQ(r.calls.total(), 1);
    // The conditional operator binds looser than ||, so this expects 1 for List or NoList and 0
    // otherwise.
    EXPECT_EQ(r.calls.success, c.which == List || c.which == NoList ? 1 : 0);
    EXPECT_EQ(r.calledWithList, c.which == List);
    EXPECT_EQ(r.calls.notFound, c.which == NotFound ? 1 : 0);
    EXPECT_EQ(r.calls.failure, c.which == Failure ? 1 : 0);
    EXPECT_EQ(r.surveys.size(), c.count);
    if (c.countLine) {
      EXPECT_TRUE(r.calls.loggedBefore(*c.countLine));
    }
    // rfind with position 0 tests for a prefix. Any line besides the request, the User-Agent and
    // the expected count fails the case, so failures and 404 must stay silent.
    for (const auto& line : log_.lines()) {
      EXPECT_TRUE(line.rfind("GET REQUEST: ", 0) == 0 || line.rfind("User-Agent ", 0) == 0 ||
                  (c.countLine && line == *c.countLine))
          << line;
    }
    EXPECT_TRUE(r.calls.allOnMainThread);
    // A script keeps answering until cleared, so it is removed before the next case sets its own
    // for the same path.
    service().clearScripts();
  }
}

TEST_F(MarketResearchRequestsTest, RawSurveysAreHandedOnAsSent) {
  // Holds what the model would change or drop: a number, a number as text, a null, an entry that
  // is not an object and a key of its own. All of it must come back as it was.
  const json list = json::array({{{"name", "A"}, {"minutes", 15}, {"currency_count", "150"}, {"click_url", nullptr}},
                                 "not a survey",
                                 {{"survey_id", 9002}}});
  // Built from the ids passed to getRaw below, "p9" and "ann", not from the shared "mr7" and
  // "user1".
  const std::string path = surveysPath("10", "p9", "ann");
  enum Which { Value, None, NotFound, Failure };
  struct Case {
    const char* name;
    ScriptedReply reply;
    Which which;
    json expected;  // for Value
  };
  // Unlike getSurveys, a 200 without a "surveys" array gives no list here rather than an empty
  // one, the same as a 204. An array that is there but empty is still handed on as an empty array.
  const std::vector<Case> cases = {
      {"200", {.status = 200, .body = json{{"surveys", list}}.dump()}, Value, list},
      {"200 empty list", {.status = 200, .body = R"({"surveys": []})"}, Value, json::array()},
      {"200 without surveys", {.status = 200, .body = "{}"}, None, {}},
      {"200 surveys not a list", {.status = 200, .body = R"({"surveys": {"name": "A"}})"}, None, {}},
      {"200 not JSON", {.status = 200, .body = "<html>"}, None, {}},
      {"201", {.status = 201, .body = json{{"surveys", list}}.dump()}, Failure, {}},
      {"204", {.status = 204}, None, {}},
      {"400", {.status = 400}, Failure, {}},
      {"404", {.status = 404}, NotFound, {}},
      {"409", {.status = 409}, Failure, {}},
      {"500", {.status = 500, .body = json{{"surveys", list}}.dump()}, Failure, {}},
      {"no response", {.fault = Fault::DropConnection}, Failure, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    service().script("GET", kHost, path, c.reply);
    RawResult r = getRaw("pub1", "p9", "ann", "10");
    EXPECT_EQ(r.calls.total(), 1);
    EXPECT_EQ(r.calls.success, c.which == Value || c.which == None ? 1 : 0);
    EXPECT_EQ(r.calls.notFound, c.which == NotFound ? 1 : 0);
    EXPECT_EQ(r.calls.failure, c.which == Failure ? 1 : 0);
    if (c.which == Value) {
      // `expected` is compared only for Value; in the other rows it is just a JSON null.
      EXPECT_EQ(r.list, std::optional<json>(c.expected));
    }
    if (c.which == None) {
      EXPECT_EQ(r.list, std::nullopt);
    }
    // The raw request writes no count line, not even when it hands on a list.
    for (const auto& line : log_.lines()) EXPECT_NE(line.rfind("surveys ", 0), 0u) << line;
    EXPECT_TRUE(r.calls.allOnMainThread);
    service().clearScripts();
  }
}

TEST_F(MarketResearchRequestsTest, RawSurveysFromTheDataSetKeepTheServiceKeys) {
  RawResult r = getRaw("pub1", "p9", "ann", "10");
  ASSERT_EQ(r.calls.success, 1);
  ASSERT_TRUE(r.list && r.list->is_array());
  ASSERT_EQ(r.list->size(), 4u);
  // Compares the whole object, so a renamed, missing or extra key fails; the order of keys does
  // not matter. The minutes stay the number 15 here, and the text "5" in the next survey stays a
  // text.
  EXPECT_EQ((*r.list)[0], json({{"survey_id", 9001},
                                {"name", "Shopping habits"},
                                {"minutes", 15},
                                {"currency_count", 150},
                                {"click_url", "https://api.tavrinmedia.com/media/survey/9001"}}));
  EXPECT_EQ((*r.list)[1].at("minutes"), json("5"));
}

// --- the stand-in's survey profiles --------------------------------------------------

TEST_F(MarketResearchRequestsTest, NewUserWalksFromNoProfileToSurveys) {
  api().setSubId1("noprofile-ann");
  SurveysResult before = getSurveys();
  EXPECT_EQ(before.calls.notFound, 1);
  EXPECT_EQ(before.calls.total(), 1);

  Calls unverified = resend();
  EXPECT_EQ(unverified.failure, 1);  // 404: no profile yet

  Calls created = createProfile();
  EXPECT_EQ(created.success, 1);
  EXPECT_EQ(created.total(), 1);
  EXPECT_TRUE(created.loggedBefore("Profile successfully created"));

  SurveysResult after = getSurveys();
  EXPECT_EQ(after.calls.success, 1);
  EXPECT_EQ(after.surveys.size(), 4u);

  EXPECT_EQ(resend().success, 1);

  Calls again = createProfile();
  EXPECT_EQ(again.conflict, 1);
  EXPECT_EQ(again.total(), 1);
  EXPECT_TRUE(again.loggedBefore("Profile or email already exists"));

  // The profile belongs to market research's id, not to the wall's.
  api().setProductId(std::string(kWallProductId));
  // The path now holds 4/wall1 in place of 10/mr7, so the same user is unknown again.
  EXPECT_EQ(getSurveys().calls.notFound, 1);
}

TEST_F(MarketResearchRequestsTest, UserWithoutSurveysGetsNoList) {
  api().setSubId1("nosurveys-bob");
  SurveysResult r = getSurveys();
  EXPECT_EQ(r.calls.success, 1);
  EXPECT_FALSE(r.calledWithList);
  // Tells this reply from an empty list, which would have logged that line.
  EXPECT_FALSE(log_.contains("surveys 0"));

  RawResult raw = getRaw("pub1", "mr7", "nosurveys-bob", "10");
  EXPECT_EQ(raw.calls.success, 1);
  EXPECT_EQ(raw.list, std::nullopt);
}

TEST_F(MarketResearchRequestsTest, ProfileCreationAnswersFromTheStandIn) {
  struct Case {
    const char* name;
    // A separate user for each new attempt, so that one attempt's profile does not decide the next
    // one's answer by its user id.
    std::string user;
    json body;
    // A pointer to the counter that must be 1, so one table can name a different callback in each
    // row; `r.*c.which` below reads it from the result.
    int Calls::*which;
    std::string line;
  };
  json invalidEmail = kProfileBody;
  invalidEmail["email"] = "ann at example";
  json noEmail = kProfileBody;
  noEmail.erase("email");
  const std::vector<Case> cases = {
      {"existing user", "user1", kProfileBody, &Calls::conflict, "Profile or email already exists"},
      {"invalid e-mail", "noprofile-1", invalidEmail, &Calls::invalid, "Couldn't create profile. Invalid email."},
      {"no e-mail", "noprofile-2", noEmail, &Calls::invalid, "Couldn't create profile. Invalid email."},
      {"not an object", "noprofile-3", json::array({1}), &Calls::invalid, "Couldn't create profile. Invalid email."},
      {"new user", "noprofile-4", kProfileBody, &Calls::success, "Profile successfully created"},
      {"e-mail taken", "noprofile-5", kProfileBody, &Calls::conflict, "Profile or email already exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api().setSubId1(c.user);
    Calls r = createProfile(c.body);
    EXPECT_EQ(r.total(), 1);
    EXPECT_EQ(r.*c.which, 1);
    EXPECT_TRUE(r.loggedBefore(c.line));
  }
}

// --- profile creation -------------------------------------------------------------------

TEST_F(MarketResearchRequestsTest, ProfileIsPostedPrettyPrintedAsGiven) {
  // A user without a profile, so that the unscripted reply is a success.
  api().setSubId1("noprofile-ann");
  Calls r = createProfile();
  EXPECT_EQ(r.success, 1);
  auto received = service().requestsTo(profilePath("10", "mr7", "noprofile-ann"));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].scheme, "https");
  EXPECT_EQ(received[0].query, "");
  EXPECT_EQ(received[0].header("Content-Type"), "application/json");
  EXPECT_EQ(received[0].header("User-Agent"), kUserAgent);
  // Parsing with exceptions turned off gives a discarded value for a malformed body, which then
  // fails the comparison instead of ending the test with an exception.
  EXPECT_EQ(json::parse(received[0].body, nullptr, false), kProfileBody);
  // Pretty-printed: one key a line, indented.
  EXPECT_NE(received[0].body.find("\n  \"email\": \"ann@example.com\""), std::string::npos) << received[0].body;
  for (const auto& line : log_.lines()) EXPECT_NE(line.rfind("GET REQUEST: ", 0), 0u) << line;
}

TEST_F(MarketResearchRequestsTest, ProfileStatusesChooseTheCallbackAfterTheirLogLine) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    int Calls::*which;
    std::string line;
  };
  const std::string created = "Profile successfully created";
  const std::string failed = "Profile creation failed";
  // The status alone decides: 201 succeeds even when the body is not JSON, while 200 and 204 count
  // as failures. Any failing status logs "Profile creation failed", but a dropped or broken-off
  // reply logs "Connection Failure", even if its status was 201.
  const std::vector<Case> cases = {
      {"201", {.status = 201, .body = R"({"status": "created"})"}, &Calls::success, created},
      {"201 not JSON", {.status = 201, .body = "<html>"}, &Calls::success, created},
      {"409", {.status = 409}, &Calls::conflict, "Profile or email already exists"},
      {"400", {.status = 400}, &Calls::invalid, "Couldn't create profile. Invalid email."},
      {"200", {.status = 200}, &Calls::failure, failed},
      {"204", {.status = 204}, &Calls::failure, failed},
      {"404", {.status = 404}, &Calls::failure, failed},
      {"422", {.status = 422}, &Calls::failure, failed},
      {"500", {.status = 500}, &Calls::failure, failed},
      {"no response", {.fault = Fault::DropConnection}, &Calls::failure, "Connection Failure"},
      {"body cut short", {.status = 201, .fault = Fault::CutShortBody}, &Calls::failure, "Connection Failure"},
  };
  const std::vector<std::string> allLines = {created, failed, "Profile or email already exists",
                                             "Couldn't create profile. Invalid email.", "Connection Failure"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    service().script("POST", kHost, profilePath("10", "mr7"), c.reply);
    Calls r = createProfile();
    EXPECT_EQ(r.total(), 1);
    EXPECT_EQ(r.*c.which, 1);
    EXPECT_TRUE(r.loggedBefore(c.line));
    // Each known line is counted, so a case must write its own line exactly once and none of the
    // others.
    for (const auto& line : allLines) EXPECT_EQ(log_.count(line), line == c.line ? 1u : 0u) << line;
    EXPECT_TRUE(r.allOnMainThread);
    service().clearScripts();
  }
}

TEST_F(MarketResearchRequestsTest, ProfileLogLinesAreWrittenBeforeTheMainQueueRuns) {
  struct Case {
    ScriptedReply reply;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{.status = 409}, "Profile or email already exists"},
      {{.fault = Fault::DropConnection}, "Connection Failure"},
  };
  // Starts the request without running the main queue, then waits for the client. The line must be
  // in the log while the callback has not yet run, so it cannot come from work that waits for the
  // main queue.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    service().script("POST", kHost, profilePath("10", "mr7"), c.reply);
    Calls r;
    startCreateProfile(r, kProfileBody);
    EXPECT_TRUE(waitForLogOffMain(c.line));
    EXPECT_EQ(r.total(), 0);  // the main queue has not run yet
    // Runs the main queue now. It is also needed before `r` goes out of scope, since the callbacks
    // refer to it.
    settle(r);
    EXPECT_EQ(r.total(), 1);
    service().clearScripts();
  }
}

// --- verification e-mail ----------------------------------------------------------------

TEST_F(MarketResearchRequestsTest, VerificationIsABodilessJsonPost) {
  EXPECT_EQ(resend().success, 1);
  auto received = service().requestsTo(verificationPath("10", "mr7"));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].query, "");
  EXPECT_EQ(received[0].body, "");
  // The content type is sent although the body is empty.
  EXPECT_EQ(received[0].header("Content-Type"), "application/json");
  EXPECT_EQ(received[0].header("User-Agent"), kUserAgent);
  for (const auto& line : log_.lines()) EXPECT_NE(line.rfind("GET REQUEST: ", 0), 0u) << line;
}

TEST_F(MarketResearchRequestsTest, OnlyA200SendsTheVerification) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool sent;
    bool connectionFailure;
  };
  // Only 200 counts here, in contrast to profile creation, where 201 is the success and 200 a
  // failure.
  const std::vector<Case> cases = {
      {"200", {.status = 200, .body = R"({"status": "sent"})"}, true, false},
      {"200 empty body", {.status = 200}, true, false},
      {"201", {.status = 201}, false, false},
      {"204", {.status = 204}, false, false},
      {"400", {.status = 400}, false, false},
      {"404", {.status = 404}, false, false},
      {"409", {.status = 409}, false, false},
      {"500", {.status = 500}, false, false},
      {"no response", {.fault = Fault::DropConnection}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    service().script("POST", kHost, verificationPath("10", "mr7"), c.reply);
    Calls r = resend();
    EXPECT_EQ(r.total(), 1);
    EXPECT_EQ(r.success, c.sent ? 1 : 0);
    // A failing status must not be logged as a connection failure; that line is kept for a reply
    // that never came.
    EXPECT_EQ(log_.count("Connection Failure"), c.connectionFailure ? 1u : 0u);
    if (c.connectionFailure) {
      EXPECT_TRUE(r.loggedBefore("Connection Failure"));
    }
    EXPECT_TRUE(r.allOnMainThread);
    service().clearScripts();
  }
}

// --- threads and no network -------------------------------------------------------------

TEST_F(MarketResearchRequestsTest, EachCallsBackOnceOnTheMainThreadWhenStartedInTheBackground) {
  api().setSubId1("noprofile-bg");
  SurveysResult surveys;
  RawResult raw;
  Calls profile, verification;
  // Atomic because the background task writes it while the main thread reads it in the wait below.
  std::atomic<int> started{0};
  kit::globalQueue().post([&] {
    startGetSurveys(surveys);
    // Called directly, because getRaw would wait by running the main queue, and this code is not
    // on the main thread.
    api().getRawSurveysForPubId(
        "pub1", "mr7", "user1", "10",
        [&raw, this](std::optional<json> list) {
          raw.list = std::move(list);
          raw.calls.count(raw.calls.success, log_)();
        },
        raw.calls.count(raw.calls.notFound, log_), raw.calls.count(raw.calls.failure, log_));
    startCreateProfile(profile, json{{"email", "bg@example.com"}});
    startResend(verification);
    // Raised last, so the wait below cannot end while the task is still using the local results.
    ++started;
  });
  kit::RunLoop::main().runUntil(
      [&] {
        return started == 1 && surveys.calls.total() > 0 && raw.calls.total() > 0 && profile.total() > 0 &&
               verification.total() > 0;
      },
      30s);
  // Runs until the client is idle, so that a second callback of any request would have been
  // counted before the checks.
  ASSERT_TRUE(testing::pumpUntilClientIsIdle());
  for (const Calls* c : {&surveys.calls, &raw.calls, &profile, &verification}) {
    EXPECT_EQ(c->total(), 1);
    EXPECT_TRUE(c->allOnMainThread);
  }
  // Asks for "user1", who has a profile from the start, so its result does not depend on the other
  // requests. The surveys and verification requests use the new user and may run before or after
  // the profile exists, so only their number of calls is checked.
  EXPECT_EQ(raw.calls.success, 1);
  EXPECT_EQ(profile.success + profile.conflict, 1);  // order against the surveys request is free
}

TEST_F(MarketResearchRequestsTest, EachFailsOnceWhenNoReplyArrives) {
  service().script("GET", kHost, surveysPath("10", "mr7"), {.fault = Fault::DropConnection});
  // The raw request takes its ids from its arguments, so it needs a script for its own path,
  // 4/p9/ann.
  service().script("GET", kHost, surveysPath("4", "p9", "ann"), {.fault = Fault::DropConnection});
  service().script("POST", kHost, profilePath("10", "mr7"), {.fault = Fault::DropConnection});
  service().script("POST", kHost, verificationPath("10", "mr7"), {.fault = Fault::DropConnection});

  SurveysResult surveys = getSurveys();
  RawResult raw = getRaw("pub1", "p9", "ann", "4");
  Calls profile = createProfile();
  Calls verification = resend();
  // Pointers, so that the loop checks the original results of four different requests without
  // copying them.
  for (const Calls* c : {&surveys.calls, &raw.calls, &profile, &verification}) {
    EXPECT_EQ(c->failure, 1);
    EXPECT_EQ(c->total(), 1);
    EXPECT_TRUE(c->allOnMainThread);
  }
  // The survey requests fail without a line, the POSTs with one each.
  EXPECT_EQ(log_.count("Connection Failure"), 2u);
}

}  // namespace
}  // namespace tavrin
