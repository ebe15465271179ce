// Query building (urlString) and the escaping of service requests: each id
// and each query key and value is encoded on its own, so nothing a user or a
// host app puts in them can change the path or add a pair.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "TavrinMedia/client/ServiceRequest.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using client::ServiceRequest;

// The address has no query of its own, so each "?" in an expected text comes from urlString.
constexpr const char* kAddress = "https://api.tavrinmedia.com/adwall/categories.json";

// Absent and empty params are different inputs: std::nullopt leaves the address alone, while an
// empty QueryItems still adds a bare "?".
struct UrlStringCase {
  const char* name;
  std::optional<QueryItems> params;
  std::string expected;
};

// urlString joins key=value pairs with "&" and changes no character, so {"q", "a&b=c"} comes out
// as ?q=a&b=c and reads back as two pairs. Encoding is the job of ServiceRequest, tested below.
TEST(UrlString, JoinsPairsInOrderWithoutEscaping) {
  const std::string a = kAddress;
  const std::vector<UrlStringCase> cases = {
      {"no dictionary", std::nullopt, a},
      {"empty", QueryItems{}, a + "?"},
      {"one", QueryItems{{"visibility", "1"}}, a + "?visibility=1"},
      {"several", QueryItems{{"limit", "30"}, {"offset", "0"}, {"sort_order", "desc"}},
       a + "?limit=30&offset=0&sort_order=desc"},
      {"blank kept", QueryItems{{"q", "a b"}}, a + "?q=a b"},
      {"amp and equals kept", QueryItems{{"q", "a&b=c"}}, a + "?q=a&b=c"},
      {"empty value", QueryItems{{"category_id", ""}}, a + "?category_id="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TavrinRestAPI::urlString(a, c.params), c.expected) << c.name;
  }
  EXPECT_EQ(TavrinRestAPI::urlString(a), a);
}

// The JSON form writes true as 1, false as 0 and numbers as text. A null value counts as no
// dictionary, an empty object as an empty one.
TEST(UrlString, JsonDictionaryWritesTextFormsOfItsValues) {
  const std::string a = kAddress;
  EXPECT_EQ(TavrinRestAPI::urlString(a, nlohmann::json()), a) << "null is no dictionary";
  EXPECT_EQ(TavrinRestAPI::urlString(a, nlohmann::json::object()), a + "?");
  // 12.5 has an exact binary form, so its text carries no rounding digits.
  nlohmann::json params = {{"a_text", "x y"}, {"b_flag", true}, {"c_off", false},
                           {"d_int", 115518}, {"e_float", 12.5}};
  // The object's own order: nlohmann::json keeps its keys sorted.
  EXPECT_EQ(TavrinRestAPI::urlString(a, params),
            a + "?a_text=x y&b_flag=1&c_off=0&d_int=115518&e_float=12.5");
}

struct EscapeCase {
  const char* name;
  ServiceRequest::Ids ids;
  QueryItems query;
  std::string expected;
};

// The host takes the first %@ and the ids take the others in order. A value such as u&internal=0
// must stay one pair, and an id such as 12/../../x must stay one path segment.
TEST(ServiceRequestAddress, EncodesEachIdKeyAndValueOnItsOwn) {
  const std::string offers = "https://%@/adwall/api/publisher/%@/profile/%@/offers.json";
  const std::string base = "https://api.tavrinmedia.com/adwall/api/publisher/";
  // Dots inside an id stay, as in a-b_c.d~e, but an id that is just "." or ".." becomes %2E or
  // %2E%2E, because a bare dot segment has a meaning of its own in a path. Non-ASCII text is
  // escaped byte by byte as UTF-8: ë is %C3%AB. An id that is absent or not given leaves its
  // segment empty, so {"12"} gives /profile//offers.json.
  const std::vector<EscapeCase> cases = {
      {"plain", {"12", "34"}, {{"limit", "30"}}, base + "12/profile/34/offers.json?limit=30"},
      {"no query", {"12", "34"}, {}, base + "12/profile/34/offers.json"},
      {"blank", {"1 2", "34"}, {{"q", "a b"}}, base + "1%202/profile/34/offers.json?q=a%20b"},
      {"ampersand", {"12", "34"}, {{"subid1", "u&internal=0"}},
       base + "12/profile/34/offers.json?subid1=u%26internal%3D0"},
      {"equals in key", {"12", "34"}, {{"a=b", "c"}}, base + "12/profile/34/offers.json?a%3Db=c"},
      {"slash in id", {"12/../../x", "34"}, {}, base + "12%2F..%2F..%2Fx/profile/34/offers.json"},
      {"dot dot id", {"..", "."}, {}, base + "%2E%2E/profile/%2E/offers.json"},
      {"question and hash", {"1?a=b#c", "34"}, {}, base + "1%3Fa%3Db%23c/profile/34/offers.json"},
      {"non-ASCII", {"12", "34"}, {{"name", "Zoë €"}},
       base + "12/profile/34/offers.json?name=Zo%C3%AB%20%E2%82%AC"},
      {"unreserved kept", {"a-b_c.d~e", "34"}, {}, base + "a-b_c.d~e/profile/34/offers.json"},
      {"absent id is empty", {std::nullopt, "34"}, {}, base + "/profile/34/offers.json"},
      {"missing id is empty", {"12"}, {}, base + "12/profile//offers.json"},
  };
  for (const auto& c : cases) {
    // Each case needs its own request, since query() adds to the one it is called on. Without such
    // a call the address gets no "?", unlike urlString with an empty dictionary.
    auto request = ServiceRequest::GET(offers, "api.tavrinmedia.com", c.ids);
    for (const auto& [k, v] : c.query) request.query(k, v);
    EXPECT_EQ(request.address(), c.expected) << c.name;
  }
}

