// The stand-in web service over real loopback HTTP and HTTPS, seen through
// cpp-httplib's own client (not kit's), so that these tests hold whatever
// the framework's networking does.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "service/StandInService.h"

namespace tavrin::service {
namespace {

using nlohmann::json;

// Held as std::string so that a test can append to them with +, as in kAPI + ":443", and put them
// straight into a Call.
const std::string kAPI = kServiceHost;
const std::string kVideo = kVideoHost;

// Filled by position throughout the tests as scheme, host, method, target, body. All five are
// strings, so a changed field order would still compile and send the wrong request.
struct Call {
  std::string scheme;
  std::string host;
  std::string method;
  std::string target;  // path and query, as sent
  std::string body;
};

// Always connects to loopback and picks only the port by scheme; the host a test wants to reach
// travels in the Host header that send() adds. Any scheme other than "https" gets the plain HTTP
// client. SSLClient derives from ClientImpl, so callers can treat both alike.
std::unique_ptr<httplib::ClientImpl> clientFor(const StandInService& service,
                                               const std::string& scheme) {
  std::unique_ptr<httplib::ClientImpl> client;
  if (scheme == "https") {
    auto tls = std::make_unique<httplib::SSLClient>("127.0.0.1", service.httpsPort());
    // The client trusts the service's own CA and keeps verification on, so a certificate that does
    // not chain to it makes the request fail without any status.
    tls->set_ca_cert_path(StandInService::caFile().c_str());
    tls->enable_server_certificate_verification(true);
    client = std::move(tls);
  } else {
    client = std::make_unique<httplib::ClientImpl>("127.0.0.1", service.httpPort());
  }
  // Bounds the wait on a server that goes silent. It must stay well above the pauses the tests
  // script, such as the 0.3 second delay.
  client->set_read_timeout(10, 0);
  return client;
}

// Builds a new client for each call, so no connection carries over from one request to the next,
// which matters after a scripted fault. The result tests false when no complete response arrived.
// Any method but "POST" is sent as GET, and its body is then ignored.
httplib::Result send(const StandInService& service, const Call& call,
                     httplib::Headers headers = {}) {
  auto client = clientFor(service, call.scheme);
  headers.emplace("Host", call.host);
  if (call.method == "POST") {
    return client->Post(call.target.c_str(), headers, call.body, "application/json");
  }
  return client->Get(call.target.c_str(), headers);
}

// The false argument turns parse exceptions off, so a body that is not JSON gives a discarded
// value. The result is dereferenced unchecked: callers first make sure that a response came back.
json bodyOf(const httplib::Result& result) {
  return json::parse(result->body, nullptr, false);
}

// One running service is shared by the whole suite, so the ports are opened once. GoogleTest makes
// a new fixture object for each test, which is why the service is static and why SetUp has to wipe
// what the previous test left in it.
class StandInServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A test client reading from a dropped connection must see an error,
    // not a signal.
    signal(SIGPIPE, SIG_IGN);
    service_ = std::make_unique<StandInService>();
    service_->start();
  }
  // Destroys the service when the suite ends, not during static destruction at process exit.
  static void TearDownTestSuite() { service_.reset(); }
  // Also covers a test that stopped at a failed ASSERT with scripts still in place: the next one
  // starts with no scripts, no recorded requests and the initial state.
  void SetUp() override {
    service_->clearScripts();
    service_->clearRequests();
    service_->resetState();
  }

  // Valid only between SetUpTestSuite and TearDownTestSuite; outside them the pointer is null and
  // this would dereference it.
  static StandInService& service() { return *service_; }
  static inline std::unique_ptr<StandInService> service_;
};

