/*
 * Splits an absolute address into its parts with libcurl's URL parser and percent-encodes single
 * components. URL::parse first rejects characters libcurl might tolerate, lets libcurl take the
 * text apart, then applies stricter rules about the slashes and the host. The caller gets either a
 * complete URL or none, and the original text is kept beside the extracted parts.
 */
#include "kit/foundation/URL.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace kit {
namespace {

struct CurlUrlFree {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
// Strings returned by libcurl must go back through curl_free, not free or delete.
struct CurlStringFree {
  void operator()(char* text) const { curl_free(text); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;
using CurlString = std::unique_ptr<char, CurlStringFree>;

// Limited to A–Z so that the result does not depend on the process locale.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerASCII(std::string text) {
  for (char& c : text) c = asciiLower(c);
  return text;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters that RFC 3986 does not allow anywhere in an address; the caller
// escapes them before. A "%" must start an escape.
bool hasForbiddenCharacters(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Refuses control characters, the blank, DEL and every non-ASCII byte; the cast matters
    // because a plain char may be negative.
    if (byte <= 0x20 || byte >= 0x7f) return true;
    switch (text[i]) {
      case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
        return true;
      case '%':
        // Both hex digits must exist: "%41" at the end of the text passes, "%4" does not. The
        // length test comes first so the digits are never read past the end.
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
          return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// "scheme://" at the start: curl would also take one or three slashes, which
// are not an authority.
bool hasSchemeAndAuthorityMarker(const std::string& text, bool needsHost) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (text.compare(colon, 3, "://") != 0) return false;
  if (needsHost && text.size() > colon + 3 && text[colon + 3] == '/') return false;
  return true;
}

// None when libcurl reports an error, which includes a part that is absent. The returned string is
// owned before it is copied, so it is freed even if the copy throws.
std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(handle, which, &raw, flags) != CURLUE_OK || raw == nullptr) return std::nullopt;
  CurlString owned(raw);
  return std::string(owned.get());
}

}  // namespace

std::optional<URL> URL::parse(const std::string& text) {
  if (text.empty() || hasForbiddenCharacters(text)) return std::nullopt;

  CurlUrl handle(curl_url());
  if (!handle) return std::nullopt;
  // Any scheme is an address; only the loader restricts it to http(s).
  const unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS | CURLU_NO_AUTHORITY;
  // The flags admit unknown schemes and an empty authority and leave dot segments such as
  // "/a/../b" unresolved.
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), flags) != CURLUE_OK) {
    return std::nullopt;
  }

  URL url;
  url.text_ = text;
  url.scheme_ = lowerASCII(part(handle.get(), CURLUPART_SCHEME).value_or(""));
  if (url.scheme_.empty()) return std::nullopt;
  std::string host = lowerASCII(part(handle.get(), CURLUPART_HOST).value_or(""));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    // Drops the brackets, so "[::1]" is stored as "::1"; code that rebuilds an address from host()
    // has to put them back.
    url.host_.assign(host, 1, host.size() - 2);  // an IPv6 literal, as NSURL gives it
  } else {
    url.host_ = std::move(host);
  }
  if (!hasSchemeAndAuthorityMarker(text, url.isHTTP())) return std::nullopt;
  if (url.isHTTP() && url.host_.empty()) return std::nullopt;

  if (auto port = part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT)) {
    url.port_ = std::atoi(port->c_str());
  }
  url.path_ = part(handle.get(), CURLUPART_PATH).value_or("/");
  if (url.path_.empty()) url.path_ = "/";
  // An absent query and an empty one both end up as "".
  url.query_ = part(handle.get(), CURLUPART_QUERY).value_or("");
  return url;
}

// Meant for raw text: a "%" is itself encoded, so applying this twice turns a blank into "%2520".
std::string percentEncodeComponent(const std::string& text) {
  if (text == ".") return "%2E";
  if (text == "..") return "%2E%2E";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Room for the worst case, in which each byte becomes three characters.
  out.reserve(text.size() * 3);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // Indexes with the unsigned byte, because shifting a negative char would give a negative
      // index. "é", the bytes C3 A9, becomes "%C3%A9".
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0f];
    }
  }
  return out;
}

}  // namespace kit
