#pragma once
// The stand-in for the maker's web service: a real HTTPS server (service
// host and video host, told apart by the Host header) and a real HTTP server
// (the publisher details only), on ephemeral loopback ports, answering from
// the data set in service/data/. Tests script any route and read back every
// request received. A request to a host or scheme that does not serve its
// path is answered 404 (or refused, for a host the service does not know).
//
// Threading: every member is thread-safe; handlers run on the servers'
// worker threads.
//
//   tavrin::service::StandInService service;
//   service.start();                       // throws std::runtime_error on failure
//   for (auto& [from, to] : service.routes()) kit::URLLoader::addRoute(from, to);
//   service.script("GET", kServiceHost, "/adwall/categories.json", {.status = 500});
//   ... service.requests() ...
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::service {

inline constexpr const char* kServiceHost = "api.tavrinmedia.com";
inline constexpr const char* kVideoHost = "video.tavrinmedia.com";

struct RecordedRequest {
  std::string host;    // from the Host header, without the port
  std::string scheme;  // "http" or "https"
  std::string method;
  std::string path;    // as sent, still percent-encoded
  std::string query;   // as sent, without "?", still percent-encoded
  std::multimap<std::string, std::string> params;   // decoded query pairs
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::optional<std::string> header(const std::string& name) const;  // case-insensitive
};

// Holds the replies of the scripts that carry it until the test opens it,
// so a test orders replies by events, not by delays. Once open it stays
// open; a service that stops drops the requests still held.
//
//   auto gate = std::make_shared<ReplyGate>();
//   service.script("GET", "", path, {.status = 404, .gate = gate});
//   ... the request is received and held ...
//   gate->open();
class ReplyGate {
 public:
  void open();
  bool isOpen() const;

 private:
  friend class StandInService;
  // True once opened; false when the service stops first.
  bool waitOpen();
  void abandon();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  bool abandoned_ = false;
};

struct ScriptedReply {
  // Trickle: the body goes out `trickleBytes` at a time, one piece every
  // `trickleIntervalSeconds`, after a header that declares its whole length.
  enum class Fault { None, DropConnection, CutShortBody, Trickle };
  // Every member has an initializer so that designated initializers such
  // as {.status = 500} compile cleanly under -Wextra.
  int status = 200;
  std::string body{};
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers{};
  double delaySeconds = 0;
  Fault fault = Fault::None;
  size_t trickleBytes = 2;
  double trickleIntervalSeconds = 1;

  // A redirect: `status` (301, 302, 303, 307, 308) pointing at `location`,
  // which may name another host or scheme.
  static ScriptedReply redirect(int status, std::string location) {
    return {.status = status, .body = {}, .contentType = "text/plain", .headers = {{"Location", std::move(location)}}};
  }
  // A fixed reply whose body is compressed once, here, and sent as it is
  // ("Content-Encoding: gzip"), so that a benchmark measures the client apart
  // from the service's own page building and compression. A body whose
  // headers name a Content-Encoding is never compressed again.
  static ScriptedReply gzipped(const std::string& body, std::string contentType = "application/json");
  std::shared_ptr<ReplyGate> gate{};  // held until it opens, before the delay
};

class StandInService {
 public:
  StandInService();  // loads the default data set
  // Loads the data set of another folder (same files as service/data/).
  // Throws std::runtime_error when a file is missing or not valid JSON.
  explicit StandInService(const std::string& dataDir);
  ~StandInService(); // stops
  StandInService(const StandInService&) = delete;
  StandInService& operator=(const StandInService&) = delete;

  void start();
  void stop();

  int httpsPort() const;
  int httpPort() const;
  // host:port → 127.0.0.1:port for the service host (443 and 80) and the
  // video host (443), for kit::URLLoader::addRoute.
  std::vector<std::pair<std::string, std::string>> routes() const;
  // The test certificate authority that signed the server's certificate.
  static std::string caFile();
  // A self-signed certificate that nothing trusts, and its key.
  static std::string untrustedCertFile();
  static std::string untrustedKeyFile();

  // Scripts a reply for method + host + path (exact path, without query;
  // matched against the path as sent and as decoded; an empty host matches
  // every host). Applies to both servers. A scripted route wins over the
  // data set until clearScripts(); several scripts for one route are used in
  // the order they were added, each until its count runs out.
  // `times` < 0: every request; else only the next `times` requests.
  void script(const std::string& method, const std::string& host, const std::string& path,
              ScriptedReply reply, int times = -1);
  void clearScripts();

  std::vector<RecordedRequest> requests() const;
  // The requests whose path equals `path`.
  std::vector<RecordedRequest> requestsTo(const std::string& path) const;
  void clearRequests();

  // Forgets the survey profiles made and restarts the ticket ids.
  void resetState();

  static std::string defaultDataDir();

  // The addresses of media files that the data set hands out
  // ("https://api.tavrinmedia.com/media/NAME").
  static std::string mediaURL(const std::string& name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavrin::service
