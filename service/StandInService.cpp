/*
 * Runs a TLS server and a plain HTTP server on loopback ports and sends the requests of both
 * through one handler. The handler records the request, looks for a scripted reply, and only then
 * searches the route table, whose entries answer from the data set. Starting binds and launches
 * the two servers in turn. Stopping first wakes the workers that wait at a gate or in a delay,
 * because the join that follows would otherwise wait for them. Three locks split the state: one
 * for start and stop, one for scripts and recorded requests, one for the stop flag and the held
 * gates.
 */
#include "service/StandInService.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "service/DataSet.h"

#ifndef TAVRIN_SERVICE_DATA_DIR
#error "TAVRIN_SERVICE_DATA_DIR must name the data set folder"
#endif
#ifndef TAVRIN_SERVICE_CERT_DIR
#error "TAVRIN_SERVICE_CERT_DIR must name the test certificate folder"
#endif

namespace tavrin::service {
namespace {

// Each keep-alive connection holds a worker; tests and benchmarks keep many open.
constexpr size_t kWorkers = 32;
// Counted by launch() for each server separately, so start() can take nearly twice this long
// before it fails.
constexpr auto kStartDeadline = std::chrono::seconds(5);

std::string lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for a negative char, which a
  // byte above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "Host: api.tavrinmedia.com:8443" → "api.tavrinmedia.com"; "[::1]:80" → "::1".
std::string hostWithoutPort(const std::string& value) {
  if (!value.empty() && value.front() == '[') {
    // For "[::1]:80" the bracket closes at index 4, so three characters from index 1 are kept.
    // Without a closing bracket the rest of the text is taken.
    const auto close = value.find(']');
    return lower(value.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  }
  // Only a lone colon is read as the start of a port. Two or more mean a bare IPv6 address, which
  // is kept whole.
  const auto colon = value.find(':');
  if (colon != std::string::npos && value.find(':', colon + 1) == std::string::npos) {
    return lower(value.substr(0, colon));
  }
  return lower(value);
}

bool isInternalHeader(const std::string& name) {
  // httplib adds these to every request it parses; no client sent them.
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

// Returns the port in host byte order, or -1 for another address family such as a Unix socket, so
// that such a descriptor matches no connection.
int portOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// The plain server does not hand its socket to handlers: find it among the
// process's descriptors by the connection's two ports.
int findPlainSocket(int localPort, int remotePort) {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int found = -1;
  while (dirent* item = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(item->d_name, &end, 10);
    // Skips "." and "..", which are not numbers, and the descriptor that opendir() itself holds.
    if (end == item->d_name || *end != '\0' || fd == dirfd(dir)) continue;
    sockaddr_storage local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    // Files and pipes fail both calls, and a listening socket has no peer, so only connected
    // sockets get past this test.
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
      continue;
    }
    // Connections accepted by one server share the local port, so the remote port is what tells
    // them apart. A client in this same process owns a descriptor with the two ports swapped, and
    // the order of the comparison leaves that one out.
    if (portOf(local) == localPort && portOf(peer) == remotePort) {
      found = static_cast<int>(fd);
      break;
    }
  }
  closedir(dir);
  return found;
}

void dropConnection(const httplib::Request& req) {
  // A TLS request carries its SSL object, which knows the descriptor; a plain one has to be
  // searched for. Either way -1 means not found, and the connection is then left alone.
  int fd = req.ssl != nullptr ? SSL_get_fd(req.ssl) : findPlainSocket(req.local_port, req.remote_port);
  // httplib still writes its response and closes the descriptor itself; the
  // shut-down socket makes that write fail, so the client reads nothing.
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

// Copies a Reply into httplib's response, for scripted and data set answers alike. The body takes
// one of three ways: none for a 204, whole for plain content, or through a provider when a header
// says it is already encoded.
void deliver(const Reply& reply, httplib::Response& res) {
  res.status = reply.status;
  bool encoded = false;
  for (const auto& [name, value] : reply.headers) {
    res.set_header(name, value);
    encoded = encoded || lower(name) == "content-encoding";
  }
  // A 204 carries no body, even when a script gives one: a client would
  // leave those bytes on the kept-alive connection and misread the next reply.
  if (reply.status == 204) return;
  if (!encoded || reply.body.empty()) {
    res.set_content(reply.body, reply.contentType);
    return;
  }
  // Already encoded: httplib compresses a body it is given whole, but sends
  // a provider's bytes as they are.
  auto body = std::make_shared<const std::string>(reply.body);
  // httplib calls the provider after the handler has returned, when `reply` may be gone. The
  // shared pointer captured by the lambda keeps the bytes alive until then.
  res.set_content_provider(body->size(), reply.contentType,
                           [body](size_t offset, size_t length, httplib::DataSink& sink) {
                             return sink.write(body->data() + offset, std::min(length, body->size() - offset));
                           });
}

// One gzip member of `text`, at the default level.
std::string gzip(const std::string& text) {
  // The braces zero the allocator fields, which zlib reads in deflateInit2 and takes as a request
  // for its default allocator.
  z_stream stream{};
  // 15 window bits + 16: a gzip header and trailer rather than zlib's.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("stand-in service: cannot start gzip");
  }
  // deflateBound() gives the largest size the output can reach, so a single deflate() call with
  // Z_FINISH has room to complete. The string is cut to the real length afterwards.
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  // total_out is read before deflateEnd() releases the stream, and the status is checked after it,
  // so the failure path frees zlib's memory too.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("stand-in service: gzip failed");
  return out;
}

// The slots of a matched path, in order.
using Slots = std::vector<std::string>;

// Splits a path at its slashes, starting behind the leading one: "/a/b" gives "a" and "b", "/a/"
// gives "a" and an empty segment. Route patterns and request paths both go through here, so they
// are cut by the same rule.
std::vector<std::string> segments(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= path.size()) {
    // When no slash is left, find() returns npos, and the minimum turns that into the end of the
    // path.
    const size_t slash = std::min(path.find('/', start), path.size());
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// A path pattern such as "/adwall/api/publisher/*/profile/*/offers.json":
// "*" takes one whole non-empty segment, "*.json" a segment ending in
// ".json" (the slot is the part before it), anything else must be equal.
// (Plain segment matching rather than std::regex, whose instantiation trips
// GCC 12's uninitialized warnings under the sanitizers.)
bool matchPath(const std::vector<std::string>& pattern, const std::string& path, Slots& slots) {
  if (path.empty() || path.front() != '/') return false;
  const auto parts = segments(path);
  // Equal counts mean that a wildcard cannot span a slash, and that a trailing slash, which adds
  // an empty segment, keeps a path from matching a pattern without one.
  if (parts.size() != pattern.size()) return false;
  // A match that fails halfway leaves slots partly filled, so they have a meaning only when the
  // result is true.
  slots.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& want = pattern[i];
    const std::string& got = parts[i];
    if (want == "*") {
      if (got.empty()) return false;
      slots.push_back(got);
    } else if (want.size() > 1 && want.front() == '*') {
      const std::string suffix = want.substr(1);
      // The segment must be longer than the suffix, so ".json" alone is refused rather than giving
      // an empty slot. With "*.json", "u7.json" has 7 characters against 5 and yields "u7".
      if (got.size() <= suffix.size() || got.compare(got.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
      }
      slots.push_back(got.substr(0, got.size() - suffix.size()));
    } else if (want != got) {
      return false;
    }
  }
  return true;
}

// One entry of the table that handle() walks in the order of adding. The pattern is stored already
// split, and `answer` receives the wildcard values from left to right.
struct Route {
  std::string method;
  std::string scheme;
  std::string host;
  std::vector<std::string> pattern;
  std::function<Reply(const httplib::Request&, const Slots&)> answer;
};

// One scripted reply waiting in the queue. An empty host stands for any host, and a negative
// `remaining` for no limit; script() never stores a zero.
struct Script {
  std::string method;
  std::string host;
  std::string path;
  ScriptedReply reply;
  int remaining;
};

}  // namespace

// Compares names without regard to case and returns a copy of the first match in recorded order,
// or nullopt when there is none.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  const std::string wanted = lower(name);
  for (const auto& [key, value] : headers) {
    if (lower(key) == wanted) return value;
  }
  return std::nullopt;
}

struct StandInService::Impl {
  // The data set loads before makeRoutes() runs, because the routes capture a reference to it.
  // Impl sits behind a unique_ptr and is never moved, so that reference stays valid for its whole
  // life.
  explicit Impl(const std::string& dataDir) : data(dataDir) { makeRoutes(); }

