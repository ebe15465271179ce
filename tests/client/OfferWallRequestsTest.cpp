// The offer wall's three requests against the stand-in service: what goes
// out (address, scheme, every query key), how the reply becomes models, and
// which callback runs for each status, once, on the main thread.
#include <cstdint>
#include <cstdio>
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
#include "kit/system/AdvertisingIdentifier.h"
#include "kit/ui/Color.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using nlohmann::json;
using service::ScriptedReply;
using Opt = std::optional<std::string>;

// Used both to script replies and to spell out expected addresses, so a scripted reply and the
// request it answers name the same host.
const std::string kHost = service::kServiceHost;
// SetUp installs this as the advertising identifier, and the offers query must then carry it
// unchanged under "device".
constexpr const char* kDevice = "0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9";
// The "pub1" and "wall1" in this path and the next are the ids SetUp gives the API. Change them in
// both places, or the scripted replies and request lookups no longer match what is sent. A test
// that sets other ids has to build its own path.
const std::string kOffersPath = "/adwall/api/publisher/pub1/profile/wall1/offers.json";
const std::string kDetailsPath = "/adwall/api/v1.1/publisher/pub1/profile/wall1/details.json";
const std::string kCategoriesPath = "/adwall/categories.json";
const std::string kUserAgent = std::string(testing::kTestAppName) + " Tavrin-SDK (iOS/" +
                               testing::kTestDeviceModel + ")";

// Holds what one offers request delivered. Everything but the outcome is written by the success
// callback alone, so after a failure the count is still 0 and the list still empty. Check the
// outcome before reading those as an empty page.
struct OffersResult {
  testing::Outcome outcome;
  TavrinRestAPI::OfferList offers;
  bool morePages = false;
  unsigned long entryCount = 0;
  // Starts as JSON null. A successful reply without a special offer gives an empty object instead,
  // so comparing with json::object() also shows that the callback supplied the value.
  json specialOffer;
};

// The profile stays null unless the success callback stores one, so tests assert the pointer
// before reading through it.
struct ProfileResult {
  testing::Outcome outcome;
  std::shared_ptr<TNProfile> profile;
};

struct CategoriesResult {
  testing::Outcome outcome;
  std::vector<std::shared_ptr<TNCategory>> categories;
};

