// The raw-data interface against the stand-in service: offers, surveys and
// history handed on as sent, and the completed offers filtered by the
// notified flag and by the host's "CompletedTransactions" list.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/system/AdvertisingIdentifier.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/client/TavrinMediaWrapper.h"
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
// A fixed identifier makes the "device" value of a request predictable.
const std::string kDevice = "0A1B2C3D-4E5F-4061-8273-849506172839";
// This must be the key the wrapper reads and removes; with another one the stored lists below
// would have no effect.
const char* kCompleted = "CompletedTransactions";

// The initial values double as the expected ones when a callback does not run: no offers, no more
// pages, an empty message. Absent offers can mean a failure or a success without a list, so
// outcome has to be read as well.
struct OffersResult {
  testing::Outcome outcome;
  std::optional<json> offers;
  bool morePages = false;
  std::string message;
};

// offers starts as JSON null, not as an empty list. A comparison with json::array() therefore also
// shows that the success callback delivered something.
struct CompletedResult {
  testing::Outcome outcome;
  json offers;
};

// A "CompletedTransactions" value: lists of transaction ids.
json ids(std::vector<std::vector<std::string>> lists) { return json(std::move(lists)); }

// Sets the three values a completed offer carries and the flag that decides whether it is left
// out. For the id "a" the name becomes "Offer a".
std::shared_ptr<TNTransaction> transaction(const std::string& id, bool notified) {
  auto t = std::make_shared<TNTransaction>();
  t->setTransactionId(id);
  t->setOfferName("Offer " + id);
  t->setCurrencyAdjustment("10");
  t->setIsNotified(notified);
  return t;
}

// The client, the user defaults and the advertising identifier are shared by the whole process, so
// the fixture puts them into a known state before each test and clears the stored ones afterwards.
// The two helpers turn the wrapper's callbacks into plain return values.
class RawDataTest : public testing::ServiceTest {
 protected:
  void SetUp() override {
    testing::ServiceTest::SetUp();
    testing::useTestHost();
    // A "CompletedTransactions" list left by another test would silently filter the transactions
    // of this one.
    kit::resetUserDefaultsForTesting(kit::UserDefaults::standard());
    kit::AdvertisingIdentifier::shared().setUUIDString(kDevice);
    kit::AdvertisingIdentifier::shared().setAdvertisingTrackingEnabled(true);
    // These ids differ from those the tests pass as arguments, so a request path shows which of
    // the two were used.
    api().setPubId("pub1");
    api().setAdwallId("wall1");
    api().setSubId1("user1");
  }

  // Undone in the reverse order of SetUp: the base class was set up first and is torn down last.
  void TearDown() override {
    kit::resetUserDefaultsForTesting(kit::UserDefaults::standard());
    kit::AdvertisingIdentifier::shared().reset();
    testing::ServiceTest::TearDown();
  }

  static TavrinRestAPI& api() { return TavrinRestAPI::sharedInstance(); }
  static kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }

  // Runs one request to its end. The callbacks write into the local r by reference, so settle()
  // must come before the return; a callback after that would write to an object that is gone.
  OffersResult getOffers(const Opt& pubId, const Opt& adWallId, const Opt& subId1, unsigned long offset) {
    OffersResult r;
    TavrinMediaWrapper::getOfferList(
        pubId, adWallId, subId1, offset,
        [&r](std::optional<json> offers, bool more) {
          r.offers = std::move(offers);
          r.morePages = more;
          r.outcome.success();
        },
        [&r](std::string message) {
          r.message = std::move(message);
          r.outcome.failure();
        });
    testing::settle(r.outcome);
    return r;
  }

  // Besides returning the offers, this call changes shared state: the client takes over the three
  // ids, and the stored "CompletedTransactions" list may be removed.
  CompletedResult getCompleted(const Opt& pubId, const Opt& profileId, const Opt& subId1) {
    CompletedResult r;
    TavrinMediaWrapper::getCompletedOffersWithPubId(
        pubId, profileId, subId1,
        [&r](json offers) {
          r.offers = std::move(offers);
          r.outcome.success();
        },
        [&r] { r.outcome.failure(); });
    testing::settle(r.outcome);
    return r;
  }

  // As a member it exists before SetUp runs, so lines written during set-up are within its life as
  // well.
  kit::LogCapture log_;
};

