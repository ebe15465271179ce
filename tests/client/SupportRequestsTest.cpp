// The support requests against the stand-in service: the missing-credits
// ticket (its body and the one status that succeeds) and the transaction
// history, as models and as raw data.
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using json = nlohmann::json;
using Opt = std::optional<std::string>;
using service::ScriptedReply;
using Fault = service::ScriptedReply::Fault;

const std::string kHost = service::kServiceHost;
// The ids in both paths are the ones SetUp gives the shared client; they have to be changed
// together.
const std::string kTickets = "/adwall/api/publisher/pub1/profile/wall1/user/user1/tickets.json";
const std::string kTransactions = "/adwall/api/publisher/pub1/profile/wall1/user/user1/transactions.json";
// Built from the constants above it. Within one file such strings are initialised in the order of
// their definition, so this line has to stay below them.
const std::string kTransactionsAddress = "https://" + kHost + kTransactions;

// The marker text is needed because null is a value the callback can really deliver: a 201 without
// a readable id hands on null.
struct TicketResult {
  testing::Outcome outcome;
  json ticketId = "not called";
};

// The flag is a snapshot taken inside the success callback; read later, the log could no longer
// tell which of the two came first.
struct HistoryResult {
  testing::Outcome outcome;
  TavrinRestAPI::TransactionList transactions;
  bool logWrittenBeforeCallback = false;
};

// An absent list may mean a failed request or a received reply without a usable list; outcome
// tells which.
struct RawHistoryResult {
  testing::Outcome outcome;
  std::optional<json> list;
};

// The helpers wrap the client's callback methods into calls that return a finished result, so each
// test can change the scripted reply or the arguments and compare values.
class SupportRequestsTest : public testing::ServiceTest {
 protected:
  void SetUp() override {
    testing::ServiceTest::SetUp();
    testing::useTestHost();
    // The client is shared and some tests change these ids, so each test sets all three again.
    api().setPubId("pub1");
    api().setAdwallId("wall1");
    api().setSubId1("user1");
  }

  static TavrinRestAPI& api() { return TavrinRestAPI::sharedInstance(); }

  // Name, email and click id are the same in each ticket; the tests vary the message and the three
  // optional texts. Leaving an argument out passes std::nullopt, which is not the same as an empty
  // text.
  TicketResult createTicket(const Opt& message, const Opt& offerName = std::nullopt,
                            const Opt& completedAt = std::nullopt, const Opt& offerId = std::nullopt) {
    TicketResult r;
    api().createSupportTicket(
        "Ann Lee", "ann@example.com", message, offerName, completedAt, offerId, "c-7004",
        [&r](json ticketId) {
          r.ticketId = std::move(ticketId);
          r.outcome.success();
        },
        [&r] { r.outcome.failure(); });
    testing::settle(r.outcome);
    return r;
  }

  // Takes the ids from the shared client, unlike fetchRawHistory below. The callback captures this
  // as well, because it looks into log_.
  HistoryResult fetchHistory(bool forNotifications, bool includeIncompleteOffers) {
    HistoryResult r;
    api().fetchHistory(
        [&r, this](TavrinRestAPI::TransactionList transactions) {
          r.transactions = std::move(transactions);
          // Checked here and not after settle(), when the line would be present whichever order
          // the two had.
          r.logWrittenBeforeCallback = log_.contains("No transactions in history");
          r.outcome.success();
        },
        [&r] { r.outcome.failure(); }, forNotifications, includeIncompleteOffers);
    testing::settle(r.outcome);
    return r;
  }

  // The ids go into this one request only; the shared client keeps its own.
  RawHistoryResult fetchRawHistory(const Opt& pubId, const Opt& adWallId, const Opt& subId1) {
    RawHistoryResult r;
    api().fetchRawHistoryForPubId(
        pubId, adWallId, subId1,
        [&r](std::optional<json> list) {
          r.list = std::move(list);
          r.outcome.success();
        },
        [&r] { r.outcome.failure(); });
    testing::settle(r.outcome);
    return r;
  }

  // Returns the body of the one ticket sent since the record was last cleared. Text that cannot be
  // parsed becomes a discarded JSON value instead of an exception, and that value equals no
  // expected body.
  json onlyTicketBody() {
    auto received = service().requestsTo(kTickets);
    EXPECT_EQ(received.size(), 1u);
    // EXPECT notes a failure and goes on, and ASSERT cannot be used in a function that returns a
    // value, so front() needs this guard.
    if (received.empty()) return nullptr;
    return json::parse(received.front().body, nullptr, false);
  }