// Takes 0xRRGGBB and scales each byte to the range 0 to 1 with full alpha. Shifts bind tighter
// than &, so 0x1A73E8 splits into 0x1A, 0x73 and 0xE8, giving 26/255, 115/255 and 232/255.
kit::Color hex(uint32_t rgb) {
  return kit::Color((rgb >> 16 & 0xff) / 255.0, (rgb >> 8 & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1);
}

// Taking a json parameter lets callers pass a braced list: {{"offers", list}} is a list of one
// pair whose first member is text, which the library turns into an object with one key.
std::string jsonBody(const json& value) { return value.dump(); }

// A plain entry as the service sends it.
json entry(json offerId) {
  // The id is a json value so that a test can send it as a number or as text. The image address
  // has no scheme on purpose: the client is expected to put "https:" in front of it.
  return {{"offer_id", std::move(offerId)},
          {"name", "Offer"},
          {"description", "Do it"},
          {"image_url", "//api.tavrinmedia.com/media/offer-01.png"},
          {"click_url", "https://api.tavrinmedia.com/media/click/1"},
          {"currency_count", 10}};
}

// Gives each test the same known identity and wraps the three callback-style requests in helpers
// that return a plain result. A test scripts a reply if it needs one, calls a helper, then checks
// the result, the recorded request and the captured log.
class OfferWallRequestsTest : public testing::ServiceTest {
 protected:
  // The API object and the advertising identifier are shared instances, so whatever one test sets
  // is still there for the next. Assigning the ids again here is what lets a test change pubId,
  // adwallId or subId1 without affecting later tests of this fixture.
  void SetUp() override {
    testing::ServiceTest::SetUp();
    testing::useTestHost();
    kit::AdvertisingIdentifier::shared().setUUIDString(kDevice);
    // Enabled tracking is sent as limit_tracking=1 and disabled as 0; the expected queries below
    // rely on this starting value.
    kit::AdvertisingIdentifier::shared().setAdvertisingTrackingEnabled(true);
    api().setPubId("pub1");
    api().setAdwallId("wall1");
    api().setSubId1("user1");
    clearOptionalIdentity();
  }

  // Clears the optional identity and the identifier while the base fixture is still up. The ids
  // and subId1 are not touched here; SetUp assigns them again.
  void TearDown() override {
    clearOptionalIdentity();
    kit::AdvertisingIdentifier::shared().reset();
    testing::ServiceTest::TearDown();
  }

  // Uses nullopt rather than empty text because the two differ on the wire: an unset value leaves
  // its key out of the query, while an empty one is sent as a key with an empty value.
  void clearOptionalIdentity() {
    api().setGender(std::nullopt);
    api().setAgeRange(std::nullopt);
    api().setSubId2(std::nullopt);
    api().setSubId3(std::nullopt);
    api().setSubId4(std::nullopt);
  }

  static TavrinRestAPI& api() { return TavrinRestAPI::sharedInstance(); }

  // Turns the asynchronous call into one that returns its result. Both callbacks hold a reference
  // to the local r, so settle has to come before the return; a callback that ran later would write
  // through a reference to an object that may be gone. The default arguments ask for the first
  // page with no filter.
  OffersResult fetchOffers(unsigned long offset = 0, Opt sortby = std::nullopt, Opt category = std::nullopt,
                           bool featured = false) {
    OffersResult r;
    api().fetchOffers(
        offset, std::move(sortby), std::move(category), featured,
        [&r](TavrinRestAPI::OfferList offers, bool more, unsigned long count, json special) {
          r.offers = std::move(offers);
          r.morePages = more;
          r.entryCount = count;
          r.specialOffer = std::move(special);
          // Recorded after the fields are filled, so an outcome that shows a callback also means
          // the data is in place. Keep this order in the other two helpers as well.
          r.outcome.success();
        },
        [&r] { r.outcome.failure(); });
    testing::settle(r.outcome);
    return r;
  }

  // Same pattern as fetchOffers: the callbacks write to the local result, which must be settled
  // before it is returned.
  ProfileResult fetchProfile() {
    ProfileResult r;
    api().fetchProfile(
        [&r](std::shared_ptr<TNProfile> profile) {
          r.profile = std::move(profile);
          r.outcome.success();
        },
        [&r] { r.outcome.failure(); });
    testing::settle(r.outcome);
    return r;
  }

  // On failure the list is left empty, the same as for an empty reply, so the outcome is what
  // tells the two apart.
  CategoriesResult fetchCategories() {
    CategoriesResult r;
    api().fetchCategories(
        [&r](std::vector<std::shared_ptr<TNCategory>> categories) {
          r.categories = std::move(categories);
          r.outcome.success();
        },
        [&r] { r.outcome.failure(); });
    testing::settle(r.outcome);
    return r;
  }

  // Expects exactly one recorded request for the path, without ending the test if that does not
  // hold. With none it returns an empty record, so the caller's own checks fail rather than read
  // the front of an empty vector. Callers that send several requests to one path must clear the
  // record in between.
  service::RecordedRequest onlyRequestTo(const std::string& path) {
    auto received = service().requestsTo(path);
    EXPECT_EQ(received.size(), 1u) << path;
    return received.empty() ? service::RecordedRequest{} : received.front();
  }

  // A member, so each test has its own capture and its counts do not include lines from an earlier
  // test.
  kit::LogCapture log_;
};

// --- offers: what goes out ----------------------------------------------------------

TEST_F(OfferWallRequestsTest, OffersFirstPageOfTheDataSet) {
  // No reply is scripted here, so the answer comes from the service's own data set.
  OffersResult r = fetchOffers();
  ASSERT_EQ(r.outcome.callbacks, 1);
  EXPECT_EQ(r.outcome.failures, 0);
  EXPECT_TRUE(r.outcome.allOnMainThread);

  // 30 entries: the special offer and two video-associated ones are not listed.
  EXPECT_EQ(r.entryCount, 30u);
  EXPECT_TRUE(r.morePages);
  // The count above covers all entries received, while this is what remains after filtering: 30 -
  // 1 - 2 = 27. Paging has to go by the count; the next page starts at offset 30, not 27.
  ASSERT_EQ(r.offers.size(), 27u);
  // The special offer is left out of the list and reported through this small object instead: a
  // presence flag and its currency count.
  EXPECT_EQ(r.specialOffer, (json{{keySpecialOfferPresent, true}, {keySpecialOfferCurrencyCount, 500}}));

  const auto& first = *r.offers[0];
  EXPECT_EQ(first.offerId(), "200100");
  EXPECT_EQ(first.offerName(), "Castle Builder");
  EXPECT_TRUE(first.offerDescription());
  EXPECT_EQ(first.imageURL(), "https://api.tavrinmedia.com/media/offer-01.png");
  EXPECT_EQ(first.clickURL(), "https://api.tavrinmedia.com/media/click/200100");
  EXPECT_EQ(first.currencyCount(), "20");
  EXPECT_FALSE(std::dynamic_pointer_cast<TNRewardedVideoOffer>(r.offers[0])) << "rewarded_video is null";

  std::vector<std::string> videoIds;
  for (const auto& offer : r.offers) {
    EXPECT_NE(offer->offerId(), SpecialOfferId);
    EXPECT_NE(offer->offerId(), "200107") << "video-associated";
    EXPECT_NE(offer->offerId(), "200119") << "video-associated";
    if (auto video = std::dynamic_pointer_cast<TNRewardedVideoOffer>(offer)) {
      // The id is optional, so an absent one shows up as "?" in the comparison below instead of
      // being read without a value.
      videoIds.push_back(video->offerId().value_or("?"));
    }
  }
  EXPECT_EQ(videoIds, (std::vector<std::string>{"200104", "200111"}));

  // The index counts positions in the filtered list, not in the reply. The cast gives null for a
  // plain offer, and the assertion after it ends the test before the pointer is used.
  auto numbers = std::dynamic_pointer_cast<TNRewardedVideoOffer>(r.offers[3]);
  ASSERT_TRUE(numbers);
  EXPECT_EQ(numbers->appIconURL(), "https://api.tavrinmedia.com/media/icon-01.png");
  EXPECT_EQ(numbers->appClickURL(), "https://api.tavrinmedia.com/media/store/200104");
  EXPECT_EQ(numbers->videoPostbackURL(), "https://api.tavrinmedia.com/media/postback/200104");
  EXPECT_EQ(numbers->videoURL(), "https://api.tavrinmedia.com/media/video-01.mp4");
  EXPECT_EQ(numbers->videoStreamingURL(), "https://api.tavrinmedia.com/media/video-01.mp4");
  EXPECT_EQ(numbers->videoIosStreamingURL(), "https://api.tavrinmedia.com/media/video-01.mp4");
  EXPECT_EQ(numbers->ratingCount(), "1250");
  EXPECT_EQ(numbers->ratingStars(), "4");
  EXPECT_FALSE(numbers->isViewed());
  auto texts = std::dynamic_pointer_cast<TNRewardedVideoOffer>(r.offers[9]);
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->offerId(), "200111");
  EXPECT_EQ(texts->ratingCount(), "87");
  EXPECT_EQ(texts->ratingStars(), "5");

  const auto sent = onlyRequestTo(kOffersPath);
  EXPECT_EQ(sent.scheme, "https");
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.header("User-Agent"), kUserAgent);
  // Spelled out in sending order because the whole query is compared as text here, so a reordered
  // key fails this test. The table test further down compares keys and values without regard to
  // order.
  const std::string expectedAddress = "https://" + kHost + kOffersPath +
                                      "?subid1=user1&limit=30&offset=0&sort_order=desc&device=" + kDevice +
                                      "&limit_tracking=1&sort_by=popularity&internal=1";
  EXPECT_EQ(sent.query, expectedAddress.substr(expectedAddress.find('?') + 1));
  // The logged address must match the sent one in full, query included, and appear once for the
  // one request.
  EXPECT_EQ(log_.count("GET REQUEST: " + expectedAddress), 1u);
}