// --- raw offers ----------------------------------------------------------------------

TEST_F(RawDataTest, OffersQueryIsTheReducedOne) {
  api().setSubId2("s2");  // identity values the wall's request sends stay out
  api().setGender("f");
  OffersResult r = getOffers("pub 9", "wall9", "ann", 30);
  // Both values are put back before the first ASSERT, which would leave the test at once. SetUp
  // does not reset them, so they would otherwise reach later tests through the shared client.
  api().setSubId2(std::nullopt);
  api().setGender(std::nullopt);
  ASSERT_EQ(r.outcome.callbacks, 1);

  // The service records paths in encoded form, so the blank in "pub 9" has to be asked for as %20.
  const std::string path = "/adwall/api/publisher/pub%209/profile/wall9/offers.json";
  auto received = service().requestsTo(path);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].scheme, "https");
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].header("User-Agent"), "TestHost Tavrin-SDK (iOS/iPhone)");
  // The whole set is compared, which is what proves that gender and the second sub id are not
  // sent. The two 30s are unrelated: limit is the page size, offset is the argument.
  const std::multimap<std::string, std::string> expected = {
      {"subid1", "ann"},       {"limit", "30"},        {"sort_order", "desc"},
      {"offset", "30"},        {"device", kDevice},    {"limit_tracking", "1"},
  };
  EXPECT_EQ(received[0].params, expected);
  // The expected line is built from the raw query the service received, so the logged address must
  // match the sent one character for character.
  EXPECT_EQ(log_.count("GET REQUEST: https://" + kHost + path + "?" + received[0].query), 1u);
  EXPECT_EQ(api().pubId(), "pub1");  // the identity is left alone
  EXPECT_EQ(api().adwallId(), "wall1");
}

TEST_F(RawDataTest, OffersTrackingValueIsReadAfresh) {
  // SetUp leaves tracking on. The first pass shows that switching it off is noticed, the second
  // that no value is kept from the request before.
  for (bool tracking : {false, true}) {
    service().clearRequests();
    kit::AdvertisingIdentifier::shared().setAdvertisingTrackingEnabled(tracking);
    getOffers("p", "w", "u", 0);
    auto received = service().requestsTo("/adwall/api/publisher/p/profile/w/offers.json");
    ASSERT_EQ(received.size(), 1u);
    auto limit = received[0].params.find("limit_tracking");
    // An ASSERT, because the next line dereferences the iterator.
    ASSERT_NE(limit, received[0].params.end());
    EXPECT_EQ(limit->second, tracking ? "1" : "0");
  }
}

TEST_F(RawDataTest, OffersPagesOfTheDataSet) {
  struct Case {
    unsigned long offset;
    std::optional<size_t> count;
    bool morePages;
  };
  // The data set holds 45 offers, so offset 0 gives 30 and offset 30 gives the remaining 15. That
  // short page still reports more pages: the flag says that the list had entries, not that it was
  // full. The end shows only at offset 45, where no list comes.
  for (Case c : {Case{0, 30, true}, Case{30, 15, true}, Case{45, std::nullopt, false}}) {
    OffersResult r = getOffers("p", "w", "u", c.offset);
    EXPECT_EQ(r.outcome.callbacks, 1) << c.offset;
    // Stops the test when only one side has a list, so that the dereference below is valid.
    ASSERT_EQ(r.offers.has_value(), c.count.has_value()) << c.offset;
    if (c.count) {
      EXPECT_EQ(r.offers->size(), *c.count) << c.offset;
    }
    EXPECT_EQ(r.morePages, c.morePages) << c.offset;
    EXPECT_TRUE(r.outcome.allOnMainThread);
  }
}