// The paths here without a query can have one appended by a test, as kOffers and kTransactions do.
// Those that already contain "?" must be sent as they stand. Scripts are registered by path alone,
// without the query.
const std::string kOffers = "/adwall/api/publisher/77/profile/12/offers.json";
const std::string kDetails = "/adwall/api/v1.1/publisher/77/profile/12/details.json?deviceType=2";
const std::string kCategories = "/adwall/categories.json?visibility=1";
const std::string kTickets = "/adwall/api/publisher/77/profile/12/user/u1/tickets.json";
const std::string kTransactions = "/adwall/api/publisher/77/profile/12/user/u1/transactions.json";
// User u1 has a survey profile from the start, so surveys answer 200 without a POST first. The
// noprofile-new user below has none until a test creates it.
const std::string kSurveys = "/v1/publisher/77/user-profile/4/12/u1/surveys.json?device=D";
const std::string kProfile = "/v1/publisher/77/user-profile/4/12/noprofile-new.json";
const std::string kVerification = "/v1/publisher/77/user-profile/4/12/u1/email/verification.json";
const std::string kCampaign = "/v1/publisher/77/mobile-video/5/offer.json?subid1=u1&prod_channel=3";
// The message is two apostrophes, not an empty string, and is accepted. The same kind of ticket
// without click_id gets 400 in TicketsNeedTheirRequiredKeys.
const std::string kTicketBody =
    R"({"name":"Ann","email":"ann@example.com","subject":"missingcredits","click_id":"c-7001","message":"''"})";

// Pairs working requests with variants that differ in scheme, host or method. A known host asked
// for something it does not serve answers 404, while a host the service does not know at all
// answers 421, even for a valid path.
TEST_F(StandInServiceTest, EachEndpointAnswersOnlyOnItsOwnHostAndScheme) {
  struct Case {
    Call call;
    int status;
  };
  // The rows share one service state, because SetUp runs once per test and not once per row. The
  // profile POST can therefore succeed with 201 only once; repeating that row would give 409.
  const Case cases[] = {
      {{"https", kAPI, "GET", kOffers + "?offset=0&limit=30", ""}, 200},
      {{"http", kAPI, "GET", kOffers, ""}, 404},
      {{"https", kVideo, "GET", kOffers, ""}, 404},
      {{"http", kAPI, "GET", kDetails, ""}, 200},
      {{"https", kAPI, "GET", kDetails, ""}, 404},
      {{"https", kAPI, "GET", kCategories, ""}, 200},
      {{"http", kAPI, "GET", kCategories, ""}, 404},
      {{"https", kVideo, "GET", kCategories, ""}, 404},
      {{"https", kAPI, "POST", kTickets, kTicketBody}, 201},
      {{"https", kAPI, "GET", kTickets, ""}, 404},
      {{"http", kAPI, "POST", kTickets, kTicketBody}, 404},
      {{"https", kAPI, "GET", kTransactions, ""}, 200},
      {{"https", kVideo, "GET", kTransactions, ""}, 404},
      {{"https", kAPI, "GET", kSurveys, ""}, 200},
      {{"http", kAPI, "GET", kSurveys, ""}, 404},
      {{"https", kAPI, "POST", kProfile, R"({"email":"new@example.com"})"}, 201},
      {{"https", kVideo, "POST", kProfile, R"({"email":"new@example.com"})"}, 404},
      {{"https", kAPI, "POST", kVerification, ""}, 200},
      {{"http", kAPI, "POST", kVerification, ""}, 404},
      {{"https", kVideo, "GET", kCampaign, ""}, 200},
      {{"https", kAPI, "GET", kCampaign, ""}, 404},
      {{"https", kAPI, "GET", "/media/offer-01.png", ""}, 200},
      {{"https", kVideo, "GET", "/media/offer-01.png", ""}, 404},
      {{"http", kAPI, "GET", "/media/offer-01.png", ""}, 404},
      {{"https", kAPI, "GET", "/media/postback/200104", ""}, 200},
      {{"https", kAPI, "POST", "/media/credit/200104", ""}, 200},
      {{"https", kAPI, "GET", "/publishers", ""}, 200},
      {{"https", kAPI, "GET", "/no/such/path.json", ""}, 404},
      {{"https", "example.com", "GET", kCategories, ""}, 421},
      {{"http", "example.com", "GET", kDetails, ""}, 421},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.method + " " + c.call.scheme + "://" + c.call.host + c.call.target);
    auto result = send(service(), c.call);
    // A missing response ends the whole test, since the status could not be read; a wrong status
    // only marks its row and the loop goes on.
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, c.status);
  }
}

