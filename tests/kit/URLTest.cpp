#include "kit/foundation/URL.h"

#include <gtest/gtest.h>

namespace {

struct ValidCase {
  const char* text;
  const char* scheme;
  const char* host;
  int port;
  const char* path;
  const char* query;
};

TEST(URLTest, ParsesUsableAddressesIntoComponents) {
  const ValidCase cases[] = {
      {"http://example.com", "http", "example.com", 80, "/", ""},
      {"https://api.tavrinmedia.com/adwall/categories.json", "https", "api.tavrinmedia.com", 443,
       "/adwall/categories.json", ""},
      {"HTTPS://API.TavrinMedia.COM:8443/a/b%20c?x=1&y=%2F#top", "https", "api.tavrinmedia.com", 8443,
       "/a/b%20c", "x=1&y=%2F"},
      {"http://127.0.0.1:8080/", "http", "127.0.0.1", 8080, "/", ""},
      {"http://[::1]:9000/v?q", "http", "::1", 9000, "/v", "q"},
      {"http://user:secret@example.com/p", "http", "example.com", 80, "/p", ""},
      // Dot segments and escapes stay as given: the caller's encoding decides the path.
      {"https://example.com/a/../b/%2E%2E/c", "https", "example.com", 443, "/a/../b/%2E%2E/c", ""},
      {"https://example.com/p?a='x'&b=(1)", "https", "example.com", 443, "/p", "a='x'&b=(1)"},
      {"file:///etc/hosts", "file", "", 0, "/etc/hosts", ""},
      {"itms-apps://itunes.apple.com/app/id123", "itms-apps", "itunes.apple.com", 0, "/app/id123", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = kit::URL::parse(c.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->port(), c.port);
    EXPECT_EQ(url->path(), c.path);
    EXPECT_EQ(url->query(), c.query);
  }
}

TEST(URLTest, RejectsTextThatIsNoUsableAddress) {
  const char* cases[] = {
      "",
      "example.com",
      "example.com/path",
      "/relative/path",
      "relative/path?x=1",
      "//example.com/path",
      "localhost:8080",
      "http://",
      "http:///path",
      "http:/example.com/path",
      "https://:443/",
      "http://exa mple.com/",
      "http://example.com/a b",
      " http://example.com/",
      "http://example.com/\t",
      "http://example.com/\r\nX: y",
      "http://example.com/\"quoted\"",
      "http://example.com/<tag>",
      "http://example.com/a\\b",
      "http://example.com/a|b",
      "http://example.com/{x}",
      "http://example.com/caf\xC3\xA9",
      "http://\xC3\xA9xample.com/",
      "http://example.com/%zz",
      "http://example.com/100%",
      "http://example.com:99999/",
      "http://example.com:port/",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(kit::URL::parse(text).has_value()) << '"' << text << '"';
  }
}

TEST(URLTest, EqualityIsTheTextAsGiven) {
  EXPECT_EQ(*kit::URL::parse("http://example.com/a"), *kit::URL::parse("http://example.com/a"));
  EXPECT_FALSE(*kit::URL::parse("http://example.com/a") == *kit::URL::parse("http://EXAMPLE.com/a"));
}

TEST(URLTest, IsHTTPOnlyForHTTPAndHTTPS) {
  EXPECT_TRUE(kit::URL::parse("http://a.b/")->isHTTP());
  EXPECT_TRUE(kit::URL::parse("HTTPS://a.b/")->isHTTP());
  EXPECT_FALSE(kit::URL::parse("ftp://a.b/")->isHTTP());
  EXPECT_FALSE(kit::URL::parse("file:///tmp/x")->isHTTP());
}

TEST(URLTest, PercentEncodesOneComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"a+b", "a%2Bb"},
      {"a&b=c", "a%26b%3Dc"},
      {"a/b?c#d", "a%2Fb%3Fc%23d"},
      {"100%", "100%25"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {"\xE2\x82\xAC 5", "%E2%82%AC%205"},
      {"\"<>\\", "%22%3C%3E%5C"},
      {"\n\t", "%0A%09"},
      // Whole dot segments cannot survive as such; dots inside a component can.
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"...", "..."},
      {"a.b", "a.b"},
      {"../x", "..%2Fx"},
  };
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(kit::percentEncodeComponent(text), encoded) << '"' << text << '"';
  }
}

}  // namespace