// The HTTP status does not decide the outcome here: once a whole reply has arrived, the success
// callback runs. The failure callback is for a transfer that broke off.
TEST_F(RawDataTest, OffersEveryReceivedReplyIsASuccess) {
  // The entries mix a null, an id as text and something that is no object. None may be dropped or
  // converted on the way to the host.
  const json list = {{{"offer_id", 115518}, {"currency_count", nullptr}, {"videoAssociatedOffer", true}},
                     "not an offer",
                     {{"offer_id", "7"}, {"rewarded_video", {{"rating", {{"stars", "4.5"}}}}}}};
  const std::string withList = json{{"offers", list}}.dump();
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool succeeds;
    std::optional<json> offers;
    bool morePages;
  };
  // An empty list and no list are told apart: {"offers": []} is handed on as [], while a missing
  // key, an object in its place or an unreadable body gives std::nullopt. More pages are reported
  // just for the lists with entries, even with status 500.
  const std::vector<Case> cases = {
      {"200, as sent", {.status = 200, .body = withList}, true, list, true},
      {"201", {.status = 201, .body = withList}, true, list, true},
      {"204 without body", {.status = 204}, true, std::nullopt, false},
      {"200 empty list", {.status = 200, .body = R"({"offers": []})"}, true, json::array(), false},
      {"200 key missing", {.status = 200, .body = R"({"other": 1})"}, true, std::nullopt, false},
      {"200 offers an object", {.status = 200, .body = R"({"offers": {"offer_id": 1}})"}, true, std::nullopt, false},
      {"200 not JSON", {.status = 200, .body = "<html>"}, true, std::nullopt, false},
      {"400", {.status = 400, .body = R"({"error": "bad"})"}, true, std::nullopt, false},
      {"404", {.status = 404}, true, std::nullopt, false},
      {"409", {.status = 409}, true, std::nullopt, false},
      {"500 with a list", {.status = 500, .body = withList}, true, list, true},
      {"no response", {.fault = Fault::DropConnection}, false, std::nullopt, false},
      {"body cut short", {.status = 200, .body = withList, .fault = Fault::CutShortBody}, false, std::nullopt, false},
  };
  const std::string path = "/adwall/api/publisher/p/profile/w/offers.json";
  for (const auto& c : cases) {
    service().clearScripts();  // a dropped connection is retried, so every request is scripted
    service().script("GET", kHost, path, c.reply);
    OffersResult r = getOffers("p", "w", "u", 0);
    // The total must be one even where the connection was retried, so retries do not multiply the
    // callbacks.
    EXPECT_EQ(r.outcome.total(), 1) << c.name;
    EXPECT_EQ(r.outcome.callbacks, c.succeeds ? 1 : 0) << c.name;
    EXPECT_EQ(r.offers, c.offers) << c.name;
    EXPECT_EQ(r.morePages, c.morePages) << c.name;
    EXPECT_EQ(r.message, c.succeeds ? "" : "Error in getting offers") << c.name;
    EXPECT_TRUE(r.outcome.allOnMainThread) << c.name;
  }
}

TEST_F(RawDataTest, OffersStartedOnAnotherThreadCallBackOnTheMainThread) {
  OffersResult r;
  // The main thread sits in join() and cannot run callbacks, so getOfferList has to return without
  // waiting for its answer. The callback arrives later, while settle() is running.
  std::thread host([&r] {
    TavrinMediaWrapper::getOfferList(
        "p", "w", "u", 0, [&r](std::optional<json>, bool) { r.outcome.success(); },
        [&r](std::string) { r.outcome.failure(); });
  });
  host.join();
  testing::settle(r.outcome);
  EXPECT_EQ(r.outcome.callbacks, 1);
  EXPECT_TRUE(r.outcome.allOnMainThread);
}