  DataSet data;
  std::vector<Route> routes;

  mutable std::mutex mutex;  // scripts, requests
  std::vector<Script> scripts;
  std::vector<RecordedRequest> requests;

  std::mutex lifecycle;  // start and stop
  std::unique_ptr<httplib::SSLServer> https;
  std::unique_ptr<httplib::Server> http;
  std::thread httpsThread;
  std::thread httpThread;
  // Atomic because the port getters read them without the lifecycle lock. They are 0 while the
  // server is not running.
  std::atomic<int> httpsPort{0};
  std::atomic<int> httpPort{0};

  // Wakes delayed replies when the service stops.
  std::mutex stopMutex;
  std::condition_variable stopSignal;
  // Guarded by stopMutex, as is heldAt. shutDown() sets it and clears it again at its end, so the
  // service can be started anew.
  bool stopping = false;
  // An entry stays after its gate has opened, until shutDown() clears the list. The pointers are
  // weak so that the list does not keep a gate alive.
  std::vector<std::weak_ptr<ReplyGate>> heldAt;  // gates that hold a request now

  void makeRoutes();
  void handle(const std::string& scheme, const httplib::Request& req, httplib::Response& res);
  std::optional<ScriptedReply> takeScript(const std::string& method, const std::string& host,
                                          const std::string& rawPath, const std::string& path);
  bool waitOrStop(double seconds);
  bool waitAtGate(const std::shared_ptr<ReplyGate>& gate);
  void configure(httplib::Server& server, const std::string& scheme);
  int launch(httplib::Server& server, std::thread& thread);
  void shutDown();
};

// Slot numbers in the lambdas count wildcards, not path segments. For
// ".../publisher/7/profile/42/details.json" the slots are "7" and "42", so s[1] is the profile.
void StandInService::Impl::makeRoutes() {
  const std::string api = kServiceHost;
  const std::string video = kVideoHost;
  auto add = [this](std::string method, std::string scheme, std::string host,
                    const std::string& pattern,
                    std::function<Reply(const httplib::Request&, const Slots&)> answer) {
    routes.push_back({std::move(method), std::move(scheme), std::move(host), segments(pattern),
                      std::move(answer)});
  };
  DataSet& d = data;
  add("GET", "https", api, "/adwall/api/publisher/*/profile/*/offers.json",
      [&d](const auto& req, const auto&) { return d.offers(req.params); });
  add("GET", "http", api, "/adwall/api/v1.1/publisher/*/profile/*/details.json",
      [&d](const auto&, const auto& s) { return d.details(s[1]); });
  add("GET", "https", api, "/adwall/categories.json",
      [&d](const auto&, const auto&) { return d.categories(); });
  add("POST", "https", api, "/adwall/api/publisher/*/profile/*/user/*/tickets.json",
      [&d](const auto& req, const auto&) { return d.createTicket(req.body); });
  add("GET", "https", api, "/adwall/api/publisher/*/profile/*/user/*/transactions.json",
      [&d](const auto& req, const auto& s) { return d.transactions(s[2], req.params); });
  // User-profile resources: publisher, product, profile-or-ad-wall id, user.
  auto key = [](const Slots& s) { return s[0] + "/" + s[1] + "/" + s[2] + "/" + s[3]; };
  add("GET", "https", api, "/v1/publisher/*/user-profile/*/*/*/surveys.json",
      [&d, key](const auto&, const auto& s) { return d.surveys(key(s), s[3]); });
  // The "*.json" wildcard drops its suffix, so a POST to ".../p/a/b/u.json" builds the key
  // "p/a/b/u". The survey and verification routes build the same key from ".../u/...", which is
  // how they find the profile made here.
  add("POST", "https", api, "/v1/publisher/*/user-profile/*/*/*.json",
      [&d, key](const auto& req, const auto& s) { return d.createProfile(key(s), s[3], req.body); });
  add("POST", "https", api, "/v1/publisher/*/user-profile/*/*/*/email/verification.json",
      [&d, key](const auto&, const auto& s) { return d.resendVerification(key(s), s[3]); });
  add("GET", "https", video, "/v1/publisher/*/mobile-video/*/offer.json",
      [&d](const auto&, const auto& s) { return d.campaign(s[1]); });

  // Addresses that the replies hand out.
  add("GET", "https", api, "/media/postback/*",
      [&d](const auto&, const auto& s) { return d.postback(s[0]); });
  // These answers only echo the id and leave the data set untouched.
  for (const char* kind : {"credit", "click"}) {
    add("POST", "https", api, std::string("/media/") + kind + "/*", [](const auto&, const auto& s) {
      return Reply{200, nlohmann::json{{"status", "ok"}, {"id", s[0]}}.dump(), "application/json", {}};
    });
  }
  // `kind` is a std::string captured by value, since the lambda outlives the loop. "click" is also
  // a POST route above; the method decides between them.
  for (const std::string kind : {"click", "store", "survey"}) {
    add("GET", "https", api, "/media/" + kind + "/*",
        [&d, kind](const auto&, const auto& s) { return d.page(kind + " " + s[0]); });
  }
  // One wildcard takes one segment, so "/media/click/5" cannot land here, whatever the order of
  // the routes.
  add("GET", "https", api, "/media/*", [&d](const auto&, const auto& s) { return d.media(s[0]); });
  add("GET", "https", api, "/publishers",
      [&d](const auto&, const auto&) { return d.page("Tavrin Media for publishers"); });
}

std::optional<ScriptedReply> StandInService::Impl::takeScript(const std::string& method,
                                                              const std::string& host,
                                                              const std::string& rawPath,
                                                              const std::string& path) {
  // The lock covers both the search and the countdown, so two workers cannot both take the last
  // use of a script.
  std::lock_guard lock(mutex);
  for (auto it = scripts.begin(); it != scripts.end(); ++it) {
    // A script written with either form of a path is found: "/a b" and "/a%20b" both match a
    // request sent as "/a%20b".
    if (it->method != method || (!it->host.empty() && it->host != host) ||
        (it->path != rawPath && it->path != path)) {
      continue;
    }
    // Copied first, because erasing the script destroys the reply it holds.
    ScriptedReply reply = it->reply;
    // With a count of 2, the first request leaves 1 and the second reaches 0 and removes the
    // script, so the next one for that route takes over. A count of -1 fails the first test and is
    // never lowered.
    if (it->remaining > 0 && --it->remaining == 0) scripts.erase(it);
    return reply;
  }
  return std::nullopt;
}

// Returns true when the full time has passed and false when the service is stopping. The predicate
// is also checked before waiting, so a stop already under way ends the call at once.
bool StandInService::Impl::waitOrStop(double seconds) {
  std::unique_lock lock(stopMutex);
  return !stopSignal.wait_for(lock, std::chrono::duration<double>(seconds),
                              [this] { return stopping; });
}

void ReplyGate::open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  changed_.notify_all();
}

bool ReplyGate::isOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

// An open gate wins when both flags are set. Neither flag is ever cleared, so a gate once
// abandoned no longer holds a request.
bool ReplyGate::waitOpen() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return open_ || abandoned_; });
  return open_;
}

