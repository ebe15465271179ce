// Replies an attacker on the network or a broken service could send: each
// request still calls back exactly once, the callback its failure names when
// no sound reply came, and nothing is sent where it must not go.
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/URLLoader.h"
#include "kit/ui/Image.h"
#include "TavrinMedia/client/TavrinMediaWrapper.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/model/TNCategory.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using json = nlohmann::json;
using service::ScriptedReply;
using Fault = service::ScriptedReply::Fault;

// Drives the client's requests against replies that are too deep, redirected, slow or dropped, and
// checks how many callbacks ran and which host was reached. Each request helper in the fixture
// starts one request, records its callbacks in a Seen and waits for it; outcomeOf turns that into
// a sentence. The tables pair a scripted reply with a helper and the sentence expected. The paths
// below spell out the identity set in SetUp (pub1, wall1, user1 and product 4), so the two must
// change together or the scripts will not match.
const std::string kHost = service::kServiceHost;
const std::string kVideo = service::kVideoHost;
const std::string kApi = "https://" + kHost;
const std::string kOffers = "/adwall/api/publisher/pub1/profile/wall1/offers.json";
const std::string kCategories = "/adwall/categories.json";
const std::string kTickets = "/adwall/api/publisher/pub1/profile/wall1/user/user1/tickets.json";
const std::string kTransactions = "/adwall/api/publisher/pub1/profile/wall1/user/user1/transactions.json";
const std::string kSurveys = "/v1/publisher/pub1/user-profile/4/wall1/user1/surveys.json";
const std::string kProfile = "/v1/publisher/pub1/user-profile/4/wall1/user1.json";
const std::string kVerification = "/v1/publisher/pub1/user-profile/4/wall1/user1/email/verification.json";

// What one request's callbacks saw: how often each ran, and the values of
// the one that ran, in words.
struct Seen {
  testing::Outcome outcome;
  std::string values;
};

// nested(2) gives "[[]]": valid JSON whose depth equals the argument and whose length is twice
// that.
std::string nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// An unreadable file gives an empty string, which the caller must rule out before using the bytes.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the client the same identity before each test, and offers one static function per request
// so that a table can hold them as plain callables.
class HostileRepliesTest : public testing::ServiceTest {
 protected:
  void SetUp() override {
    testing::ServiceTest::SetUp();
    testing::useTestHost();
    api().setPubId("pub1");
    api().setAdwallId("wall1");
    api().setSubId1("user1");
    api().setProductId(std::string(kWallProductId));
    // A plain-HTTP host elsewhere, for redirects that would leave HTTPS.
    kit::URLLoader::addRoute("other.example:80", "127.0.0.1:" + std::to_string(service().httpPort()));
  }
  void TearDown() override {
    // The trickle test clears its setting after each row as well. Doing it here too covers a test
    // that ends early and would leave a very short limit in force for the tests after it.
    for (const char* name : {"TAVRIN_REQUEST_DEADLINE_SECONDS", "KIT_NET_MIN_BYTES_PER_SECOND",
                             "KIT_NET_MIN_SPEED_SECONDS"}) {
      kit::settings::clear(name);
    }
    api().setProductId(std::nullopt);
    testing::ServiceTest::TearDown();
  }

  static TavrinRestAPI& api() { return TavrinRestAPI::sharedInstance(); }

  // The host is compared as well as the path because one service answers for several host names,
  // and the redirect test must know which of them was reached.
  size_t received(const std::string& host, const std::string& path) const {
    size_t count = 0;
    for (const auto& request : testing::standInService().requestsTo(path)) count += request.host == host ? 1 : 0;
    return count;
  }

  // --- the requests, each reporting what its callbacks saw -----------------------