TEST_F(OfferWallRequestsTest, OffersLaterPagesOfTheDataSetAndTheEnd) {
  // Offset 30 is the entry count of the first page, and 45 below is 30 plus the 15 entries of this
  // one.
  OffersResult second = fetchOffers(30);
  ASSERT_EQ(second.outcome.callbacks, 1);
  EXPECT_EQ(second.entryCount, 15u);
  EXPECT_EQ(second.offers.size(), 15u);
  // More pages are announced although 15 entries are fewer than the limit of 30. The end is
  // recognised by a page with no entries, so a caller makes one further request to learn that the
  // list is finished.
  EXPECT_TRUE(second.morePages);
  EXPECT_EQ(second.specialOffer, json::object());

  // Going past the last entry is a success with nothing in it, not a failure.
  OffersResult end = fetchOffers(45);
  ASSERT_EQ(end.outcome.callbacks, 1);
  EXPECT_EQ(end.outcome.failures, 0);
  EXPECT_EQ(end.entryCount, 0u);
  EXPECT_TRUE(end.offers.empty());
  EXPECT_FALSE(end.morePages);
  EXPECT_EQ(end.specialOffer, json::object());
}

// Each row sets the inputs, sends one request and compares the complete set of received pairs with
// the expected one. An extra key therefore fails a row just as an absent one does.
TEST_F(OfferWallRequestsTest, OffersQueryCarriesEveryKeyOfTheTable) {
  // Rows are filled by position, so the order of these fields matters. For the optional ones {}
  // means not set and "" means set but empty; the expected queries differ between the two.
  struct Case {
    const char* name;
    unsigned long offset;
    Opt sortby, category;
    bool featured;
    Opt gender, ageRange, subId2, subId3, subId4;
    // Kept apart from the other sub ids because it behaves differently: when unset it is still
    // sent, as an empty value, whereas subid2 to subid4 are left out.
    Opt subId1;
    bool tracking;
    std::map<std::string, std::string> expected;  // beyond the keys every request sends
  };
  const std::vector<Case> cases = {
      {"defaults", 0, {}, {}, false, {}, {}, {}, {}, {}, "user1", true, {{"sort_by", "popularity"}}},
      {"sort and offset", 60, "payout", {}, false, {}, {}, {}, {}, {}, "user1", true,
       {{"sort_by", "payout"}, {"offset", "60"}}},
      {"empty category is still sent", 0, {}, "", false, {}, {}, {}, {}, {}, "user1", true,
       {{"sort_by", "popularity"}, {"category_id", ""}}},
      {"featured alone", 0, {}, {}, true, {}, {}, {}, {}, {}, "user1", true,
       {{"sort_by", "popularity"}, {"featured_only", "1"}}},
      {"category and featured", 0, "trending", "3", true, {}, {}, {}, {}, {}, "user1", true,
       {{"sort_by", "trending"}, {"category_id", "3"}, {"featured_only", "1"}}},
      {"optional identity", 0, {}, {}, false, "m", "2", "s2", "s3", "s4", "user1", true,
       {{"sort_by", "popularity"},
        {"gender", "m"},
        {"age_range_id", "2"},
        {"subid2", "s2"},
        {"subid3", "s3"},
        {"subid4", "s4"}}},
      {"empty optional identity is sent empty", 0, {}, {}, false, "", {}, "", {}, {}, "user1", true,
       {{"sort_by", "popularity"}, {"gender", ""}, {"subid2", ""}}},
      {"tracking limited", 0, {}, {}, false, {}, {}, {}, {}, {}, "user1", false,
       {{"sort_by", "popularity"}, {"limit_tracking", "0"}}},
      {"no subId1 sends it empty", 0, {}, {}, false, {}, {}, {}, {}, {}, std::nullopt, true,
       {{"sort_by", "popularity"}, {"subid1", ""}}},
  };
  for (const auto& c : cases) {
    // Drops the requests of earlier rows; onlyRequestTo expects a single one for this path.
    service().clearRequests();
    // An empty 204 is enough, since these rows look at the request and not at the reply.
    service().script("GET", kHost, kOffersPath, ScriptedReply{.status = 204}, 1);
    // All inputs are assigned in every round, unset ones included, so a value from one row cannot
    // carry over into the next.
    api().setGender(c.gender);
    api().setAgeRange(c.ageRange);
    api().setSubId2(c.subId2);
    api().setSubId3(c.subId3);
    api().setSubId4(c.subId4);
    api().setSubId1(c.subId1);
    kit::AdvertisingIdentifier::shared().setAdvertisingTrackingEnabled(c.tracking);

    OffersResult r = fetchOffers(c.offset, c.sortby, c.category, c.featured);
    EXPECT_EQ(r.outcome.total(), 1) << c.name;

    std::map<std::string, std::string> expected = {
        {"subid1", "user1"},      {"limit", "30"}, {"offset", "0"},      {"sort_order", "desc"},
        {"device", kDevice},      {"limit_tracking", "1"}, {"internal", "1"}};
    // Assignment both adds and replaces. "featured alone" adds sort_by and featured_only to the
    // seven common keys, making nine, while "tracking limited" turns the common limit_tracking
    // from "1" into "0".
    for (const auto& [key, value] : c.expected) expected[key] = value;

    const auto sent = onlyRequestTo(kOffersPath);
    std::map<std::string, std::string> received;
    for (const auto& [key, value] : sent.params) {
      // Checked on the received pairs, where a key can occur more than once. The map filled below
      // keeps one value per key and would hide a repeat.
      EXPECT_EQ(sent.params.count(key), 1u) << c.name << ": " << key << " sent once";
      received[key] = value;
    }
    EXPECT_EQ(received, expected) << c.name;
  }
  // The last row leaves subId1 unset, and clearOptionalIdentity does not cover it.
  api().setSubId1("user1");
}