  kit::LogCapture log_;
};

// --- ticket: what goes out -------------------------------------------------------

TEST_F(SupportRequestsTest, TicketBodyHasItsFixedKeysAndOnlyTheGivenOptionalOnes) {
  // These values mirror the arguments createTicket passes, apart from the subject, which the
  // client adds itself.
  const json fixed = {{"name", "Ann Lee"},
                      {"email", "ann@example.com"},
                      {"subject", "missingcredits"},
                      {"click_id", "c-7004"}};
  // extra always includes the message, since that key is sent even when no message was given.
  struct Case {
    const char* name;
    Opt message, offerName, completedAt, offerId;
    json extra;  // the keys beyond the fixed four
  };
  // A message that is absent or empty is sent as two single quotes, while a single blank counts as
  // text and is kept, as are leading blanks and line ends. For the optional keys {} means absent,
  // so the key is left out; an empty text keeps its key with the value "".
  const std::vector<Case> cases = {
      {"empty message", "", {}, {}, {}, {{"message", "''"}}},
      {"no message", std::nullopt, {}, {}, {}, {{"message", "''"}}},
      {"one blank", " ", {}, {}, {}, {{"message", " "}}},
      {"message kept as typed", "  Not credited\n", {}, {}, {}, {{"message", "  Not credited\n"}}},
      {"all optional keys", "Please check", "Budget Buddy", "03/08/2016 08:00:00 AM", "200104",
       {{"message", "Please check"},
        {"offer_name", "Budget Buddy"},
        {"completed_at", "03/08/2016 08:00:00 AM"},
        {"offer_id", "200104"}}},
      {"empty optional texts are still given", "m", "", "", "",
       {{"message", "m"}, {"offer_name", ""}, {"completed_at", ""}, {"offer_id", ""}}},
      {"offer id alone", "m", {}, {}, "200104", {{"message", "m"}, {"offer_id", "200104"}}},
  };
  for (const auto& c : cases) {
    // onlyTicketBody() expects a single recorded ticket, so the one from the previous case has to
    // go.
    service().clearRequests();
    TicketResult r = createTicket(c.message, c.offerName, c.completedAt, c.offerId);
    EXPECT_EQ(r.outcome.callbacks, 1) << c.name;  // the stand-in files it: 201
    json expected = fixed;
    // Adds the case's keys to the fixed four. The comparison covers the whole object, so a key
    // sent without being asked for fails as well.
    expected.update(c.extra);
    EXPECT_EQ(onlyTicketBody(), expected) << c.name;
  }
}

TEST_F(SupportRequestsTest, TicketIsAJsonPostWithoutQuery) {
  TicketResult r = createTicket("m");
  ASSERT_EQ(r.outcome.callbacks, 1);
  auto received = service().requestsTo(kTickets);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].scheme, "https");
  EXPECT_EQ(received[0].host, kHost);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].query, "");
  EXPECT_EQ(received[0].header("Content-Type"), "application/json");
  EXPECT_EQ(received[0].header("User-Agent"), "TestHost Tavrin-SDK (iOS/iPhone)");
  // The request line is logged for GET requests; a ticket must not leave one for its address.
  EXPECT_FALSE(log_.contains("GET REQUEST: https://" + kHost + kTickets));
}

// Two identical tickets are filed separately and get successive numbers. The id stays a JSON
// number, as the service sent it, and is not turned into text.
TEST_F(SupportRequestsTest, TicketFromTheDataSetHandsOnItsNumber) {
  TicketResult first = createTicket("m");
  TicketResult second = createTicket("m");
  EXPECT_EQ(first.ticketId, json(5001));
  EXPECT_EQ(second.ticketId, json(5002));
  EXPECT_TRUE(first.outcome.allOnMainThread);
}

// --- ticket: which callback ------------------------------------------------------