// The data set lists 45 offers: offset 0 gives 30, offset 30 gives the remaining 15, and offset 45
// is past the end and gives 204 with no body. Adding or removing offers changes these numbers.
TEST_F(StandInServiceTest, OffersComeInTwoPagesThenNoContent) {
  auto page = [&](int offset) {
    return send(service(), {"https", kAPI, "GET",
                            kOffers + "?subid1=u1&limit=30&offset=" + std::to_string(offset) +
                                "&sort_order=desc&sort_by=popularity&internal=1",
                            ""});
  };
  auto first = page(0);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);
  const json offers = bodyOf(first)["offers"];
  ASSERT_EQ(offers.size(), 30u);
  int special = 0, videos = 0, associated = 0;
  for (const auto& entry : offers) {
    if (entry["offer_id"] == "115518") ++special;
    // entry is const, and the const operator[] of nlohmann::json requires the key to exist. Each
    // offer must therefore carry rewarded_video, with a value that is not an object when it has no
    // video.
    if (entry["rewarded_video"].is_object()) {
      ++videos;
      EXPECT_TRUE(entry["rewarded_video"].contains("video_streaming_ios_url"));
      EXPECT_TRUE(entry["rewarded_video"].contains("get_video_watch_postback_url"));
    }
    // value() supplies false when the key is absent, so this flag may be left out of an offer.
    if (entry.value("videoAssociatedOffer", false)) ++associated;
    // rfind with position 0 can match only at the start, which makes it a prefix test. The image
    // addresses begin with "//" and carry no scheme.
    EXPECT_EQ(entry["image_url"].get<std::string>().rfind("//api.tavrinmedia.com/media/", 0), 0u);
  }
  EXPECT_EQ(special, 1);
  EXPECT_GE(videos, 2);
  EXPECT_GE(associated, 1);

  auto second = page(30);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 200);
  EXPECT_EQ(bodyOf(second)["offers"].size(), 15u);

  auto past = page(45);
  ASSERT_TRUE(past);
  EXPECT_EQ(past->status, 204);
  EXPECT_TRUE(past->body.empty());
}