TEST_F(OfferWallRequestsTest, OffersIdsAndValuesReachTheServiceWhole) {
  // These ids hold characters that have a meaning in an address. SetUp puts the usual ones back
  // for the next test.
  api().setPubId("a/b&c");
  api().setAdwallId("w 1");
  api().setSubId1("u 1&x=y");
  // The escaped form, in which the path is sent. The slash in "a/b&c" becomes %2F, so the id
  // remains one path segment instead of two, and the space in "w 1" becomes %20.
  const std::string path = "/adwall/api/publisher/a%2Fb%26c/profile/w%201/offers.json";
  service().script("GET", kHost, path, ScriptedReply{.status = 204}, 1);

  OffersResult r = fetchOffers(0, std::string("pay out"), std::string("1&2"));
  EXPECT_EQ(r.outcome.callbacks, 1);
  const auto sent = onlyRequestTo(path);
  // Sent unescaped, "u 1&x=y" would be read as subid1 with "u 1" plus a second pair x=y. The
  // params hold decoded values, which is why the checks below compare with the original texts.
  EXPECT_EQ(sent.params.count("x"), 0u) << "a value cannot add a pair";
  ASSERT_EQ(sent.params.count("subid1"), 1u);
  EXPECT_EQ(sent.params.find("subid1")->second, "u 1&x=y");
  EXPECT_EQ(sent.params.find("sort_by")->second, "pay out");
  EXPECT_EQ(sent.params.find("category_id")->second, "1&2");
  // Looks at the raw query, where a space must have been escaped in one form or another.
  EXPECT_EQ(sent.query.find(' '), std::string::npos);
}

// --- offers: the reply ----------------------------------------------------------------

TEST_F(OfferWallRequestsTest, OffersReplyShapesAndStatuses) {
  // 30 entries: the special offer third, two video-associated ones.
  json thirty = json::array();
  // Ids run from 300000 to 300029, except that index 2 becomes the special offer. Indexes 2, 7 and
  // 19 are not listed, which leaves the 27 offers expected below, while the entry count stays 30.
  for (int i = 0; i < 30; ++i) {
    json e = entry(300000 + i);
    if (i == 2) e = entry(115518);
    // Differs from the 10 that entry() fills in, so the reported count can be traced to this
    // entry.
    if (i == 2) e["currency_count"] = 250;
    if (i == 7 || i == 19) e["videoAssociatedOffer"] = true;
    thirty.push_back(e);
  }
  // The id is text here and a number in the loop above; both forms must be recognised as the
  // special offer. Without a currency count, just the presence flag is reported.
  json specialNoCount = entry("115518");
  specialNoCount.erase("currency_count");
  json specialTextCount = entry("115518");
  specialTextCount["currency_count"] = "75";
  // A null count is treated like an absent one: the flag is set and the count key is left out.
  json specialNullCount = entry(115518);
  specialNullCount["currency_count"] = nullptr;
  // Sent after the entry with 250, so the expected 20 shows that the last special offer in a reply
  // wins.
  json laterSpecial = entry(115518);
  laterSpecial["currency_count"] = 20;
  // The text "true" marks an entry as video-associated just as the boolean does, while false
  // leaves it in the list. Of this pair, one offer is listed and two entries are counted.
  json associatedText = entry(2);
  associatedText["videoAssociatedOffer"] = "true";
  json associatedFalse = entry(3);
  associatedFalse["videoAssociatedOffer"] = false;

  // The number of listed offers and the number of entries received are separate columns because
  // filtered entries count too. A reply holding nothing but the special offer gives 0 offers, a
  // count of 1 and more pages.
  struct Case {
    const char* name;
    int status;
    std::string body;
    size_t offers;
    bool more;
    unsigned long count;
    json special;
  };
  const json present = {{keySpecialOfferPresent, true}};
  // Throughout the table more pages follows from a count above zero, and the body decides rather
  // than the status: a 404 with offers lists them, while an error page or broken JSON gives an
  // empty result.
  const std::vector<Case> cases = {
      {"30 entries", 200, jsonBody({{"offers", thirty}}), 27, true, 30,
       {{keySpecialOfferPresent, true}, {keySpecialOfferCurrencyCount, 250}}},
      {"204", 204, "", 0, false, 0, json::object()},
      {"special as text without currency_count", 200, jsonBody({{"offers", {specialNoCount, entry(1)}}}), 1,
       true, 2, present},
      {"special count as text, kept as sent", 200, jsonBody({{"offers", {specialTextCount}}}), 0, true, 1,
       {{keySpecialOfferPresent, true}, {keySpecialOfferCurrencyCount, "75"}}},
      {"special with null currency_count", 200, jsonBody({{"offers", {specialNullCount}}}), 0, true, 1, present},
      {"a later special overwrites", 200, jsonBody({{"offers", {thirty[2], entry(1), laterSpecial}}}), 1, true, 3,
       {{keySpecialOfferPresent, true}, {keySpecialOfferCurrencyCount, 20}}},
      {"videoAssociatedOffer as text and false", 200, jsonBody({{"offers", {associatedText, associatedFalse}}}),
       1, true, 2, json::object()},
      {"entries that are not objects still count", 200,
       jsonBody({{"offers", {1, "x", nullptr, json::array(), entry(1)}}}), 1, true, 5, json::object()},
      {"another status with offers lists them", 404, jsonBody({{"offers", {entry(1), entry(2)}}}), 2, true, 2,
       json::object()},
      {"server error page", 500, "<html><body>Internal error</body></html>", 0, false, 0, json::object()},
      {"200 with an empty body", 200, "", 0, false, 0, json::object()},
      {"no offers key", 200, "{}", 0, false, 0, json::object()},
      {"empty list", 200, R"({"offers":[]})", 0, false, 0, json::object()},
      {"offers an object", 200, R"({"offers":{"offer_id":1}})", 0, false, 0, json::object()},
      {"offers null", 200, R"({"offers":null})", 0, false, 0, json::object()},
      {"top level a list", 200, jsonBody(json::array({entry(1)})), 0, false, 0, json::object()},
      {"truncated JSON", 200, R"({"offers":[{"offer_id":1)", 0, false, 0, json::object()},
  };
  for (const auto& c : cases) {
    service().script("GET", kHost, kOffersPath, ScriptedReply{.status = c.status, .body = c.body}, 1);
    OffersResult r = fetchOffers();
    EXPECT_EQ(r.outcome.callbacks, 1) << c.name;
    // Even unreadable replies go to the success callback, as an empty page. The failure callback
    // is for the case where no reply arrives, tested at the end.
    EXPECT_EQ(r.outcome.failures, 0) << c.name;
    EXPECT_TRUE(r.outcome.allOnMainThread) << c.name;
    EXPECT_EQ(r.offers.size(), c.offers) << c.name;
    EXPECT_EQ(r.morePages, c.more) << c.name;
    EXPECT_EQ(r.entryCount, c.count) << c.name;
    EXPECT_EQ(r.specialOffer, c.special) << c.name;
    for (const auto& offer : r.offers) EXPECT_NE(offer->offerId(), SpecialOfferId) << c.name;
  }
}