TEST_F(SupportRequestsTest, OnlyA201FilesTheTicketWithTheIdAsSent) {
  // The status alone chooses the callback, and 201 is the one that counts as filed. The body
  // affects only the id that is handed on.
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool filed;
    json ticketId;
  };
  // A 201 whose body is missing, unreadable or not an object still succeeds, with null as the id,
  // because the ticket exists by then. A 200 or a 500 fails even with a good ticket_id in the
  // body, and so does a 201 whose body was cut short.
  const std::vector<Case> cases = {
      {"201 number", {.status = 201, .body = R"({"ticket_id": 42})"}, true, 42},
      {"201 text", {.status = 201, .body = R"({"ticket_id": "T-42"})"}, true, "T-42"},
      {"201 null", {.status = 201, .body = R"({"ticket_id": null})"}, true, nullptr},
      {"201 missing", {.status = 201, .body = R"({"id": 42})"}, true, nullptr},
      {"201 empty body", {.status = 201}, true, nullptr},
      {"201 not JSON", {.status = 201, .body = "<html>"}, true, nullptr},
      {"201 a JSON list", {.status = 201, .body = R"([{"ticket_id": 42}])"}, true, nullptr},
      {"200", {.status = 200, .body = R"({"ticket_id": 42})"}, false, {}},
      {"204", {.status = 204}, false, {}},
      {"400", {.status = 400, .body = R"({"error": "bad"})"}, false, {}},
      {"404", {.status = 404}, false, {}},
      {"409", {.status = 409}, false, {}},
      {"500", {.status = 500, .body = R"({"ticket_id": 42})"}, false, {}},
      {"no response", {.fault = Fault::DropConnection}, false, {}},
      {"body cut short", {.status = 201, .body = R"({"ticket_id": 42})", .fault = Fault::CutShortBody}, false, {}},
  };
  for (const auto& c : cases) {
    service().clearScripts();  // a dropped connection is retried, so every request is scripted
    service().script("POST", kHost, kTickets, c.reply);
    TicketResult r = createTicket("m");
    // Exactly one callback is due, also when a dropped connection led to several attempts.
    EXPECT_EQ(r.outcome.total(), 1) << c.name;
    EXPECT_EQ(r.outcome.callbacks, c.filed ? 1 : 0) << c.name;
    // For a failure the expected id is a mere filler: the result still holds its "not called"
    // marker, which would not equal it.
    if (c.filed) {
      EXPECT_EQ(r.ticketId, c.ticketId) << c.name;
    }
    EXPECT_TRUE(r.outcome.allOnMainThread) << c.name;
  }
}

// --- history: what goes out ------------------------------------------------------

TEST_F(SupportRequestsTest, HistoryQueryHasOnlyTheFlagsThatAreSet) {
  struct Case {
    bool notifications, incomplete;
    std::string query;  // as logged and as sent
  };
  // A flag that is off is left out, not sent as 0. With both on, notification comes first, and the
  // text comparison makes that order part of the test.
  const std::vector<Case> cases = {
      {false, false, ""},
      {true, false, "notification=1"},
      {false, true, "include_incomplete_offers=1"},
      {true, true, "notification=1&include_incomplete_offers=1"},
  };
  for (const auto& c : cases) {
    // Names the case in each failure message below, with a readable label for the empty query.
    SCOPED_TRACE(c.query.empty() ? "no flags" : c.query);
    service().clearRequests();
    // The log and the service's record are both emptied, because the counts below are meant for
    // this pass alone.
    log_.clear();
    HistoryResult r = fetchHistory(c.notifications, c.incomplete);
    EXPECT_EQ(r.outcome.callbacks, 1);
    auto received = service().requestsTo(kTransactions);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].scheme, "https");
    EXPECT_EQ(received[0].query, c.query);
    EXPECT_EQ(received[0].header("User-Agent"), "TestHost Tavrin-SDK (iOS/iPhone)");
    // header() gives an absent value for a header that was not sent; a GET has no body to
    // describe.
    EXPECT_FALSE(received[0].header("Content-Type"));
    // Without flags the address still ends in "?".
    EXPECT_EQ(log_.count("GET REQUEST: " + kTransactionsAddress + "?" + c.query), 1u);
  }
}