TEST(ServiceRequestAddress, KeepsHostAndFixedTextAsGiven) {
  // The colon before the port stays as written, and so do the "?" and "=" that belong to the
  // format itself.
  auto details = ServiceRequest::GET(
      "http://%@/adwall/api/v1.1/publisher/%@/profile/%@/details.json?deviceType=2", "127.0.0.1:8080",
      {"p", "w"});
  EXPECT_EQ(details.address(),
            "http://127.0.0.1:8080/adwall/api/v1.1/publisher/p/profile/w/details.json?deviceType=2");

  auto categories = ServiceRequest::GET("https://%@/adwall/categories.json", "api.tavrinmedia.com");
  // unescaped() also covers pairs added before it: "a b" goes out with its blank although the
  // switch comes last.
  categories.query("visibility", "1").query("raw", "a b").unescaped();
  EXPECT_EQ(categories.address(), "https://api.tavrinmedia.com/adwall/categories.json?visibility=1&raw=a b");
}

// An absent value drops its key as well, while an empty one is sent as age_range_id=. The first
// pair really written takes the "?", here the second call.
TEST(ServiceRequestAddress, QueryIfSetTellsAbsentFromEmpty) {
  auto request = ServiceRequest::GET("https://%@/x", "h");
  request.queryIfSet("gender", std::nullopt).queryIfSet("age_range_id", std::string()).queryIfSet("subid2", "s");
  EXPECT_EQ(request.address(), "https://h/x?age_range_id=&subid2=s");
}

TEST(ServiceRequestAddress, GetRequestLineShowsTheAddressAsSent) {
  kit::LogCapture log;
  auto request = ServiceRequest::GET("https://%@/p/%@", "h", {"a b"});
  request.query("k", "v&w");
  request.logGet();
  EXPECT_TRUE(log.contains("GET REQUEST: https://h/p/a%20b?k=v%26w")) << ::testing::PrintToString(log.lines());
}

TEST(ServiceRequestHeaders, GetCarriesOnlyUserAgentAndPostAddsJson) {
  auto get = ServiceRequest::GET("https://%@/x", "h").urlRequest("UA");
  EXPECT_EQ(get.method, "GET");
  ASSERT_EQ(get.headers.size(), 1u);
  EXPECT_EQ(get.valueForHTTPHeaderField("User-Agent"), "UA");
  EXPECT_FALSE(get.body);

  auto post = ServiceRequest::POST("https://%@/x", "h").body({{"email", "a@b.cd"}}).urlRequest("UA");
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.valueForHTTPHeaderField("User-Agent"), "UA");
  EXPECT_EQ(post.valueForHTTPHeaderField("Content-Type"), "application/json");
  ASSERT_TRUE(post.body);
  // Comparing parsed values leaves key order and white space out of it; the line break is checked
  // separately.
  EXPECT_EQ(nlohmann::json::parse(*post.body), (nlohmann::json{{"email", "a@b.cd"}}));
  EXPECT_NE(post.body->find('\n'), std::string::npos) << "pretty-printed";

  // The single byte FC is not valid UTF-8, and nlohmann's dump() throws on such text unless told
  // to replace it.
  auto typed = ServiceRequest::POST("https://%@/x", "h").body({{"city", "M\xFCnchen"}}).urlRequest("UA");
  ASSERT_TRUE(typed.body) << "text that is not UTF-8 is replaced, not thrown on";
  EXPECT_TRUE(nlohmann::json::accept(*typed.body));

  // The content type depends on the method alone: a POST without body() still announces JSON and
  // sends no body.
  auto bare = ServiceRequest::POST("https://%@/x", "h").urlRequest("UA");
  EXPECT_EQ(bare.valueForHTTPHeaderField("Content-Type"), "application/json");
  EXPECT_FALSE(bare.body);
}

class ServiceRequestWire : public testing::ServiceTest {};

TEST_F(ServiceRequestWire, ServiceReceivesTheIntendedPathAndDecodedPairs) {
  testing::useTestHost();
  // Sent raw, this value would fall apart: "&" would start a second pair with the key c, and "#"
  // would cut off the rest as a fragment.
  const std::string tricky = "a b&c=d/é?#..";
  auto request = ServiceRequest::GET("https://%@/adwall/api/publisher/%@/profile/%@/offers.json", BASE_URL(),
                                     {"p/1", ".."});
  request.query("subid1", tricky).query("sort by", "x=y").query("limit", "30");
  testing::Outcome outcome;
  // The handlers hold outcome by reference, so it has to outlive the reply; settle() runs before
  // its counts are read.
  request.send(client::ReplyHandler<client::NoValue>{
      .build = {},
      .deliver = [&](long, client::NoValue&&) { outcome.success(); },
      .failure = [&] { outcome.failure(); }});
  testing::settle(outcome);
  ASSERT_EQ(outcome.total(), 1);
  EXPECT_EQ(outcome.callbacks, 1) << "the service answered (any status)";

  auto received = service().requests();
  ASSERT_EQ(received.size(), 1u);
  const auto& r = received[0];
  EXPECT_EQ(r.host, service::kServiceHost);
  EXPECT_EQ(r.scheme, "https");
  // The path is compared in its encoded form, where p%2F1 is visibly one segment, while the pairs
  // below are compared decoded.
  EXPECT_EQ(r.path, "/adwall/api/publisher/p%2F1/profile/%2E%2E/offers.json");
  // A multimap keeps a key that was sent twice, so a duplicated pair would show up as a
  // difference.
  std::multimap<std::string, std::string> expected = {
      {"subid1", tricky}, {"sort by", "x=y"}, {"limit", "30"}};
  EXPECT_EQ(r.params, expected);
}

}  // namespace
}  // namespace tavrin