// --- raw surveys and history ---------------------------------------------------------

TEST_F(RawDataTest, SurveyListIsHandedOnAsSent) {
  const json surveys = {{{"survey_id", 1}, {"minutes", "5"}}, {{"survey_id", 2}, {"currency_count", nullptr}}};
  // Surveys have three callbacks: unlike the offers request, a 404 is neither a success nor a
  // failure but has a callback of its own.
  struct Case {
    const char* name;
    std::optional<ScriptedReply> reply;  // none: the data set
    int successes, notFounds, failures;
    std::optional<json> list;
  };
  const std::vector<Case> cases = {
      {"200", ScriptedReply{.status = 200, .body = json{{"surveys", surveys}}.dump()}, 1, 0, 0, surveys},
      {"204", ScriptedReply{.status = 204}, 1, 0, 0, std::nullopt},
      {"404", ScriptedReply{.status = 404}, 0, 1, 0, std::nullopt},
      {"no response", ScriptedReply{.fault = Fault::DropConnection}, 0, 0, 1, std::nullopt},
  };
  // The path order is not the argument order: "10", passed last, comes first after user-profile,
  // followed by "prof" and "u".
  const std::string path = "/v1/publisher/p/user-profile/10/prof/u/surveys.json";
  for (const auto& c : cases) {
    service().clearRequests();
    service().clearScripts();  // a dropped connection is retried, so every request is scripted
    if (c.reply) service().script("GET", kHost, path, *c.reply);
    // Counted by hand, since a third kind of callback has to be told apart from success and
    // failure.
    int successes = 0, notFounds = 0, failures = 0;
    bool onMain = true;
    std::optional<json> list;
    TavrinMediaWrapper::getSurveyListForPubId(
        "p", "prof", "u", "10",
        [&](std::optional<json> l) {
          list = std::move(l);
          ++successes;
          // Once false, the flag stays false, so a single callback on another thread is enough to
          // fail the case.
          onMain = onMain && kit::isMainThread();
        },
        [&] {
          ++notFounds;
          onMain = onMain && kit::isMainThread();
        },
        [&] {
          ++failures;
          onMain = onMain && kit::isMainThread();
        });
    // Waits for the first callback, at most 30 seconds. Pumping on until the client is idle then
    // gives a second, unwanted callback the chance to show, and ends the use of this pass's
    // locals, which the callbacks hold by reference.
    kit::RunLoop::main().runUntil([&] { return successes + notFounds + failures > 0; }, std::chrono::seconds(30));
    ASSERT_TRUE(testing::pumpUntilClientIsIdle()) << c.name;
    EXPECT_EQ(successes, c.successes) << c.name;
    EXPECT_EQ(notFounds, c.notFounds) << c.name;
    EXPECT_EQ(failures, c.failures) << c.name;
    EXPECT_EQ(list, c.list) << c.name;
    EXPECT_TRUE(onMain) << c.name;
    // Just "not empty", as the retries of a dropped connection make the number of requests larger
    // than one.
    EXPECT_FALSE(service().requestsTo(path).empty()) << c.name;
  }
}

TEST_F(RawDataTest, TransactionListComesFromTheArgumentIds) {
  testing::Outcome outcome;
  std::optional<json> list;
  TavrinMediaWrapper::getTransactionListForPubId(
      "p", "w", "u",
      [&](std::optional<json> l) {
        list = std::move(l);
        outcome.success();
      },
      [&] { outcome.failure(); });
  testing::settle(outcome);
  ASSERT_EQ(outcome.callbacks, 1);
  EXPECT_TRUE(outcome.allOnMainThread);
  ASSERT_TRUE(list && list->is_array());
  ASSERT_EQ(list->size(), 3u);  // the completed ones, no incomplete offers asked for
  // Raw entries keep the type they were sent with: the first id is a number, the second a text.
  // The model list would give both as text.
  EXPECT_EQ((*list)[0].at("transaction_id"), 7001);
  EXPECT_EQ((*list)[1].at("transaction_id"), "7002");
  EXPECT_TRUE((*list)[2].at("description").is_null());  // nulls as sent
  EXPECT_EQ(service().requestsTo("/adwall/api/publisher/p/profile/w/user/u/transactions.json").size(), 1u);
}