TEST_F(SupportRequestsTest, HistoryLogsItsAddressAsSentOnTheCallingThread) {
  // A blank and an "&" are put into ids to show that the logged line has the encoded form, pub%201
  // and ann%26bob, just as it is sent.
  api().setPubId("pub 1");
  api().setSubId1("ann&bob");
  const std::string plain =
      "GET REQUEST: https://" + kHost + "/adwall/api/publisher/pub%201/profile/wall1/user/ann%26bob/transactions.json?";
  HistoryResult r;
  // The request starts off the main thread, which is blocked in join() until fetchHistory has
  // returned.
  std::thread caller([&] {
    api().fetchHistory([&r](TavrinRestAPI::TransactionList) { r.outcome.success(); },
                       [&r] { r.outcome.failure(); }, false, false);
  });
  caller.join();
  // This check has to stand before settle(): a line that was merely queued for the main thread
  // would not be there yet.
  EXPECT_TRUE(log_.contains(plain));  // before the main queue has run at all
  testing::settle(r.outcome);
  EXPECT_EQ(r.outcome.callbacks, 1);
  EXPECT_TRUE(r.outcome.allOnMainThread);
  EXPECT_EQ(service().requestsTo("/adwall/api/publisher/pub%201/profile/wall1/user/ann%26bob/transactions.json").size(),
            1u);
}

// --- history: what comes back ----------------------------------------------------

TEST_F(SupportRequestsTest, HistoryFromTheDataSet) {
  // The flag for incomplete offers adds two entries to the three completed ones, and they come
  // last, so the indexes 0 to 2 are the completed transactions.
  HistoryResult completed = fetchHistory(false, false);
  ASSERT_EQ(completed.transactions.size(), 3u);
  HistoryResult all = fetchHistory(false, true);
  ASSERT_EQ(all.transactions.size(), 5u);

  // A reference into the list held by all, which lives until the end of the test.
  const TNTransaction& first = *all.transactions[0];
  // The service sends this id as a number; the model turns it into text, so ids sent either way
  // can be compared alike.
  EXPECT_EQ(first.transactionId(), "7001");
  EXPECT_EQ(first.offerId(), "200100");
  EXPECT_EQ(first.offerName(), "Castle Builder");
  // Timestamps are rewritten as month/day/year with a twelve-hour clock, so 14:07:09 reads
  // 02:07:09 PM.
  EXPECT_EQ(first.timestamp(), "03/05/2016 02:07:09 PM");
  EXPECT_EQ(first.currencyAdjustment(), "120");
  EXPECT_TRUE(first.isNotified());
  EXPECT_EQ(first.clickId(), std::nullopt);  // credited: no click left open
  EXPECT_EQ(first.hours(), 0);
  EXPECT_EQ(first.desc(), "Install Castle Builder and reach level 3.");

  EXPECT_EQ(all.transactions[1]->transactionId(), "7002");  // sent as text
  EXPECT_EQ(all.transactions[1]->currencyAdjustment(), "60");
  EXPECT_FALSE(all.transactions[1]->isNotified());
  EXPECT_FALSE(all.transactions[2]->isNotified());  // notification 0
  // A null description becomes an absent value, not an empty text.
  EXPECT_EQ(all.transactions[2]->desc(), std::nullopt);
  EXPECT_EQ(all.transactions[3]->clickId(), "c-7004");
  EXPECT_EQ(all.transactions[3]->hours(), 30);
  EXPECT_EQ(all.transactions[3]->timestamp(), "03/08/2016 08:00:00 AM");
  EXPECT_EQ(all.transactions[4]->hours(), 4);
}