// Checks each filter alone and then both together, where an offer has to satisfy the two
// conditions at once.
TEST_F(StandInServiceTest, OffersAreFilteredByCategoryAndFeatured) {
  struct Case {
    std::string query;
    // std::function gives the differing lambdas one type, including the last one, which captures
    // hasCategory by reference.
    std::function<bool(const json&)> holds;
  };
  // An offer may belong to several categories; one match with 2 is enough.
  auto hasCategory = [](const json& entry) {
    for (const auto& id : entry["categories"]) {
      if (id == 2) return true;
    }
    return false;
  };
  const Case cases[] = {
      {"category_id=2", hasCategory},
      {"featured_only=1", [](const json& e) { return e["featured"] == true; }},
      {"category_id=2&featured_only=1",
       [&](const json& e) { return hasCategory(e) && e["featured"] == true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    auto result = send(service(), {"https", kAPI, "GET", kOffers + "?offset=0&" + c.query, ""});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    const json offers = bodyOf(result)["offers"];
    // Counts offers apart from 115518. Without the check that it is above zero, a filter that
    // removed everything else would pass, as the loop would have nothing to test.
    size_t listed = 0;
    for (const auto& entry : offers) {
      if (entry["offer_id"] == "115518") continue;  // kept on the first page whatever the filter
      EXPECT_TRUE(c.holds(entry)) << entry.dump();
      ++listed;
    }
    EXPECT_GT(listed, 0u);
    // An unfiltered first page holds 30 offers, so a smaller total shows that the filter removed
    // some.
    EXPECT_LT(offers.size(), 30u);
  }
}

TEST_F(StandInServiceTest, DetailsCarryCurrencySurveysSwitchAndColours) {
  auto result = send(service(), {"http", kAPI, "GET", kDetails, ""});
  ASSERT_TRUE(result);
  const json settings = bodyOf(result)["profile"]["settings"];
  EXPECT_EQ(settings["currency"]["name"], "Coins");
  EXPECT_EQ(settings["profile_surveys"], true);
  const json& colours = settings["customization"];
  // An exact count, so a key added to or dropped from customization fails here even if the four
  // sampled below are still present.
  EXPECT_EQ(colours.size(), 21u);
  for (const char* key : {"header_background_color", "offer_cards_credit_button_background_hover",
                          "offerwall_background_position", "general_button_support_email_send_on_press"}) {
    EXPECT_TRUE(colours.contains(key)) << key;
  }

  auto unknown = send(service(), {"http", kAPI, "GET",
                                  "/adwall/api/v1.1/publisher/77/profile/unknown-1/details.json", ""});
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
}

TEST_F(StandInServiceTest, TicketsNeedTheirRequiredKeys) {
  struct Case {
    std::string body;
    int status;
  };
  // The refusals cover three different failures: an object lacking click_id, text that does not
  // parse, and valid JSON that is an array instead of an object. All give 400.
  const Case cases[] = {
      {kTicketBody, 201},
      {R"({"name":"Ann","email":"ann@example.com","subject":"missingcredits","message":"m"})", 400},
      {"not json", 400},
      {"[]", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto result = send(service(), {"https", kAPI, "POST", kTickets, c.body});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    if (c.status == 201) {
      EXPECT_TRUE(bodyOf(result)["ticket_id"].is_number());
    }
  }
}

TEST_F(StandInServiceTest, TransactionsListIncompleteOffersOnlyWhenAsked) {
  // Returns the number of transactions and reports through sawHours whether one of them had an
  // "hours" key. The flag is only ever set to true, so the caller must start it at false.
  auto count = [&](const std::string& query, bool* sawHours) {
    auto result = send(service(), {"https", kAPI, "GET", kTransactions + query, ""});
    // ASSERT_TRUE cannot be used in a lambda that returns a value, because it expands to a bare
    // return. Hence the expectation followed by an explicit exit, whose size_t{0} keeps both
    // return types the same.
    EXPECT_TRUE(result);
    if (!result) return size_t{0};
    const json list = bodyOf(result)["transactions"];
    for (const auto& entry : list) {
      EXPECT_FALSE(entry.contains("complete"));
      if (entry.contains("hours")) *sawHours = true;
    }
    return list.size();
  };
  bool hoursWithout = false, hoursWith = false;
  const size_t without = count("?notification=1", &hoursWithout);
  const size_t with = count("?include_incomplete_offers=1", &hoursWith);
  EXPECT_GT(without, 0u);
  // The incomplete offers come on top of the usual ones, and only they bring an "hours" key.
  EXPECT_GT(with, without);
  EXPECT_FALSE(hoursWithout);
  EXPECT_TRUE(hoursWith);
}

// The calls form one sequence and their order matters. Surveys and verification give 404 until a
// profile exists, two bad POSTs get 400, and the next gets 201 and not 409, which shows the
// refused ones created nothing. A second valid POST gets 409 even with another email.
TEST_F(StandInServiceTest, SurveyProfilesAreMadeOnceAndNeededForSurveys) {
  const std::string base = "/v1/publisher/77/user-profile/10/5/noprofile-7";
  // The path is glued to base, so ".json" addresses the profile itself and "/surveys.json"
  // something below it. A missing response returns -1, which equals no expected status.
  auto call = [&](const std::string& method, const std::string& path, const std::string& body) {
    auto result = send(service(), {"https", kAPI, method, base + path, body});
    EXPECT_TRUE(result);
    return result ? result->status : -1;
  };
  EXPECT_EQ(call("GET", "/surveys.json?device=D", ""), 404);
  EXPECT_EQ(call("POST", "/email/verification.json", ""), 404);
  EXPECT_EQ(call("POST", ".json", R"({"email":"not-an-address"})"), 400);
  EXPECT_EQ(call("POST", ".json", "{}"), 400);
  EXPECT_EQ(call("POST", ".json", R"({"email":"seven@example.com"})"), 201);
  EXPECT_EQ(call("GET", "/surveys.json?device=D", ""), 200);
  EXPECT_EQ(call("POST", "/email/verification.json", ""), 200);
  EXPECT_EQ(call("POST", ".json", R"({"email":"other@example.com"})"), 409);

  // Resetting forgets the profile just made, so the same user is back to 404.
  service().resetState();
  EXPECT_EQ(call("GET", "/surveys.json", ""), 404);
}

TEST_F(StandInServiceTest, CampaignAndMediaAddressesAreOnTheRealHosts) {
  auto campaign = send(service(), {"https", kVideo, "GET", kCampaign, ""});
  ASSERT_TRUE(campaign);
  const json body = bodyOf(campaign);
  EXPECT_EQ(body["rating"]["stars"], 4);
  EXPECT_EQ(body["creative_urls"]["video"], StandInService::mediaURL("campaign.mp4"));

  auto image = send(service(), {"https", kAPI, "GET", "/media/campaign-icon.png", ""});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
  // The eight bytes of the PNG signature. The escape \x89 ends before P because P is not a
  // hexadecimal digit.
  EXPECT_EQ(image->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  auto video = send(service(), {"https", kAPI, "GET", "/media/campaign.mp4", ""});
  ASSERT_TRUE(video);
  EXPECT_EQ(video->get_header_value("Content-Type"), "video/mp4");
  // A real MP4: its first box is "ftyp".
  ASSERT_GT(video->body.size(), 8u);
  // An MP4 box starts with a four-byte size followed by its four-byte type, so the type is at
  // offset 4. The size check above keeps substr from throwing on a short body.
  EXPECT_EQ(video->body.substr(4, 4), "ftyp");

  auto postback = send(service(), {"https", kAPI, "GET", "/media/postback/200104", ""});
  ASSERT_TRUE(postback);
  // The id in the requested path, 200104, comes back in the credit address, which the first test
  // shows can be POSTed to.
  EXPECT_EQ(bodyOf(postback)["postback_url"], StandInService::mediaURL("credit/200104"));

  auto missing = send(service(), {"https", kAPI, "GET", "/media/none.png", ""});
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(StandInServiceTest, ScriptedRepliesWinAndCountDown) {
  // The last argument limits the script to two replies, after which the third request gets the
  // normal data. The script names the bare path, yet it matches kCategories with its query.
  service().script("GET", kAPI, "/adwall/categories.json",
                   {.status = 500, .body = "oops", .contentType = "text/plain",
                    .headers = {{"X-Scripted", "yes"}}},
                   2);
  for (int i = 0; i < 2; ++i) {
    auto result = send(service(), {"https", kAPI, "GET", kCategories, ""});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->body, "oops");
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain");
    EXPECT_EQ(result->get_header_value("X-Scripted"), "yes");
  }
  auto third = send(service(), {"https", kAPI, "GET", kCategories, ""});
  ASSERT_TRUE(third);
  EXPECT_EQ(third->status, 200);

  // A script applies to both servers and to paths the data set lacks.
  service().script("GET", kAPI, "/anything", {.status = 418, .body = "{}"});
  for (const char* scheme : {"https", "http"}) {
    auto result = send(service(), {scheme, kAPI, "GET", "/anything?x=1", ""});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 418);
  }
  service().clearScripts();
  auto cleared = send(service(), {"https", kAPI, "GET", "/anything", ""});
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->status, 404);
}

// A pre-compressed reply goes out as it was made, whether or not the client
// asks for gzip: never compressed a second time.
TEST_F(StandInServiceTest, AGzippedScriptIsSentCompressedOnce) {
  const std::string page = R"({"offers":[{"offer_id":"1","name":"Castle Builder"}]})";
  service().script("GET", kAPI, "/fixed.json", ScriptedReply::gzipped(page));
  for (const bool asks : {true, false}) {
    SCOPED_TRACE(asks ? "asks for gzip" : "asks for nothing");
    httplib::Headers headers;
    if (asks) headers.emplace("Accept-Encoding", "gzip");
    auto result = send(service(), {"https", kAPI, "GET", "/fixed.json", ""}, headers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // A second compression would show either as a repeated header here or as a body that is still
    // gzip data after the client has decoded it once.
    EXPECT_EQ(result->get_header_value_count("Content-Encoding"), 1u);
    EXPECT_EQ(result->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(result->body, page);  // httplib's client decodes one layer
  }
}

TEST_F(StandInServiceTest, ScriptedDelayHoldsTheReply) {
  service().script("GET", kVideo, "/v1/publisher/77/mobile-video/5/offer.json",
                   {.status = 204, .delaySeconds = 0.3});
  // The clock starts before the connection is made, so the handshake is included in the measured
  // time. Only the lower bound is checked, which keeps a slow machine from failing the test.
  const auto started = std::chrono::steady_clock::now();
  auto result = send(service(), {"https", kVideo, "GET", kCampaign, ""});
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 204);
  EXPECT_GE(waited, std::chrono::milliseconds(300));
}

TEST_F(StandInServiceTest, ATrickleSendsTheWholeBodyAPieceAtATime) {
  // The opening text is 11 characters, the padding 17 and the closing 2, which makes 30. The
  // spaces sit inside the array, so the body stays valid JSON.
  const std::string body = R"({"offers":[)" + std::string(17, ' ') + "]}";  // 30 bytes
  service().script("GET", kAPI, "/trickle",
                   {.body = body, .fault = ScriptedReply::Fault::Trickle, .trickleBytes = 3,
                    .trickleIntervalSeconds = 0.02});
  const auto started = std::chrono::steady_clock::now();
  auto result = send(service(), {"https", kAPI, "GET", "/trickle", ""});
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  // The full length is announced up front even though the bytes arrive slowly.
  EXPECT_EQ(result->get_header_value("Content-Length"), "30");
  EXPECT_EQ(result->body, body);
  // 30 bytes in pieces of 3 make ten pieces with nine gaps of 20 ms, hence 180 ms. Changing the
  // body or either trickle setting changes this bound.
  EXPECT_GE(waited, std::chrono::milliseconds(180));  // nine waits between ten pieces
}

TEST_F(StandInServiceTest, AScriptedRedirectPointsAnywhere) {
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    // Each round scripts the same path, so the previous status is removed first and cannot answer
    // in place of the new one.
    service().clearScripts();
    service().script("POST", kAPI, "/moved", ScriptedReply::redirect(status, "http://other.example/elsewhere"));
    // httplib's client does not follow redirects unless told to, so the 3xx reply itself comes
    // back and the address in Location is never contacted.
    auto result = send(service(), {"https", kAPI, "POST", "/moved", "{}"});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, status);
    EXPECT_EQ(result->get_header_value("Location"), "http://other.example/elsewhere");
  }
}

// Runs both faults over both schemes. A body that ends early counts as a failed request in
// httplib, not as a short success, so both faults give a result that tests false.
TEST_F(StandInServiceTest, FaultsReachTheClientAsErrors) {
  struct Case {
    std::string scheme;
    ScriptedReply::Fault fault;
  };
  const Case cases[] = {
      {"https", ScriptedReply::Fault::DropConnection},
      {"http", ScriptedReply::Fault::DropConnection},
      {"https", ScriptedReply::Fault::CutShortBody},
      {"http", ScriptedReply::Fault::CutShortBody},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme + (c.fault == ScriptedReply::Fault::DropConnection ? " drop" : " cut"));
    service().clearScripts();
    // The fault is tied to its own path, so the follow-up request to the categories is answered
    // normally while the script is still registered.
    service().script("GET", kAPI, "/faulty", {.body = R"({"offers":[]})", .fault = c.fault});
    auto result = send(service(), {c.scheme, kAPI, "GET", "/faulty", ""});
    EXPECT_FALSE(result);
    // The service keeps serving after a fault.
    auto next = send(service(), {"https", kAPI, "GET", kCategories, ""});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
  }
}