void ReplyGate::abandon() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  changed_.notify_all();
}

bool StandInService::Impl::waitAtGate(const std::shared_ptr<ReplyGate>& gate) {
  {
    // The check and the registration share one lock. Otherwise shutDown() could go through the
    // list in between, and this worker would sleep at a gate that nobody abandons while the join
    // waits for it.
    std::lock_guard lock(stopMutex);
    if (stopping) return false;
    heldAt.push_back(gate);
  }
  // The wait happens after stopMutex is released, so shutDown() and other held requests can still
  // take it.
  return gate->waitOpen();
}

void StandInService::Impl::handle(const std::string& scheme, const httplib::Request& req,
                                  httplib::Response& res) {
  RecordedRequest record;
  record.host = hostWithoutPort(req.get_header_value("Host"));
  record.scheme = scheme;
  record.method = req.method;
  const std::string& target = req.target.empty() ? req.path : req.target;
  const auto question = target.find('?');
  // "/a%20b?x=1" is split into the path "/a%20b" and the query "x=1". Without a question mark the
  // npos length takes the whole target.
  record.path = target.substr(0, question);
  if (question != std::string::npos) record.query = target.substr(question + 1);
  record.params.insert(req.params.begin(), req.params.end());
  for (const auto& [name, value] : req.headers) {
    if (!isInternalHeader(name)) record.headers.emplace_back(name, value);
  }
  record.body = req.body;
  // Host and path are copied because the record is moved into the list below.
  const std::string host = record.host;
  const std::string rawPath = record.path;
  {
    // Recording comes before any gate or delay, so a test can see a request that is still held.
    // The lock ends with this block: takeScript() locks the same mutex, which is not recursive.
    std::lock_guard lock(mutex);
    requests.push_back(std::move(record));
  }

  // httplib passes HEAD requests to the GET handler, so they use the GET scripts and routes. The
  // record keeps the method as it was sent.
  const std::string method = req.method == "HEAD" ? "GET" : req.method;
  if (auto scripted = takeScript(method, host, rawPath, req.path)) {
    // The gate comes before the delay, so the delay counts from its opening. Both waits fail only
    // when the service stops, and the client then loses its connection without a reply.
    if (scripted->gate && !waitAtGate(scripted->gate)) {
      dropConnection(req);
      return;
    }
    if (scripted->delaySeconds > 0 && !waitOrStop(scripted->delaySeconds)) {
      dropConnection(req);
      return;
    }
    switch (scripted->fault) {
      case ScriptedReply::Fault::DropConnection:
        dropConnection(req);
        res.status = 500;
        return;
      case ScriptedReply::Fault::CutShortBody: {
        // An empty body is replaced by 512 bytes, so there is something to cut short. The declared
        // length is then 512 * 2 + 64 = 1088.
        auto body = std::make_shared<std::string>(scripted->body.empty() ? std::string(512, 'x')
                                                                         : scripted->body);
        res.status = scripted->status;
        for (const auto& [name, value] : scripted->headers) res.set_header(name, value);
        // Declare more than is ever sent, then stop: httplib closes the connection.
        res.set_content_provider(body->size() * 2 + 64, scripted->contentType,
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   // The first call sends the whole body; the next one finds the
                                   // offset at its end and reports failure, which breaks off the
                                   // response.
                                   if (offset >= body->size()) return false;
                                   return sink.write(body->data() + offset, body->size() - offset);
                                 });
        return;
      }
      case ScriptedReply::Fault::Trickle: {
        auto body = std::make_shared<std::string>(scripted->body);
        // At least one byte per piece, since a size of 0 would never move the offset forward.
        const size_t piece = std::max<size_t>(1, scripted->trickleBytes);
        const double interval = scripted->trickleIntervalSeconds;
        res.status = scripted->status;
        for (const auto& [name, value] : scripted->headers) res.set_header(name, value);
        // Ends when the body is out, the client goes away or the service stops.
        res.set_content_provider(body->size(), scripted->contentType,
                                 [this, body, piece, interval](size_t offset, size_t, httplib::DataSink& sink) {
                                   // The first piece goes out without a wait. A body of 5 bytes at
                                   // 2 bytes per second is sent as 2 at once, 2 after one second
                                   // and the last 1 after two.
                                   if (offset > 0 && !waitOrStop(interval)) return false;
                                   return sink.write(body->data() + offset, std::min(piece, body->size() - offset));
                                 });
        return;
      }
      case ScriptedReply::Fault::None:
        deliver({scripted->status, scripted->body, scripted->contentType, scripted->headers}, res);
        return;
    }
  }

  // Checked after the scripts, so a script can answer for a host that the service does not
  // otherwise know, such as the target of a redirect.
  if (host != kServiceHost && host != kVideoHost) {
    deliver({421, R"({"error":"this service does not serve that host"})", "application/json", {}},
            res);
    return;
  }
  for (const Route& route : routes) {
    if (route.method != method || route.scheme != scheme || route.host != host) continue;
    Slots slots;
    if (matchPath(route.pattern, req.path, slots)) {
      deliver(route.answer(req, slots), res);
      return;
    }
  }
  deliver({404, R"({"error":"not found"})", "application/json", {}}, res);
}