// --- completed offers ----------------------------------------------------------------

TEST_F(RawDataTest, CompletedOffersLeaveOutNotifiedAndCreditedOnesAndDropTheHostsList) {
  // The data set: 7001 notified, 7002 and 7003 not; the host credited 7003.
  defaults().setObject(kCompleted, ids({{"6000"}, {"7003"}}));
  CompletedResult r = getCompleted("pub 2", "prof2", "user2");
  ASSERT_EQ(r.outcome.callbacks, 1);
  EXPECT_EQ(r.outcome.total(), 1);
  EXPECT_TRUE(r.outcome.allOnMainThread);
  // Of the three transactions 7001 falls out as notified and 7003 because it is in the second
  // inner list, which leaves 7002. json::array is spelled out so that the one entry stays inside a
  // list.
  const json expected = json::array({{{"OfferName", "Word Quest"}, {"CurrencyAdjustment", "60"}, {"TransactionID", "7002"}}});
  EXPECT_EQ(r.offers, expected);
  // The list goes after one use, including "6000", which matched no transaction.
  EXPECT_FALSE(defaults().objectForKey(kCompleted));

  // The shared client keeps the ids, the profile id as ad wall id.
  EXPECT_EQ(api().pubId(), "pub 2");
  EXPECT_EQ(api().adwallId(), "prof2");
  EXPECT_EQ(api().subId1(), "user2");

  auto received = service().requestsTo("/adwall/api/publisher/pub%202/profile/prof2/user/user2/transactions.json");
  ASSERT_EQ(received.size(), 1u);
  // The history is asked for with the notification flag, which brings the notified value the
  // filter needs, and without incomplete offers.
  EXPECT_EQ(received[0].query, "notification=1");
}

// All four cases give the host an empty list, so the stored key is what differs. It is removed as
// soon as the history holds a transaction, even if each one is filtered out, and stays when there
// was none.
TEST_F(RawDataTest, CompletedOffersKeepTheHostsListOnlyForAnEmptyHistory) {
  const std::string path = "/adwall/api/publisher/p/profile/prof/user/u/transactions.json";
  // The flag is sent once as true and once as 1; both must count as notified.
  const json allNotified = {
      {"transactions", {{{"transaction_id", 1}, {"notification", true}}, {{"transaction_id", 2}, {"notification", 1}}}}};
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool keyStays;
  };
  const std::vector<Case> cases = {
      {"204 empty history", {.status = 204}, true},
      {"empty list", {.status = 200, .body = R"({"transactions": []})"}, true},
      {"500 without list", {.status = 500, .body = "oops"}, true},
      {"all notified", {.status = 200, .body = allNotified.dump()}, false},
  };
  for (const auto& c : cases) {
    // Stored anew for each case, because a case may remove it.
    defaults().setObject(kCompleted, ids({{"1"}}));
    service().clearScripts();  // a dropped connection is retried, so every request is scripted
    service().script("GET", kHost, path, c.reply);
    CompletedResult r = getCompleted("p", "prof", "u");
    EXPECT_EQ(r.outcome.callbacks, 1) << c.name;
    EXPECT_EQ(r.offers, json::array()) << c.name;
    EXPECT_EQ(defaults().objectForKey(kCompleted).has_value(), c.keyStays) << c.name;
  }
}