TEST_F(OfferWallRequestsTest, OffersEntriesBecomePlainOrVideoOffers) {
  // Every address differs from the others, so two fields read from each other's key would show.
  const json rewarded = {{"app_icon_url", "https://x.test/icon.png"},
                         {"app_click_url", "https://x.test/store"},
                         {"get_video_watch_postback_url", "https://x.test/postback"},
                         {"video_url", "https://x.test/v.mp4"},
                         {"video_streaming_url", "https://x.test/v.m3u8"},
                         {"video_streaming_ios_url", "https://x.test/ios.m3u8"},
                         {"rating", {{"count", 1250}, {"stars", 4.5}}}};
  json withoutRating = rewarded;
  withoutRating.erase("rating");
  json ratingNull = rewarded;
  ratingNull["rating"] = nullptr;

  // An empty optional in the expected columns means that the getter must return no value, not
  // empty text. The rating columns are compared for video offers alone.
  struct Case {
    const char* name;
    json entry;
    bool video;
    Opt offerId, imageURL, currencyCount, ratingCount, ratingStars;
  };
  // Takes the entry by value, so each row changes its own copy. A discarded value asks for the key
  // to be removed; null cannot serve for that, because rows also need to send a real null.
  auto with = [](json e, const char* key, json value) {
    if (value.is_discarded()) {
      e.erase(key);
    } else {
      e[key] = std::move(value);
    }
    return e;
  };
  const json gone(json::value_t::discarded);
  // The "https:" prefix joined to the "//api..." address that entry() sends. When image_url is
  // absent or null, the prefix is all that is left, hence the bare "https:" in two rows.
  const std::string image = "https://api.tavrinmedia.com/media/offer-01.png";
  // An entry becomes a video offer when rewarded_video is an object; null or a list leaves it
  // plain. Numbers turn into text, so 200100 gives "200100" and 12.5 gives "12.5", while ids and
  // counts sent as text are kept as they are.
  const std::vector<Case> cases = {
      {"numeric id, no rewarded_video", entry(200100), false, "200100", image, "10", {}, {}},
      {"text id", entry("abc-7"), false, "abc-7", image, "10", {}, {}},
      {"rewarded_video null", with(entry(5), "rewarded_video", nullptr), false, "5", image, "10", {}, {}},
      {"rewarded_video a list", with(entry(6), "rewarded_video", json::array({rewarded})), false, "6", image, "10",
       {}, {}},
      {"video offer", with(entry(7), "rewarded_video", rewarded), true, "7", image, "10", "1250", "4.5"},
      {"video offer with text id", with(entry("v8"), "rewarded_video", rewarded), true, "v8", image, "10", "1250",
       "4.5"},
      {"video without rating", with(entry(9), "rewarded_video", withoutRating), true, "9", image, "10", {}, {}},
      {"video with null rating", with(entry(10), "rewarded_video", ratingNull), true, "10", image, "10", {}, {}},
      {"no image_url", with(entry(11), "image_url", gone), false, "11", "https:", "10", {}, {}},
      {"null image_url", with(entry(12), "image_url", nullptr), false, "12", "https:", "10", {}, {}},
      {"fractional and text counts", with(entry(13), "currency_count", 12.5), false, "13", image, "12.5", {}, {}},
      {"count as text", with(entry(14), "currency_count", "40"), false, "14", image, "40", {}, {}},
      {"no id", with(entry(0), "offer_id", gone), false, {}, image, "10", {}, {}},
  };
  // All rows travel in one reply, in table order, so offer i in the result belongs to case i.
  json list = json::array();
  for (const auto& c : cases) list.push_back(c.entry);
  service().script("GET", kHost, kOffersPath, ScriptedReply{.body = jsonBody({{"offers", list}})}, 1);

  OffersResult r = fetchOffers();
  ASSERT_EQ(r.outcome.callbacks, 1);
  // Has to end the test on a mismatch, since the loop below indexes the offers by case number.
  ASSERT_EQ(r.offers.size(), cases.size());
  EXPECT_EQ(r.entryCount, cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const auto& offer = r.offers[i];
    auto video = std::dynamic_pointer_cast<TNRewardedVideoOffer>(offer);
    EXPECT_EQ(bool(video), c.video) << c.name;
    EXPECT_EQ(offer->offerId(), c.offerId) << c.name;
    EXPECT_EQ(offer->offerName(), "Offer") << c.name;
    EXPECT_EQ(offer->offerDescription(), "Do it") << c.name;
    EXPECT_EQ(offer->imageURL(), c.imageURL) << c.name;
    EXPECT_EQ(offer->clickURL(), "https://api.tavrinmedia.com/media/click/1") << c.name;
    EXPECT_EQ(offer->currencyCount(), c.currencyCount) << c.name;
    // The remaining getters are read through the video pointer, which is null for a plain offer.
    if (!video) continue;
    EXPECT_EQ(video->ratingCount(), c.ratingCount) << c.name;
    EXPECT_EQ(video->ratingStars(), c.ratingStars) << c.name;
    EXPECT_EQ(video->appIconURL(), "https://x.test/icon.png") << c.name;
    EXPECT_EQ(video->appClickURL(), "https://x.test/store") << c.name;
    EXPECT_EQ(video->videoPostbackURL(), "https://x.test/postback") << c.name;
    EXPECT_EQ(video->videoURL(), "https://x.test/v.mp4") << c.name;
    EXPECT_EQ(video->videoStreamingURL(), "https://x.test/v.m3u8") << c.name;
    EXPECT_EQ(video->videoIosStreamingURL(), "https://x.test/ios.m3u8") << c.name;
    EXPECT_FALSE(video->isViewed()) << c.name;
  }
}

