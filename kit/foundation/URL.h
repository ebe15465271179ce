#pragma once
// An absolute address, standing in for NSURL. URL::parse() gives none for
// text that is not a usable address (no scheme, no host for http(s),
// characters that may not stand in an address such as a blank or a quote).
// Nothing is escaped or unescaped: the text is kept as given.
//
// Threading: a value type; safe to copy between threads.
#include <optional>
#include <string>

#include "kit/KitExport.h"

namespace kit {

class KIT_EXPORT URL {
 public:
  static std::optional<URL> parse(const std::string& text);

  const std::string& absoluteString() const { return text_; }
  const std::string& scheme() const { return scheme_; }  // lower case
  const std::string& host() const { return host_; }      // lower case
  int port() const { return port_; }                     // the scheme's default when none given
  const std::string& path() const { return path_; }      // "/" when empty, still escaped
  const std::string& query() const { return query_; }    // without "?", still escaped
  bool isHTTP() const { return scheme_ == "http" || scheme_ == "https"; }

  bool operator==(const URL& other) const { return text_ == other.text_; }

 private:
  std::string text_, scheme_, host_, path_, query_;
  int port_ = 0;
};

// RFC 3986 percent-encoding of one component (UTF-8 bytes; the unreserved
// characters A–Z a–z 0–9 - . _ ~ kept; a blank as %20). A component that is
// exactly "." or ".." has its points encoded too, so it cannot become a dot
// segment.
KIT_EXPORT std::string percentEncodeComponent(const std::string& text);

}  // namespace kit