// Without a history nothing has been filtered, so the host's list must survive for the next call.
// The ids are different: the shared client has taken them over even though the request failed.
TEST_F(RawDataTest, CompletedOffersFailWhenTheHistoryDoesNotArrive) {
  defaults().setObject(kCompleted, ids({{"7003"}}));
  service().script("GET", kHost, "/adwall/api/publisher/p/profile/prof/user/u/transactions.json",
                   {.fault = Fault::DropConnection});
  CompletedResult r = getCompleted("p", "prof", "u");
  EXPECT_EQ(r.outcome.failures, 1);
  EXPECT_EQ(r.outcome.total(), 1);
  EXPECT_TRUE(r.outcome.allOnMainThread);
  EXPECT_TRUE(defaults().objectForKey(kCompleted));
  EXPECT_EQ(api().adwallId(), "prof");
}

// The call is not repeatable. With the same input, "b" is left out the first time because it is
// listed and returned the second time because the list was used up; "c" is notified and stays out
// both times.
TEST_F(RawDataTest, CompletedOffersListUsesTheHostsListOnce) {
  defaults().setObject(kCompleted, ids({{"b"}}));
  const std::vector<std::shared_ptr<TNTransaction>> input = {transaction("a", false), transaction("b", false),
                                                              transaction("c", true)};
  // at() and get() throw on a missing or non-text id, so a malformed entry fails the test instead
  // of passing unseen.
  auto idsOf = [](const json& list) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(entry.at("TransactionID").get<std::string>());
    return out;
  };
  EXPECT_EQ(idsOf(TavrinMediaWrapper::getCompletedOffersList(input)), (std::vector<std::string>{"a"}));
  // The list is gone, so only the notified flag filters now.
  EXPECT_EQ(idsOf(TavrinMediaWrapper::getCompletedOffersList(input)), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RawDataTest, CompletedOfferOfATransactionWithoutValuesHoldsNulls) {
  // A transaction with nothing set counts as not notified and stays in the result; the null
  // pointer is skipped.
  const std::vector<std::shared_ptr<TNTransaction>> input = {std::make_shared<TNTransaction>(), nullptr};
  // Absent values are written as null, so a host finds the three keys in the entry either way.
  const json expected =
      json::array({{{"OfferName", nullptr}, {"CurrencyAdjustment", nullptr}, {"TransactionID", nullptr}}});
  EXPECT_EQ(TavrinMediaWrapper::getCompletedOffersList(input), expected);
}

TEST_F(RawDataTest, AlreadyCreditedLooksThroughEveryInnerList) {
  struct Case {
    const char* name;
    std::optional<json> stored;  // none: no value
    Opt id;
    bool credited;
  };
  // A match needs a whole text equal to the id, one level down inside an inner list. The number
  // 7003, the text "700" and an id standing directly in the outer list do not match, and a value
  // of the wrong shape gives false instead of an error.
  const std::vector<Case> cases = {
      {"no value", std::nullopt, "7003", false},
      {"second inner list", ids({{"1", "2"}, {"3", "7003"}}), "7003", true},
      {"first inner list", ids({{"7003"}}), "7003", true},
      {"not listed", ids({{"1"}, {"2"}}), "7003", false},
      {"an id alone, not a list", json::array({"7003"}), "7003", false},
      {"a number, not a text", json::array({json::array({7003})}), "7003", false},
      {"not a list at all", json("7003"), "7003", false},
      {"an empty list", json::array(), "7003", false},
      {"no id asked for", ids({{"7003"}}), std::nullopt, false},
      {"prefix only", ids({{"700"}}), "7003", false},
  };
  for (const auto& c : cases) {
    // Removed first, so that a case without a stored value does not see the one of the case
    // before.
    defaults().removeObjectForKey(kCompleted);
    if (c.stored) defaults().setObject(kCompleted, *c.stored);
    EXPECT_EQ(TavrinMediaWrapper::isUserAlreadyCreditedForTransactionId(c.id), c.credited) << c.name;
  }
}

}  // namespace
}  // namespace tavrin