// --- publisher details -------------------------------------------------------------------

TEST_F(OfferWallRequestsTest, DetailsOfTheDataSetOverPlainHttp) {
  ProfileResult r = fetchProfile();
  ASSERT_EQ(r.outcome.callbacks, 1);
  EXPECT_TRUE(r.outcome.allOnMainThread);
  ASSERT_TRUE(r.profile);
  EXPECT_EQ(r.profile->currencyName(), "Coins");
  EXPECT_TRUE(r.profile->showCurrency());
  EXPECT_TRUE(r.profile->isProfileSurveys());
  const auto& colors = r.profile->colorCustomization();
  // The customization is optional, so it is asserted before the colours are read through it.
  ASSERT_TRUE(colors);
  EXPECT_EQ(colors->headerBGColor(), hex(0x1A73E8));
  EXPECT_EQ(colors->owCreditBtnBGOnPress(), hex(0x238640));
  EXPECT_EQ(colors->owCreditBtnTextOnPress(), hex(0xE6F4EA));
  EXPECT_EQ(colors->owBGPosition(), "center");
  EXPECT_EQ(colors->owBgUrl(), "https://api.tavrinmedia.com/media/wall-background.png");
  EXPECT_EQ(colors->generalEmailSendOnPress(), hex(0x1558B0));

  const auto sent = onlyRequestTo(kDetailsPath);
  // Details go over plain http, unlike the offers and categories requests.
  EXPECT_EQ(sent.scheme, "http");
  EXPECT_EQ(sent.host, kHost);
  EXPECT_EQ(sent.method, "GET");
  // The complete query: neither the device identifier nor any sub id is sent with this request.
  EXPECT_EQ(sent.query, "deviceType=2");
  EXPECT_EQ(sent.header("User-Agent"), kUserAgent);
  // Searching backwards from position 0 can match at the start of the line alone, so this is a
  // prefix test. The details address must not be logged, whereas the other two requests log
  // theirs.
  for (const auto& line : log_.lines()) EXPECT_EQ(line.rfind("GET REQUEST", 0), std::string::npos) << line;
}

TEST_F(OfferWallRequestsTest, DetailsReadEveryCustomizationKeyIntoItsOwnField) {
  using Getter = const std::optional<kit::Color>& (TNColorCustomization::*)() const;
  // Pairs each key with the getter that must return its colour. The names do not always
  // correspond: the credit button keys ending in "hover" feed the getters ending in OnPress. A new
  // colour key belongs here too, or its mapping goes unchecked.
  const std::vector<std::pair<const char*, Getter>> colorKeys = {
      {"header_background_color", &TNColorCustomization::headerBGColor},
      {"header_text_color", &TNColorCustomization::headerTextColor},
      {"header_menu_icon_color_static", &TNColorCustomization::headermenuIconColorStatic},
      {"header_menu_icon_color_on_press", &TNColorCustomization::headermenuIconColorOnPress},
      {"support_tab_background_static", &TNColorCustomization::supportTabBGStatic},
      {"support_tab_background_on_press", &TNColorCustomization::supportTabBGOnPress},
      {"support_tab_text_or_border_color_static", &TNColorCustomization::supportTabTextOrBorderColorStatic},
      {"offer_cards_credit_button_background_static", &TNColorCustomization::owCreditBtnBGStatic},
      {"offer_cards_credit_button_background_hover", &TNColorCustomization::owCreditBtnBGOnPress},
      {"offer_cards_credit_button_text_static", &TNColorCustomization::owCreditBtnTextStatic},
      {"offer_cards_credit_button_text_hover", &TNColorCustomization::owCreditBtnTextOnPress},
      {"offer_cards_special_offer_header_background", &TNColorCustomization::owSpecialOfferHeaderBG},
      {"offer_cards_special_offer_header_text", &TNColorCustomization::owSpecialOfferHeaderText},
      {"offer_cards_offer_name_text", &TNColorCustomization::owOfferNameText},
      {"offerwall_background_color", &TNColorCustomization::owBGColor},
      {"general_button_save_static", &TNColorCustomization::generalSaveStatic},
      {"general_button_save_on_press", &TNColorCustomization::generalSaveOnPress},
      {"general_button_support_email_send_static", &TNColorCustomization::generalEmailSendStatic},
      {"general_button_support_email_send_on_press", &TNColorCustomization::generalEmailSendOnPress},
  };
  // A colour of its own per key, so that two keys swapped would show.
  json customization = {{"offerwall_background_position", 12}, {"offerwall_background_image", "https://x.test/bg"}};
  // The 19 keys get the colours 0x102030 to 0x102042, so index 5 sends "#102035" and its getter
  // must return exactly that.
  for (size_t i = 0; i < colorKeys.size(); ++i) {
    // Room for "#", six hex digits and the closing zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%06zX", 0x102030 + i);
    customization[colorKeys[i].first] = text;
  }
  const json body = {{"profile", {{"settings", {{"customization", customization}}}}}};
  service().script("GET", kHost, kDetailsPath, ScriptedReply{.body = jsonBody(body)}, 1);

  ProfileResult r = fetchProfile();
  ASSERT_EQ(r.outcome.callbacks, 1);
  ASSERT_TRUE(r.profile && r.profile->colorCustomization());
  const TNColorCustomization& colors = *r.profile->colorCustomization();
  for (size_t i = 0; i < colorKeys.size(); ++i) {
    // Calls the getter through its member pointer. The outer parentheses are required, because the
    // call operator binds tighter than .* does.
    EXPECT_EQ((colors.*colorKeys[i].second)(), hex(static_cast<uint32_t>(0x102030 + i))) << colorKeys[i].first;
  }
  // The position was sent as the number 12 and must come back as text.
  EXPECT_EQ(colors.owBGPosition(), "12") << "text form";
  EXPECT_EQ(colors.owBgUrl(), "https://x.test/bg");
}

