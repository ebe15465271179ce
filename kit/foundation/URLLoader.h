#pragma once
// HTTP and HTTPS transfers with libcurl, standing in for NSURLConnection.
//
// One multi handle on one network thread carries every asynchronous
// transfer (connection and TLS session reuse). A completion runs on the
// TaskQueue that the caller named, exactly once. A synchronous send blocks
// only its calling thread (never call it on the main thread).
//
// Rules: only http and https, also on redirects; TLS always verified,
// trusting the system's authorities plus the file in the setting
// KIT_CA_FILE; routes in KIT_NET_ROUTES ("host:port=address:port,…") send a
// real host name to another address, as a hosts file would; the body is
// capped (a larger one is a transport error); gzip is decoded; no cookies,
// no cache. The path is sent exactly as given, so the caller's encoding
// decides it.
//
// Redirects: a GET or HEAD follows them (at most 10), but a request that
// began on HTTPS never goes on over HTTP. Any other method (a POST, or
// anything that may carry a body) is never sent on: a redirect answering it
// is the error RedirectRefused, so neither its body reaches another host nor
// does a POST turned GET pass for a POST received.
//
// Time: the platform's 60 s time-out is an idle time-out, not a total one.
// On top of it a transfer that moves fewer than KIT_NET_MIN_BYTES_PER_SECOND
// bytes a second (default 1024), averaged over KIT_NET_MIN_SPEED_SECONDS
// (default 60), is cut, so a trickle cannot hold a request for ever; and a
// request may set an overall deadline. Each ends in TimedOut.
//
// A request that is not a GET or HEAD goes out on a fresh connection: libcurl
// would send it again, unasked, when a reused connection turns out dead, and
// the server may have acted on the first one.
//
// A reply is received when there is a response and no transport error; an
// HTTP error status is a reply, not a transport error; a body cut short is a
// transport error.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/TaskQueue.h"
#include "kit/KitExport.h"

namespace kit {

template <typename T>
class NoDestructor;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct KIT_EXPORT URLRequest {
  std::string url;  // absolute text; unusable text fails with BadURL
  std::string method = "GET";
  HeaderList headers;
  std::optional<std::string> body;
  double timeoutSeconds = 60.0;  // idle: nothing received for this long
  double deadlineSeconds = 0;    // the whole transfer, redirects included; 0: none

  // setValue:forHTTPHeaderField: replaces every value of the field;
  // addValue:forHTTPHeaderField: adds one more (joined by ", ").
  void setValue(const std::string& value, const std::string& field);
  void addValue(const std::string& value, const std::string& field);
  std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
};

struct KIT_EXPORT URLResponse {
  long statusCode = 0;
  std::string url;  // the final address, after redirects
  HeaderList headers;
  std::optional<std::string> header(const std::string& field) const;  // case-insensitive
};

struct KIT_EXPORT URLError {
  enum class Code {
    BadURL,            // no usable address
    UnsupportedScheme, // not http or https, also on a redirect
    CannotConnect,     // refused, unreachable, name not resolved
    TimedOut,
    SecureConnection,  // TLS handshake or certificate verification failed
    NetworkLost,       // connection dropped, body cut short
    TooLarge,          // body above the cap
    TooManyRedirects,
    RedirectRefused,   // HTTPS to HTTP, or a redirect answering a request that is no GET or HEAD
    Cancelled,
    Other,
  };
  Code code = Code::Other;
  std::string message;
};

struct KIT_EXPORT URLResult {
  std::optional<URLResponse> response;
  std::string body;
  std::optional<URLError> error;
  bool received() const { return response.has_value() && !error.has_value(); }
};

class KIT_EXPORT URLLoader {
 public:
  using Completion = std::function<void(URLResult)>;

  static URLLoader& shared();

  // Returns at once; the completion runs once on `queue`. The queue must
  // outlive the transfer.
  void send(URLRequest request, TaskQueue& queue, Completion completion);
  URLResult sendSynchronous(URLRequest request);

  static constexpr size_t kMaxBodyBytes = 64u * 1024u * 1024u;
  static constexpr long kMaxRedirects = 10;
  // The speed floor's defaults (settings KIT_NET_MIN_BYTES_PER_SECOND and
  // KIT_NET_MIN_SPEED_SECONDS).
  static constexpr double kMinBytesPerSecond = 1024;
  static constexpr double kMinSpeedSeconds = 60;

  // Routes and trust, read from settings on each transfer so tests and the
  // sample host can change them while running.
  static void addRoute(const std::string& hostPort, const std::string& addressPort);
  static void clearRoutes();

  // Number of transfers in flight (tests and benchmarks).
  size_t activeTransfers() const;
  // New connections made so far (the rest reused a kept-alive one).
  size_t connectionsOpened() const;

  static constexpr long kMaxConnectionsPerHost = 6;

 private:
  template <typename T>
  friend class NoDestructor;
  URLLoader();
  ~URLLoader();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kit