TEST_F(SupportRequestsTest, HistoryEntriesAreReadByTheReadingRules) {
  // Nine entries, four of them not objects: the 5, the text, the null and the inner list. Skipping
  // those leaves five, and the empty object at the end still counts as a transaction with nothing
  // set.
  const json body = {{"transactions",
                      {
                          {{"transaction_id", 1},
                           {"timestamp", "2016-03-05T14:07:09"},
                           {"hours", 30},
                           {"notification", true},
                           {"description", nullptr}},
                          5,
                          {{"transaction_id", "2"},
                           {"timestamp", "2016-12-31T00:00:00.000Z"},
                           {"hours", "12"},
                           {"notification", 1}},
                          "not an entry",
                          nullptr,
                          {{"transaction_id", 3}, {"hours", 7.9}, {"notification", "true"}, {"offer_id", nullptr}},
                          json::array({1, 2}),
                          {{"transaction_id", 4}, {"hours", nullptr}, {"notification", 0}, {"timestamp", nullptr}},
                          json::object(),
                      }}};
  struct Expected {
    Opt transactionId;
    std::string timestamp;
    int hours;
    bool notified;
  };
  // The readings to note: hours 7.9 is cut to 7 and the text "12" becomes 12, while null or
  // missing hours give 0. The text "true" counts as notified, just like true and 1. Midnight reads
  // 12:00:00 AM on the same day, so the Z causes no shift. A null or missing timestamp gives an
  // empty text, whereas a missing id stays absent.
  const std::vector<Expected> expected = {
      {"1", "03/05/2016 02:07:09 PM", 30, true},
      {"2", "12/31/2016 12:00:00 AM", 12, true},
      {"3", "", 7, true},
      {"4", "", 0, false},
      {std::nullopt, "", 0, false},
  };
  service().script("GET", kHost, kTransactions, {.status = 200, .body = body.dump()});
  HistoryResult r = fetchHistory(false, true);
  // An ASSERT, as the loop below uses the same index for both lists.
  ASSERT_EQ(r.transactions.size(), expected.size());  // entries that are not objects skipped
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TNTransaction& t = *r.transactions[i];
    EXPECT_EQ(t.transactionId(), expected[i].transactionId);
    EXPECT_EQ(t.timestamp(), expected[i].timestamp);
    EXPECT_EQ(t.hours(), expected[i].hours);
    EXPECT_EQ(t.isNotified(), expected[i].notified);
    // Holds for each entry, because a null and a missing key are read alike: the first entry sends
    // a null description, the third a null offer id, and the others have neither key.
    EXPECT_EQ(t.desc(), std::nullopt);
    EXPECT_EQ(t.offerId(), std::nullopt);
  }
}

// Unlike a ticket, a history succeeds with any status once its reply has arrived whole. What the
// body lacks shows as an empty list, not as a failure.
TEST_F(SupportRequestsTest, EveryReceivedHistoryIsASuccess) {
  const std::string two = R"({"transactions": [{"transaction_id": 1}, {"transaction_id": 2}]})";
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool succeeds;
    size_t count;
    bool noTransactionsLine;
  };
  // The "No transactions in history" line belongs to status 204. A 404 or an unreadable body also
  // gives zero transactions but must not write it, as nothing was said about the history being
  // empty.
  const std::vector<Case> cases = {
      {"200", {.status = 200, .body = two}, true, 2, false},
      {"201", {.status = 201, .body = two}, true, 2, false},
      {"204 without body", {.status = 204}, true, 0, true},
      {"400", {.status = 400, .body = R"({"error": "bad"})"}, true, 0, false},
      {"404", {.status = 404}, true, 0, false},
      {"409", {.status = 409}, true, 0, false},
      {"500 with two", {.status = 500, .body = two}, true, 2, false},
      {"not JSON", {.status = 200, .body = "<html>"}, true, 0, false},
      {"a JSON list", {.status = 200, .body = R"([{"transaction_id": 1}])"}, true, 0, false},
      {"transactions an object", {.status = 200, .body = R"({"transactions": {"transaction_id": 1}})"}, true, 0,
       false},
      {"no response", {.fault = Fault::DropConnection}, false, 0, false},
      {"body cut short", {.status = 200, .body = two, .fault = Fault::CutShortBody}, false, 0, false},
  };
  for (const auto& c : cases) {
    log_.clear();
    service().clearScripts();  // a dropped connection is retried, so every request is scripted
    service().script("GET", kHost, kTransactions, c.reply);
    HistoryResult r = fetchHistory(false, true);
    EXPECT_EQ(r.outcome.total(), 1) << c.name;
    EXPECT_EQ(r.outcome.callbacks, c.succeeds ? 1 : 0) << c.name;
    EXPECT_EQ(r.transactions.size(), c.count) << c.name;
    EXPECT_EQ(log_.count("No transactions in history"), c.noTransactionsLine ? 1u : 0u) << c.name;
    // Where the line is written at all, it has to be in the log before the callback runs; in the
    // other cases the snapshot stays false.
    EXPECT_EQ(r.logWrittenBeforeCallback, c.noTransactionsLine) << c.name;
    EXPECT_TRUE(r.outcome.allOnMainThread) << c.name;
  }
}