// Of the statuses in this table, 404 alone leads to the failure callback. A 500 or a 204 still
// delivers a profile, filled with whatever the body provides.
TEST_F(OfferWallRequestsTest, DetailsRepliesAndStatuses) {
  // Wraps a settings object in the nesting the client reads, profile then settings, so rows need
  // to give the inner part alone.
  auto settings = [](json s) { return jsonBody({{"profile", {{"settings", std::move(s)}}}}); };
  const json currency = {{"name", "Gems"}, {"visible", "1"}};
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool calledBack;
    bool customization;
    Opt currencyName;
    // One expected value for both showCurrency and isProfileSurveys. A row therefore has to turn
    // on both or neither; a reply where they differ needs a second column.
    bool flags;
  };
  // The surveys flag is accepted as "true", 1 or true, and the visible flag as the text "1". An
  // empty, null or list customization yields none at all, rather than an object without colours.
  const std::vector<Case> cases = {
      {"empty customization", 200,
       settings({{"profile_surveys", "true"}, {"currency", currency}, {"customization", json::object()}}), true,
       false, "Gems", true},
      {"no customization", 200, settings({{"profile_surveys", 1}, {"currency", currency}}), true, false, "Gems",
       true},
      {"customization a list", 200, settings({{"customization", json::array({"#FFFFFF"})}}), true, false, {},
       false},
      {"customization null", 200, settings({{"customization", nullptr}}), true, false, {}, false},
      {"currency name as a number", 200, settings({{"currency", {{"name", 5}}}}), true, false, "5", false},
      {"500 without profile", 500, "<html>error</html>", true, false, {}, false},
      {"500 with a profile", 500, settings({{"profile_surveys", true}, {"currency", currency}}), true, false, "Gems",
       true},
      {"204", 204, "", true, false, {}, false},
      {"profile a list", 200, R"({"profile":[{"settings":{}}]})", true, false, {}, false},
      {"settings a text", 200, R"({"profile":{"settings":"x"}})", true, false, {}, false},
      {"404", 404, settings({{"currency", currency}}), false, false, {}, false},
  };
  for (const auto& c : cases) {
    // The 404 message is counted per reply, so lines from earlier rows have to go.
    log_.clear();
    service().script("GET", kHost, kDetailsPath, ScriptedReply{.status = c.status, .body = c.body}, 1);
    ProfileResult r = fetchProfile();
    EXPECT_EQ(r.outcome.total(), 1) << c.name;
    EXPECT_TRUE(r.outcome.allOnMainThread) << c.name;
    EXPECT_EQ(log_.count("adwallId doesn't exist for the specified pubId"), c.status == 404 ? 1u : 0u) << c.name;
    if (!c.calledBack) {
      EXPECT_EQ(r.outcome.failures, 1) << c.name;
      // After a 404 there is no profile to inspect, even though that row's body holds valid
      // settings: the status decides before the body does. Going on would hit the fatal assertion
      // on the pointer and end the remaining rows.
      continue;
    }
    ASSERT_EQ(r.outcome.callbacks, 1) << c.name;
    ASSERT_TRUE(r.profile) << c.name;
    EXPECT_EQ(bool(r.profile->colorCustomization()), c.customization) << c.name;
    EXPECT_EQ(r.profile->currencyName(), c.currencyName) << c.name;
    EXPECT_EQ(r.profile->showCurrency(), c.flags) << c.name;
    EXPECT_EQ(r.profile->isProfileSurveys(), c.flags) << c.name;
  }
}