TEST_F(StandInServiceTest, RequestsAreRecordedAsSent) {
  // Sends a port in Host and percent escapes in both path and query, to show which parts are
  // recorded raw. The host loses ":443", path and query keep their escapes, and only params is
  // decoded.
  send(service(), {"https", kAPI + ":443", "POST", "/media/credit/a%20b?x=1&note=two%20words", "{\"k\":1}"},
       {{"User-Agent", "Host App Tavrin-SDK (iOS/iPhone)"}});
  // A request that ends in 404 is recorded too. Its query is a bare "q" with no equals sign.
  send(service(), {"http", kAPI, "GET", "/no/such/thing?q", ""});

  // A copy of the list, so the references taken below stay valid when clearRequests() empties the
  // service's own record.
  const auto all = service().requests();
  ASSERT_EQ(all.size(), 2u);
  const RecordedRequest& post = all[0];
  EXPECT_EQ(post.host, kAPI);
  EXPECT_EQ(post.scheme, "https");
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.path, "/media/credit/a%20b");
  EXPECT_EQ(post.query, "x=1&note=two%20words");
  // A multimap is ordered by key, so "note" comes before "x" whatever the order in the query.
  EXPECT_EQ(post.params, (std::multimap<std::string, std::string>{{"note", "two words"}, {"x", "1"}}));
  // Header lookup ignores case: the client sent "User-Agent".
  EXPECT_EQ(post.header("user-agent"), "Host App Tavrin-SDK (iOS/iPhone)");
  EXPECT_EQ(post.header("Content-Type"), "application/json");
  // The client never sent this header, so the record must not contain it.
  EXPECT_FALSE(post.header("REMOTE_ADDR"));
  EXPECT_EQ(post.body, "{\"k\":1}");

  const RecordedRequest& missing = all[1];
  EXPECT_EQ(missing.scheme, "http");
  EXPECT_EQ(missing.path, "/no/such/thing");
  EXPECT_EQ(missing.query, "q");

  // Takes the path as recorded, still escaped and without its query.
  EXPECT_EQ(service().requestsTo("/media/credit/a%20b").size(), 1u);
  service().clearRequests();
  EXPECT_TRUE(service().requests().empty());
}