void StandInService::Impl::configure(httplib::Server& server, const std::string& scheme) {
  server.set_tcp_nodelay(true);
  // In seconds. An idle connection gives its worker back to the pool after this time.
  server.set_keep_alive_timeout(1);
  // A client keeps one connection for many requests, as with the real
  // service; httplib would close it after five.
  server.set_keep_alive_max_count(1000);
  // httplib owns the pool it is handed and deletes it when listening ends.
  server.new_task_queue = [] { return std::make_unique<httplib::ThreadPool>(kWorkers).release(); };
  httplib::Server::Handler handler = [this, scheme](const httplib::Request& req,
                                                    httplib::Response& res) {
    handle(scheme, req, res);
  };
  // One catch-all pattern for each method leaves the routing to handle(), so requests for unknown
  // paths are recorded and can be scripted too.
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Patch(".*", handler);
  server.Delete(".*", handler);
  server.Options(".*", handler);
}

int StandInService::Impl::launch(httplib::Server& server, std::thread& thread) {
  // Binding happens on the calling thread, so the port is known, and a failure is thrown, before a
  // thread exists.
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("stand-in service: cannot bind a loopback port");
  // The thread refers to the server it is given, so that server must stay alive until the thread
  // is joined.
  thread = std::thread([&server] {
    // Workers inherit this mask: writing to a dropped connection must fail
    // with EPIPE, not kill the process.
    sigset_t pipe;
    // The mask is set inside the new thread, so the signal handling of the thread that called
    // start() does not change.
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    server.listen_after_bind();
  });
  const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
  while (!server.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("stand-in service: the server did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port;
}

// The caller holds the lifecycle lock. Null servers and threads that never ran are skipped, so
// this also works after a start that failed halfway, or with nothing started.
void StandInService::Impl::shutDown() {
  {
    std::lock_guard lock(stopMutex);
    stopping = true;
    // Locks are taken here as stopMutex, then the gate's own mutex. waitAtGate() never holds both,
    // so the two cannot block each other.
    for (auto& held : heldAt)
      if (auto gate = held.lock()) gate->abandon();
    heldAt.clear();
  }
  stopSignal.notify_all();
  if (https) https->stop();
  if (http) http->stop();
  if (httpsThread.joinable()) httpsThread.join();
  if (httpThread.joinable()) httpThread.join();
  // The servers go only after the joins, because their threads use them by reference until then.
  https.reset();
  http.reset();
  httpsPort = 0;
  httpPort = 0;
  // Cleared only now that the workers are gone; earlier, a waiting worker could miss the stop and
  // sleep through its full delay.
  std::lock_guard lock(stopMutex);
  stopping = false;
}

StandInService::StandInService() : StandInService(std::string(TAVRIN_SERVICE_DATA_DIR)) {}

StandInService::StandInService(const std::string& dataDir)
    : impl_(std::make_unique<Impl>(dataDir)) {}

// Destroying a joinable std::thread ends the process, and the workers use Impl, so both servers
// must be stopped before its members go.
StandInService::~StandInService() { stop(); }

void StandInService::start() {
  std::lock_guard lock(impl_->lifecycle);
  // The pointer doubles as the "started" mark: a second start() does nothing, and shutDown()
  // resets it so that a later start() can run again.
  if (impl_->https) return;
  const std::string cert = std::string(TAVRIN_SERVICE_CERT_DIR) + "/server.pem";
  const std::string key = std::string(TAVRIN_SERVICE_CERT_DIR) + "/server.key";
  impl_->https = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
  impl_->http = std::make_unique<httplib::Server>();
  try {
    // SSLServer does not throw for a certificate or key it cannot load; is_valid() is how that
    // shows.
    if (!impl_->https->is_valid()) {
      throw std::runtime_error("stand-in service: cannot load the certificate " + cert);
    }
    impl_->configure(*impl_->https, "https");
    impl_->configure(*impl_->http, "http");
    impl_->httpsPort = impl_->launch(*impl_->https, impl_->httpsThread);
    impl_->httpPort = impl_->launch(*impl_->http, impl_->httpThread);
  } catch (...) {
    // Undoes a partial start: if the second server fails, the first is already running and has to
    // be stopped and joined before the error goes on.
    impl_->shutDown();
    throw;
  }
}

void StandInService::stop() {
  std::lock_guard lock(impl_->lifecycle);
  impl_->shutDown();
}

int StandInService::httpsPort() const { return impl_->httpsPort; }
int StandInService::httpPort() const { return impl_->httpPort; }

// Reads the ports at the time of the call, so it belongs after start(), and again after a restart,
// which may bind other ports. The video host has no port 80 entry because its route is HTTPS only.
std::vector<std::pair<std::string, std::string>> StandInService::routes() const {
  const std::string https = "127.0.0.1:" + std::to_string(httpsPort());
  const std::string http = "127.0.0.1:" + std::to_string(httpPort());
  return {{std::string(kServiceHost) + ":443", https},
          {std::string(kServiceHost) + ":80", http},
          {std::string(kVideoHost) + ":443", https}};
}

std::string StandInService::caFile() { return std::string(TAVRIN_SERVICE_CERT_DIR) + "/ca.pem"; }
std::string StandInService::untrustedCertFile() {
  return std::string(TAVRIN_SERVICE_CERT_DIR) + "/untrusted.pem";
}
std::string StandInService::untrustedKeyFile() {
  return std::string(TAVRIN_SERVICE_CERT_DIR) + "/untrusted.key";
}
std::string StandInService::defaultDataDir() { return TAVRIN_SERVICE_DATA_DIR; }

ScriptedReply ScriptedReply::gzipped(const std::string& body, std::string contentType) {
  // The header is what makes deliver() send these bytes through a provider, past httplib's own
  // compression.
  return {.status = 200, .body = gzip(body), .contentType = std::move(contentType),
          .headers = {{"Content-Encoding", "gzip"}}};
}

void StandInService::script(const std::string& method, const std::string& host,
                            const std::string& path, ScriptedReply reply, int times) {
  // A stored count of 0 would never be lowered or removed by takeScript() and so would act as
  // unlimited.
  if (times == 0) return;
  std::lock_guard lock(impl_->mutex);
  // The host is lowered to match the form hostWithoutPort() gives a request's host, so it must be
  // passed without a port.
  impl_->scripts.push_back({method, lower(host), path, std::move(reply), times < 0 ? -1 : times});
}

void StandInService::clearScripts() {
  std::lock_guard lock(impl_->mutex);
  // A request that is already held or delayed has its own copy of the reply and still gets it.
  impl_->scripts.clear();
}

std::vector<RecordedRequest> StandInService::requests() const {
  std::lock_guard lock(impl_->mutex);
  // Returns a copy made under the lock, so the caller can read it while workers go on recording.
  return impl_->requests;
}

std::vector<RecordedRequest> StandInService::requestsTo(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<RecordedRequest> found;
  for (const auto& request : impl_->requests) {
    // Compares with the path as sent: "/a%20b" is found under that spelling only, while a script
    // also accepts the decoded one.
    if (request.path == path) found.push_back(request);
  }
  return found;
}

void StandInService::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

// Scripts and recorded requests stay; they have their own clear methods.
void StandInService::resetState() { impl_->data.resetState(); }

std::string StandInService::mediaURL(const std::string& name) {
  return std::string("https://") + kServiceHost + "/media/" + name;
}

}  // namespace tavrin::service