TEST_F(OfferWallRequestsTest, DetailsNonHexColourIsAbsentAndTheOthersAreRead) {
  // One entry per way a colour can be sent: text that is not hex, hex with "#", null, a number,
  // and hex without "#". The number 202124 has digits that would form a valid colour, so it shows
  // that numbers are not converted.
  const json customization = {{"header_background_color", "zzz"},
                              {"header_text_color", "#FFFFFF"},
                              {"header_menu_icon_color_static", nullptr},
                              {"offer_cards_offer_name_text", 202124},
                              {"offerwall_background_color", "FAFAFA"}};
  const json body = {{"profile", {{"settings", {{"customization", customization}}}}}};
  service().script("GET", kHost, kDetailsPath, ScriptedReply{.body = jsonBody(body)}, 1);

  ProfileResult r = fetchProfile();
  ASSERT_EQ(r.outcome.callbacks, 1);
  // One unreadable colour must not cost the whole customization: the object is still there and the
  // other keys are read.
  ASSERT_TRUE(r.profile && r.profile->colorCustomization());
  const TNColorCustomization& colors = *r.profile->colorCustomization();
  EXPECT_FALSE(colors.headerBGColor());
  EXPECT_EQ(colors.headerTextColor(), hex(0xFFFFFF));
  EXPECT_FALSE(colors.headermenuIconColorStatic());
  EXPECT_FALSE(colors.owOfferNameText()) << "a colour comes from text only";
  EXPECT_EQ(colors.owBGColor(), hex(0xFAFAFA));
  EXPECT_FALSE(colors.owCreditBtnBGStatic()) << "missing";
  EXPECT_FALSE(colors.owBGPosition());
}

// --- categories ------------------------------------------------------------------------

TEST_F(OfferWallRequestsTest, CategoriesOfTheDataSetFromTheUnescapedAddress) {
  CategoriesResult r = fetchCategories();
  ASSERT_EQ(r.outcome.callbacks, 1);
  EXPECT_TRUE(r.outcome.allOnMainThread);
  std::vector<std::pair<Opt, Opt>> got;
  // Kept as optional pairs, so an absent name stays distinct from an empty one.
  for (const auto& category : r.categories) got.emplace_back(category->categoryId(), category->categoryName());
  const std::vector<std::pair<Opt, Opt>> expected = {{"1", "Games"},   {"2", "Shopping"},      {"3", "Health & Fitness"},
                                                     {"4", "Finance"}, {"5", "Entertainment"}, {"6", "Education"}};
  // Compares the whole list, so the order of the categories has to match as well.
  EXPECT_EQ(got, expected);

  const auto sent = onlyRequestTo(kCategoriesPath);
  EXPECT_EQ(sent.scheme, "https");
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.query, "visibility=1");
  EXPECT_EQ(sent.header("User-Agent"), kUserAgent);
  EXPECT_EQ(log_.count("GET REQUEST: https://" + kHost + kCategoriesPath + "?visibility=1"), 1u);
}

// Stricter than the offers request: unless the status is 204, the body must be a JSON list, and an
// error status fails even when it carries a valid one. The 503 row would be a success if the body
// alone decided.
TEST_F(OfferWallRequestsTest, CategoriesRepliesAndStatuses) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool calledBack;
    // Left empty for the failing rows, since the failure callback stores nothing.
    std::vector<std::pair<Opt, Opt>> categories;
  };
  // In the second row five elements arrive and two are kept: the number, the null and the bare
  // text are skipped, while an object with an absent or null name stays, without a name.
  const std::vector<Case> cases = {
      {"number id", 200, R"([{"id":7,"name":"Seven"}])", true, {{"7", "Seven"}}},
      {"text id, missing name, non-objects skipped", 200, R"([{"id":"x"},3,null,"y",{"id":8,"name":null}])", true,
       {{"x", {}}, {"8", {}}}},
      {"empty list", 200, "[]", true, {}},
      {"204", 204, "", true, {}},
      {"an object", 200, R"({"categories":[{"id":1}]})", false, {}},
      {"not JSON", 200, "<html>", false, {}},
      {"empty 200", 200, "", false, {}},
      {"server error page", 500, "<html>error</html>", false, {}},
      {"error status with a list", 503, R"([{"id":1,"name":"Games"}])", false, {}},
  };
  for (const auto& c : cases) {
    service().script("GET", kHost, kCategoriesPath, ScriptedReply{.status = c.status, .body = c.body}, 1);
    CategoriesResult r = fetchCategories();
    // With a total of one, zero callbacks on the next line means that the failure callback was the
    // one that ran.
    EXPECT_EQ(r.outcome.total(), 1) << c.name;
    EXPECT_EQ(r.outcome.callbacks, c.calledBack ? 1 : 0) << c.name;
    EXPECT_TRUE(r.outcome.allOnMainThread) << c.name;
    std::vector<std::pair<Opt, Opt>> got;
    for (const auto& category : r.categories) got.emplace_back(category->categoryId(), category->categoryName());
    EXPECT_EQ(got, c.categories) << c.name;
  }
}

// --- no reply -----------------------------------------------------------------------------

TEST_F(OfferWallRequestsTest, EveryRequestFailsOnceWhenNoReplyArrives) {
  // Drops the connection, so there is no status or body to interpret. That separates this case
  // from the error replies above, several of which end in the success callback.
  const ScriptedReply dropped{.fault = ScriptedReply::Fault::DropConnection};
  service().script("GET", kHost, kOffersPath, dropped);
  service().script("GET", kHost, kDetailsPath, dropped);
  service().script("GET", kHost, kCategoriesPath, dropped);

  OffersResult offers = fetchOffers();
  EXPECT_EQ(offers.outcome.failures, 1);
  EXPECT_EQ(offers.outcome.callbacks, 0);
  EXPECT_TRUE(offers.outcome.allOnMainThread);

  ProfileResult profile = fetchProfile();
  EXPECT_EQ(profile.outcome.failures, 1);
  EXPECT_EQ(profile.outcome.callbacks, 0);
  EXPECT_TRUE(profile.outcome.allOnMainThread);
  // The message belongs to a 404 reply. A lost connection says nothing about whether the ids
  // exist, so it must fail without it.
  EXPECT_FALSE(log_.contains("adwallId doesn't exist for the specified pubId"));

  CategoriesResult categories = fetchCategories();
  EXPECT_EQ(categories.outcome.failures, 1);
  EXPECT_EQ(categories.outcome.callbacks, 0);
  EXPECT_TRUE(categories.outcome.allOnMainThread);
}

}  // namespace
}  // namespace tavrin