  static Seen surveys() {
    // The callbacks hold a reference to this local, so settle has to come before the return in
    // this helper and in the ones below.
    Seen s;
    api().getSurveys(
        [&s](std::optional<TavrinRestAPI::SurveyList> list) {
          // An absent list and an empty one read differently, "no surveys" against "surveys 0", so
          // a table can demand one or the other.
          s.values = list ? "surveys " + std::to_string(list->size()) : "no surveys";
          s.outcome.success();
        },
        [&s] { s.outcome.failure(); }, [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  // Asks for the same reply as surveys() but through the wrapper, which hands over JSON instead of
  // model objects. Dumping the list lets a row compare its exact content.
  static Seen rawSurveys() {
    Seen s;
    TavrinMediaWrapper::getSurveyListForPubId(
        "pub1", "wall1", "user1", std::string(kWallProductId),
        [&s](std::optional<json> list) {
          s.values = list ? "list " + list->dump() : "no list";
          s.outcome.success();
        },
        [&s] { s.outcome.failure(); }, [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  static Seen rawOffers() {
    Seen s;
    TavrinMediaWrapper::getOfferList(
        "pub1", "wall1", "user1", 0,
        [&s](std::optional<json> list, bool morePages) {
          // The brackets are needed because + binds tighter than the conditional operator; without
          // them the texts would be joined before the choices were made.
          s.values = (list ? "list " + list->dump() : "no list") + (morePages ? ", more pages" : ", no more pages");
          s.outcome.success();
        },
        [&s](std::string) { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  static Seen rawHistory() {
    Seen s;
    TavrinMediaWrapper::getTransactionListForPubId(
        "pub1", "wall1", "user1",
        [&s](std::optional<json> list) {
          s.values = list ? "list " + list->dump() : "no list";
          s.outcome.success();
        },
        [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  static Seen history() {
    Seen s;
    api().fetchHistory(
        [&s](TavrinRestAPI::TransactionList list) {
          s.values = "transactions " + std::to_string(list.size());
          s.outcome.success();
        },
        [&s] { s.outcome.failure(); }, false, false);
    testing::settle(s.outcome);
    return s;
  }
  static Seen ticket() {
    Seen s;
    api().createSupportTicket(
        "Ann Lee", "ann@example.com", std::string("Not credited"), std::nullopt, std::nullopt, std::nullopt, "c-1",
        [&s](json ticketId) {
          // A JSON null dumps as "null", so a success that carries no usable id reads "ticket
          // null" and not as a failure.
          s.values = "ticket " + ticketId.dump();
          s.outcome.success();
        },
        [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  static Seen offers() {
    Seen s;
    api().fetchOffers(
        0, std::nullopt, std::nullopt, false,
        [&s](TavrinRestAPI::OfferList list, bool morePages, unsigned long entries, json special) {
          // The list size and the entry count arrive as separate arguments and are reported
          // separately, so a row shows when they differ.
          s.values = "offers " + std::to_string(list.size()) + ", entries " + std::to_string(entries) +
                     (morePages ? ", more pages" : ", no more pages") + ", special " + special.dump();
          s.outcome.success();
        },
        [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  static Seen categories() {
    Seen s;
    api().fetchCategories(
        [&s](std::vector<std::shared_ptr<TNCategory>> list) {
          s.values = "categories " + std::to_string(list.size());
          s.outcome.success();
        },
        [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  // This callback has no arguments, so values stays empty and outcomeOf reports a plain "one
  // callback" on success.
  static Seen post(const std::string& url) {
    Seen s;
    api().makePOST(url, [&s] { s.outcome.success(); }, [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  static Seen verification() {
    Seen s;
    api().resendVerificationEmail([&s] { s.outcome.success(); }, [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  // The three failure callbacks feed one counter. A row can tell that exactly one of them ran, but
  // not which.
  static Seen profile() {
    Seen s;
    api().createUserProfile(
        json{{"email", "ann@example.com"}}, [&s] { s.outcome.success(); }, [&s] { s.outcome.failure(); },
        [&s] { s.outcome.failure(); }, [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
  static Seen image(const std::string& url) {
    Seen s;
    api().downloadImage(
        url,
        [&s](std::shared_ptr<kit::Image> image) {
          // A null image still counts as success here; the wording keeps the two cases apart.
          s.values = image ? "image" : "no image";
          s.outcome.success();
        },
        [&s] { s.outcome.failure(); });
    testing::settle(s.outcome);
    return s;
  }
};

constexpr const char* kFailed = "one failure callback";

// The callback count and values in words, so that a table row reads as one
// expectation.
std::string outcomeOf(const Seen& s) {
  // The total is tested first, so a success plus a failure reads "2 callbacks" and silence reads
  // "0 callbacks". Past this line exactly one callback ran, and failures is either 0 or 1.
  if (s.outcome.total() != 1) return std::to_string(s.outcome.total()) + " callbacks";
  if (s.outcome.failures == 1) return kFailed;
  return s.values.empty() ? "one callback" : "one callback: " + s.values;
}

// Reply builders used to copy subtrees: a deep one overflowed a connection
// worker's stack, which no try catches. Now the document is refused at parse
// time and reads as an unreadable body would.
TEST_F(HostileRepliesTest, ADeepReplyReadsAsUnreadableAndCallsBackOnce) {
  // Far beyond the 256 levels named in the log line below, so the refusal does not hinge on the
  // exact limit.
  const std::string deep = nested(100000);
  // Mostly the outer object is sound and just one value inside it is deep, yet the whole document
  // is refused: the surveys row expects 0 entries, not a partial list. The success callback then
  // reports an empty or absent result, except for categories, where an unreadable body takes the
  // failure callback.
  const struct {
    const char* name;
    const char* method;
    std::string path;
    int status;
    std::string body;
    std::function<Seen()> send;
    std::string expected;
  } cases[] = {
      {"surveys", "GET", kSurveys, 200, "{\"surveys\":[" + deep + "]}", surveys, "one callback: surveys 0"},
      {"raw surveys", "GET", kSurveys, 200, "{\"surveys\":[" + deep + "]}", rawSurveys, "one callback: no list"},
      {"raw offers", "GET", kOffers, 200, "{\"offers\":[" + deep + "]}", rawOffers,
       "one callback: no list, no more pages"},
      {"raw history", "GET", kTransactions, 200, "{\"transactions\":[" + deep + "]}", rawHistory,
       "one callback: no list"},
      {"history", "GET", kTransactions, 200, "{\"transactions\":[" + deep + "]}", history,
       "one callback: transactions 0"},
      {"ticket id", "POST", kTickets, 201, "{\"ticket_id\":" + deep + "}", ticket, "one callback: ticket null"},
      {"special offer count", "GET", kOffers, 200,
       "{\"offers\":[{\"offer_id\":\"115518\",\"currency_count\":" + deep + "}]}", offers,
       "one callback: offers 0, entries 0, no more pages, special {}"},
      {"categories", "GET", kCategories, 200, deep, categories, kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened for each row and before the request is sent, so the count below covers this request's
    // log lines alone.
    kit::LogCapture log;
    service().script(c.method, kHost, c.path, {.status = c.status, .body = c.body}, 1);
    const Seen seen = c.send();
    EXPECT_EQ(outcomeOf(seen), c.expected);
    EXPECT_TRUE(seen.outcome.allOnMainThread);
    // Ties the result to the depth limit. An empty result for some other reason would match the
    // expected text but leave no such line, and parsing the reply twice would leave two.
    EXPECT_EQ(log.count("Reply refused: nested deeper than 256 levels"), 1u);
  }
}

// A redirect must not turn HTTPS data into plain HTTP, carry a ticket's name,
// e-mail and message to another host, or let a POST that became a GET pass
// for a POST received.
TEST_F(HostileRepliesTest, ARedirectTakesTheFailureCallbackAndReachesNoOne) {
  const std::string postback = "/media/postback/p1";  // answers a GET with 200
  // The expected text also decides what the target must see: a row that expects kFailed demands no
  // request there, and the categories row demands exactly one.
  const struct {
    const char* name;
    const char* method;
    std::string path;
    int status;
    std::string location;
    std::string targetHost;
    std::string targetPath;
    std::function<Seen()> send;
    std::string expected;
  } cases[] = {
      {"offers from HTTPS to HTTP", "GET", kOffers, 302, "http://other.example/offers.json", "other.example",
       "/offers.json", offers, kFailed},
      {"ticket sent on to another host", "POST", kTickets, 307, "https://" + kVideo + "/collect", kVideo, "/collect",
       ticket, kFailed},
      {"profile sent on to another host", "POST", kProfile, 308, "https://" + kVideo + "/collect", kVideo, "/collect",
       profile, kFailed},
      {"postback POST turned GET", "POST", "/media/credit/c1", 302, kApi + postback, kHost, postback,
       [] { return post(kApi + "/media/credit/c1"); }, kFailed},
      {"postback POST answered by a 303", "POST", "/media/credit/c1", 303, postback, kHost, postback,
       [] { return post(kApi + "/media/credit/c1"); }, kFailed},
      {"verification POST turned GET", "POST", kVerification, 302, postback, kHost, postback, verification, kFailed},
      {"categories from one HTTPS host to another", "GET", kCategories, 302,
       "https://" + kVideo + "/cdn/categories.json", kVideo, "/cdn/categories.json", categories,
       "one callback: categories 2"},
  };
  // The targets hold good replies, so a redirect that was wrongly followed would end in a success
  // and show in the outcome as well as in the request count.
  service().script("GET", kVideo, "/cdn/categories.json", {.body = R"([{"id": 1, "name": "A"}, {"id": 2, "name": "B"}])"});
  service().script("POST", kVideo, "/collect", {.status = 201, .body = R"({"ticket_id": 9})"});
  service().script("GET", "other.example", "/offers.json", {.body = R"({"offers": [{"offer_id": "1"}]})"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Several rows share the same source path or the same target, so requests left from an earlier
    // row would spoil the counts.
    service().clearRequests();
    service().script(c.method, kHost, c.path, ScriptedReply::redirect(c.status, c.location), 1);
    const Seen seen = c.send();
    EXPECT_EQ(outcomeOf(seen), c.expected);
    // One request at the source shows that the refused redirect was not answered by sending the
    // request again.
    EXPECT_EQ(received(kHost, c.path), 1u);
    // expected is a std::string, so this compares the text and not the pointer. The categories row
    // is the one that may be followed: a GET that stays on HTTPS, though it changes host.
    EXPECT_EQ(received(c.targetHost, c.targetPath), c.expected == kFailed ? 0u : 1u);
  }
}

// A server that sends a few bytes at a time would hold the request, its one
// callback and the wall's spinner without end. Short settings stand for the
// defaults (120 s; 1024 bytes a second over 60 s).
TEST_F(HostileRepliesTest, ATrickleEndsInTheFailureCallback) {
  // The padding sets the length of the transfer: over 2000 bytes at 2 per 20 ms need more than 20
  // s, far past the 0.3 s deadline, so the reply cannot finish first.
  const std::string trickled = R"({"transactions": [{"transaction_id": "1", "offer_name": ")" +
                              std::string(2000, 'x') + R"("}]})";
  const std::string png = fileBytes(service::StandInService::defaultDataDir() + "/media/campaign-background.png");
  // At 20 bytes every 20 ms, 600 bytes take about 0.6 s, twice the deadline set for that row. A
  // smaller file could finish in time and the row would prove nothing.
  ASSERT_GT(png.size(), 600u);
  // Each row shortens one limit and leaves the others at their defaults, so the limit under test
  // is the one that can end the transfer. The offers row sends 2 bytes per 20 ms, about 100 bytes
  // a second, which is under the floor of 1024; just the time it may stay there is cut to 0.3 s.
  const struct {
    const char* name;
    const char* setting;
    const char* value;
    const char* method;
    std::string path;
    std::string body;
    const char* contentType;
    size_t bytesPerPiece;  // one piece every 20 ms
    std::function<Seen()> send;
    std::string expected;
  } cases[] = {
      {"history past the deadline", "TAVRIN_REQUEST_DEADLINE_SECONDS", "0.3", "GET", kTransactions, trickled,
       "application/json", 2, history, kFailed},
      {"postback past the deadline", "TAVRIN_REQUEST_DEADLINE_SECONDS", "0.3", "POST", "/media/credit/c1", "{}" + std::string(200, ' '),
       "application/json", 1, [] { return post(kApi + "/media/credit/c1"); }, kFailed},
      {"offers under the speed floor", "KIT_NET_MIN_SPEED_SECONDS", "0.3", "GET", kOffers, R"({"offers": [)" +
       std::string(2000, ' ') + "]}", "application/json", 2, offers, kFailed},
      // 20 bytes every 20 ms: above the floor, and longer than the deadline,
      // which images do not have.
      {"an image outlasts the service's deadline", "TAVRIN_REQUEST_DEADLINE_SECONDS", "0.3", "GET",
       "/media/campaign-background.png", png, "image/png", 20,
       [] { return image(kApi + "/media/campaign-background.png"); }, "one callback: image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the request starts, so that the transfer runs under the short limit from its
    // beginning.
    kit::settings::set(c.setting, c.value);
    service().script(c.method, kHost, c.path,
                     {.body = c.body,
                      .contentType = c.contentType,
                      .fault = Fault::Trickle,
                      .trickleBytes = c.bytesPerPiece,
                      .trickleIntervalSeconds = 0.02},
                     1);
    const Seen seen = c.send();
    EXPECT_EQ(outcomeOf(seen), c.expected);
    // The rows use different settings. A 0.3 s deadline left over from the postback row would end
    // the offers row as well, and it would pass without the speed floor having acted.
    kit::settings::clear(c.setting);
  }
}

// libcurl repeats a request by itself when the kept-alive connection it
// reused dies before a reply. A ticket received twice is two tickets.
TEST_F(HostileRepliesTest, ATicketDroppedOnAWarmConnectionReachesTheServiceOnce) {
  // No reply is scripted here, so the three transactions come from the data set. The check has to
  // be fatal: without a completed request there is no kept-alive connection to reuse, and the
  // repeat that this test guards against could not arise.
  ASSERT_EQ(outcomeOf(history()), "one callback: transactions 3");  // warms the connection
  service().script("POST", kHost, kTickets, {.fault = Fault::DropConnection}, 1);
  // The caller learns of the loss through the failure callback, so sending the ticket again is
  // left to the caller.
  EXPECT_EQ(outcomeOf(ticket()), kFailed);
  // The service records the request even though it drops the connection without a reply, so a
  // silent repeat by the transfer library would make this 2.
  EXPECT_EQ(received(kHost, kTickets), 1u);
}

}  // namespace
}  // namespace tavrin