// The test holds the main queue back to separate two moments: the reply has been handled off the
// main thread, but the log line is not there until the queue runs.
TEST_F(SupportRequestsTest, NoTransactionsLineIsWrittenOnTheMainQueue) {
  service().script("GET", kHost, kTransactions, {.status = 204});
  HistoryResult r;
  api().fetchHistory([&r](TavrinRestAPI::TransactionList) { r.outcome.success(); }, [&r] { r.outcome.failure(); },
                     false, false);
  // The reply has been read; the line waits for the main queue.
  ASSERT_TRUE(testing::waitOffMainUntilClientIsIdle());
  // Shows that the request did go out, so the missing line below is not just a request that never
  // started.
  EXPECT_EQ(service().requestsTo(kTransactions).size(), 1u);
  EXPECT_FALSE(log_.contains("No transactions in history"));
  // Only now does the main queue run, and the line appears exactly once.
  testing::settle(r.outcome);
  EXPECT_EQ(log_.count("No transactions in history"), 1u);
}

// --- raw history -----------------------------------------------------------------

TEST_F(SupportRequestsTest, RawHistoryTakesItsIdsFromTheArgumentsAndSendsNoQuery) {
  // All three ids differ from those SetUp stored, so the path proves that the arguments were used.
  RawHistoryResult r = fetchRawHistory("pub 9", "wall9", "ann");
  EXPECT_EQ(r.outcome.callbacks, 1);
  auto received = service().requestsTo("/adwall/api/publisher/pub%209/profile/wall9/user/ann/transactions.json");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].query, "");
  EXPECT_EQ(received[0].header("User-Agent"), "TestHost Tavrin-SDK (iOS/iPhone)");
  // The expected text stops at .json, while the one for fetchHistory carries a "?" even without
  // flags.
  EXPECT_EQ(log_.count("GET REQUEST: https://" + kHost +
                       "/adwall/api/publisher/pub%209/profile/wall9/user/ann/transactions.json"),
            1u);
  EXPECT_EQ(api().pubId(), "pub1");  // the identity is left alone
  EXPECT_EQ(api().adwallId(), "wall1");
  EXPECT_EQ(api().subId1(), "user1");
}

TEST_F(SupportRequestsTest, RawHistoryHandsOnTheListAsSent) {
  // The raw list keeps what the model list would skip or convert: an entry that is no object, a
  // null description, an unknown nested key and ids of both types.
  const json list = {{{"transaction_id", 7001}, {"description", nullptr}, {"extra", {{"nested", {1, "two"}}}}},
                     "not an entry",
                     {{"transaction_id", "7002"}, {"hours", 30}}};
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool succeeds;
    std::optional<json> list;
    bool noTransactionsLine;
  };
  // An empty list is handed on as [], while null, an object or a missing key gives no list at all;
  // each of these is still a success. As with the models, the log line is tied to 204 and not to
  // an empty result.
  const std::vector<Case> cases = {
      {"200", {.status = 200, .body = json{{"transactions", list}}.dump()}, true, list, false},
      {"500 with a list", {.status = 500, .body = json{{"transactions", list}}.dump()}, true, list, false},
      {"empty list", {.status = 200, .body = R"({"transactions": []})"}, true, json::array(), false},
      {"204 without body", {.status = 204}, true, std::nullopt, true},
      {"key missing", {.status = 200, .body = R"({"other": []})"}, true, std::nullopt, false},
      {"null", {.status = 200, .body = R"({"transactions": null})"}, true, std::nullopt, false},
      {"an object", {.status = 200, .body = R"({"transactions": {"a": 1}})"}, true, std::nullopt, false},
      {"404", {.status = 404}, true, std::nullopt, false},
      {"no response", {.fault = Fault::DropConnection}, false, std::nullopt, false},
  };
  const std::string path = "/adwall/api/publisher/p/profile/w/user/u/transactions.json";
  for (const auto& c : cases) {
    log_.clear();
    service().clearScripts();  // a dropped connection is retried, so every request is scripted
    service().script("GET", kHost, path, c.reply);
    RawHistoryResult r = fetchRawHistory("p", "w", "u");
    EXPECT_EQ(r.outcome.total(), 1) << c.name;
    EXPECT_EQ(r.outcome.callbacks, c.succeeds ? 1 : 0) << c.name;
    // Both sides are optional, so "no list" and "an empty list" compare as different.
    EXPECT_EQ(r.list, c.list) << c.name;
    EXPECT_EQ(log_.count("No transactions in history"), c.noTransactionsLine ? 1u : 0u) << c.name;
    EXPECT_TRUE(r.outcome.allOnMainThread) << c.name;
  }
}

}  // namespace
}  // namespace tavrin