// Uses a second service beside the suite's own to show that ports, routes and recorded requests
// are separate for each instance.
TEST_F(StandInServiceTest, TwoServicesRunAtOnceOnTheirOwnPorts) {
  StandInService other;
  other.start();
  EXPECT_NE(other.httpsPort(), service().httpsPort());
  EXPECT_NE(other.httpPort(), service().httpPort());
  EXPECT_NE(other.httpsPort(), other.httpPort());
  const auto routes = other.routes();
  ASSERT_EQ(routes.size(), 3u);
  // The order of the routes is part of what is checked: the first maps the API host on 443 to this
  // instance's HTTPS port on loopback.
  EXPECT_EQ(routes[0].first, kAPI + ":443");
  EXPECT_EQ(routes[0].second, "127.0.0.1:" + std::to_string(other.httpsPort()));

  auto result = send(other, {"https", kAPI, "GET", kCategories, ""});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(other.requests().size(), 1u);
  EXPECT_TRUE(service().requests().empty());

  // Saved before stop(), because the port reads 0 afterwards.
  const int port = other.httpsPort();
  other.stop();
  EXPECT_EQ(other.httpsPort(), 0);
  httplib::SSLClient stopped("127.0.0.1", port);
  // With verification off, a certificate problem cannot be the cause of the failure expected
  // below, which leaves the closed port.
  stopped.enable_server_certificate_verification(false);
  EXPECT_FALSE(stopped.Get("/adwall/categories.json"));
}

}  // namespace
}  // namespace tavrin::service
