#include "kit/foundation/URLLoader.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "service/StandInService.h"

namespace {

using namespace std::chrono_literals;
using Code = kit::URLError::Code;

const std::string kCertDir = TAVRIN_TEST_CERT_DIR;
// An upper bound and not a pause: the waits that use it end as soon as their condition holds, so
// only a failing test takes this long.
constexpr auto kWait = 20s;

// An httplib server on an ephemeral loopback port, listening on its own thread.
class LocalServer {
 public:
  // Takes a plain server by default, or a TLS one through the base pointer, as tlsServer() makes
  // it. Handlers are added through the arrow operator before start().
  explicit LocalServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {
    server_->set_tcp_nodelay(true);
    // One request a connection: a kept-alive one would hold stop() for the
    // server's keep-alive time-out.
    server_->set_keep_alive_max_count(1);
  }
  ~LocalServer() { stop(); }

  httplib::Server& operator*() { return *server_; }
  httplib::Server* operator->() { return server_.get(); }

  // Call once per server, after the handlers are in place. It returns void because the ASSERT
  // macros leave the function with a plain return.
  void start() {
    // Binding happens on the calling thread, so port() and url() are good as soon as start()
    // returns. A failed bind gives a port that is not positive.
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // The server makes its worker pool once it runs: from then on stop()
    // ends it (before, it would be lost and the join would hang).
    auto listening = std::make_shared<std::promise<void>>();
    auto listeningNow = listening->get_future();
    // The promise is shared because the hook is a std::function, which must be copyable, while a
    // promise can only be moved. It can be set only once, so the server may run only once.
    server_->new_task_queue = [listening] {
      listening->set_value();
      // The server takes ownership of the pool returned here.
      return new httplib::ThreadPool(CPPHTTPLIB_THREAD_POOL_COUNT);
    };
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    ASSERT_EQ(listeningNow.wait_for(kWait), std::future_status::ready);
    ASSERT_TRUE(server_->is_running());
  }
  void stop() {
    // Makes a second stop() harmless, so a test may stop the server early and the destructor can
    // still call it. It also covers a server that was never started.
    if (!thread_.joinable()) return;
    // Must come before the join: the thread sits in listen_after_bind(), which returns only once
    // the server is told to stop.
    server_->stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

// A listening socket on an ephemeral loopback port, or -1.
int listenOnLoopback(int& port) {
  // Hands back an open descriptor that the caller must close, and sets `port` only on success.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0, which asks the system to pick a free one. getsockname() below then
  // reads back which one it picked.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // The order matters: each call needs the one before it, and the first failure skips the rest.
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 16) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Marks the test as failed without returning, since an ASSERT cannot be used in a function
    // that returns a value.
    ADD_FAILURE() << "cannot listen";
    ::close(listener);
    return -1;
  }
  // The socket address holds the port in network byte order.
  port = ntohs(address.sin_port);
  return listener;
}

// A bare TCP listener for the faults a real server would not make: it reads
// each request's head, writes `reply` (maybe nothing, maybe a short body) and
// closes, or holds the connection open without a word.
class RawServer {
 public:
  explicit RawServer(std::string reply, bool holdOpen = false)
      : reply_(std::move(reply)), holdOpen_(holdOpen) {
    listener_ = listenOnLoopback(port_);
    // Started last, once the members that serve() uses are set. Without a listener there is no
    // thread, and the destructor's joinable() check allows for that.
    if (listener_ >= 0) thread_ = std::thread([this] { serve(); });
  }
  ~RawServer() {
    // The serving thread looks at this flag between polls of 20 ms, so the join waits only
    // briefly. The descriptors are closed after the join because the thread may still be using
    // them or adding to the held ones.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Returns a copy made under the lock, as the serving thread may add a request at any moment.
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stopping_) {
      pollfd listening{listener_, POLLIN, 0};
      // The short time-out lets the loop look at the stop flag even when nobody connects. A
      // time-out (0) and an error (-1) both lead to another turn.
      if (::poll(&listening, 1, 20) <= 0) continue;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      std::string head;
      char buffer[4096];
      // A head may arrive in several reads, so the search runs over everything gathered so far.
      // The blank line ends it; a request's body is not waited for. If the client closes or the
      // server stops first, the part that was read is still recorded.
      while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0) continue;
        const ssize_t got = ::read(connection, buffer, sizeof(buffer));
        if (got <= 0) break;
        head.append(buffer, static_cast<size_t>(got));
      }
      {
        std::lock_guard lock(mutex_);
        // Recorded before the reply is written, so a client that has its reply can count on
        // finding its request in requests().
        requests_.push_back(head);
      }
      // An empty reply writes nothing, so the client sees the connection close without a byte. The
      // odd cast discards the result of write(), which some C libraries mark as one that must be
      // used.
      if (!reply_.empty()) (void)!::write(connection, reply_.data(), reply_.size());
      if (holdOpen_) {
        // The connection stays open until the destructor, while the loop goes on to accept others.
        // One server can thus hold many silent clients at once.
        held_.push_back(connection);
      } else {
        ::close(connection);
      }
    }
  }

  std::string reply_;
  bool holdOpen_;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because the destructor sets it on the test's thread while the serving thread reads it.
  std::atomic<bool> stopping_{false};
  std::vector<int> held_;  // serving thread, then the destructor after join
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// Keeps each connection alive for `answered` requests, then resets it (an
// RST, as from a server that dropped an idle connection just as the client
// reused it) when the next request's head arrives.
class ResettingServer {
 public:
  // With 1, a connection's first request is answered and its second is reset. With 0, the very
  // first request is reset.
  explicit ResettingServer(int answered) : answered_(answered) {
    listener_ = listenOnLoopback(port_);
    if (listener_ >= 0) thread_ = std::thread([this] { serve(); });
  }
  ~ResettingServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests() const { return requests_; }
  int connections() const { return connections_; }

 private:
  // One connection at a time: the client under test sends one request at a time.
  void serve() {
    while (!stopping_) {
      pollfd listening{listener_, POLLIN, 0};
      if (::poll(&listening, 1, 20) <= 0) continue;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      ++connections_;
      // Counts from zero on each new connection. With `answered_` at 1, the first request sees
      // served 0 and gets the reply, the second sees served 1 and is reset.
      for (int served = 0; !stopping_; ++served) {
        // False when the client closed the connection or the server is stopping. The connection is
        // then closed in the normal way, without a reset.
        if (!readHead(connection)) break;
        // Raised before the reset is decided, so requests that were reset count too.
        ++requests_;
        if (served == answered_) {
          // Lingering switched on with a time of zero makes close() send a reset at once. Without
          // it the client would see an orderly end of the connection.
          const linger reset{1, 0};
          ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
          break;
        }
        // HTTP/1.1 with an exact length and no "Connection: close" tells the client where the
        // reply ends and lets it keep the connection for its next request.
        static const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Type: text/plain\r\n\r\nfine";
        (void)!::write(connection, reply.data(), reply.size());
      }
      ::close(connection);
    }
  }
  // Reads one request head and returns true at its blank line. Each call starts from an empty
  // buffer and drops what came with the head, which works because the client waits for each reply
  // before it sends again.
  bool readHead(int connection) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      if (stopping_) return false;
      pollfd readable{connection, POLLIN, 0};
      if (::poll(&readable, 1, 20) <= 0) continue;
      const ssize_t got = ::read(connection, buffer, sizeof(buffer));
      if (got <= 0) return false;
      head.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }

  int answered_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A loopback port with nothing listening on it.
int closedPort() {
  // The port is found by binding to port 0 and reading the number back. The socket never listens
  // and is closed before the return, so a connection to that port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
  EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Pumps the main run loop in short turns, for a predicate that other threads
// make true without posting to the main queue.
bool pumpUntil(const std::function<bool()>& predicate, std::chrono::seconds timeout) {
  // A steady clock, so that a change of the system time cannot stretch or cut the wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The predicate is tested before the deadline, so one that already holds gives true even if the
  // time is up.
  while (!predicate()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Nothing wakes the run loop when another thread changes the state, so each turn lasts at most
    // 10 ms before the predicate and the deadline are looked at again.
    kit::RunLoop::main().runUntil(predicate, 10ms);
  }
  return true;
}

// Fields other than the address keep their defaults. Tests that send a body start from this and
// set the method and body themselves.
kit::URLRequest get(const std::string& url) {
  kit::URLRequest request;
  request.url = url;
  return request;
}

class URLLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Routes and settings are shared by the whole process, so one left behind would change where
    // or how the next test's requests go.
    kit::URLLoader::clearRoutes();
    // A test that sets another setting must add its name to this list.
    for (const char* name : {"KIT_CA_FILE", "KIT_NET_ROUTES", "KIT_NET_MAX_BODY_BYTES", "KIT_NET_MIN_BYTES_PER_SECOND",
                             "KIT_NET_MIN_SPEED_SECONDS"}) {
      kit::settings::clear(name);
    }
    // Nothing may be left in flight for the next test.
    EXPECT_TRUE(pumpUntil([] { return kit::URLLoader::shared().activeTransfers() == 0; }, kWait));
  }

  // Sends on the main queue and pumps it until the completion ran; checks
  // that it ran exactly once, on the main thread, never inside send().
  kit::URLResult send(kit::URLRequest request) {
    // The counter and the result are shared with the completion, not captured by reference. Should
    // the wait below time out, a late completion still has valid memory to write to.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto result = std::make_shared<kit::URLResult>();
    kit::URLLoader::shared().send(std::move(request), kit::mainQueue(), [calls, result](kit::URLResult r) {
      EXPECT_TRUE(kit::isMainThread());
      *result = std::move(r);
      // Raised after the result is stored, since the waiting predicate looks only at this counter.
      ++*calls;
    });
    // The main queue has not been pumped yet, so a count above zero means the completion was
    // called directly.
    EXPECT_EQ(calls->load(), 0) << "the completion ran inside send()";
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return calls->load() > 0; }, kWait));
    // Waits for the transfer to end and then gives the run loop one more turn, so that a wrong
    // second completion has had its chance to run before the count is checked.
    pumpUntil([] { return kit::URLLoader::shared().activeTransfers() == 0; }, kWait);
    kit::RunLoop::main().runOnce();
    EXPECT_EQ(calls->load(), 1);
    return *result;
  }
};

// --- replies -----------------------------------------------------------------

TEST_F(URLLoaderTest, ErrorStatusesAreRepliesWithTheirBody) {
  LocalServer server;
  server->Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
  server->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("{\"error\":\"not found\"}", "application/json");
  });
  server->Get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("oops", "text/plain");
  });
  // A 204 reply has no body; it must still count as received, with an empty body.
  server->Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server.start();

  const struct {
    const char* path;
    long status;
    const char* body;
  } cases[] = {
      {"/ok", 200, "fine"},
      {"/missing", 404, "{\"error\":\"not found\"}"},
      {"/broken", 500, "oops"},
      {"/empty", 204, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto result = send(get(server.url(c.path)));
    // The streamed message is evaluated only when the check fails. This matters because a received
    // reply need not carry an error to read from.
    ASSERT_TRUE(result.received()) << result.error->message;
    EXPECT_EQ(result.response->statusCode, c.status);
    EXPECT_EQ(result.response->url, server.url(c.path));
    EXPECT_EQ(result.body, c.body);
  }
}

TEST_F(URLLoaderTest, ResponseHeadersAreReadWithoutRegardToCase) {
  LocalServer server;
  server->Get("/h", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Tavrin-Thing", "one");
    res.set_content("{}", "application/json");
  });
  server.start();

  const auto result = send(get(server.url("/h")));
  ASSERT_TRUE(result.received());
  // The lookup spells the name in lower case and the next one in capitals, while the server sends
  // mixed case. A header that was not sent gives an empty optional, not an empty string.
  EXPECT_EQ(result.response->header("x-tavrin-thing"), "one");
  EXPECT_EQ(result.response->header("CONTENT-TYPE"), "application/json");
  EXPECT_FALSE(result.response->header("X-Absent").has_value());
}

TEST_F(URLLoaderTest, DecodesGzip) {
  // Long and uniform, so it shrinks well and a body left compressed could not be mistaken for the
  // text.
  const std::string text(20000, 'z');
  LocalServer server;
  server->Get("/big.txt", [&](const httplib::Request&, httplib::Response& res) { res.set_content(text, "text/plain"); });
  server.start();

  // Whatever the server picks from what curl offers, and gzip when asked for.
  const auto offered = send(get(server.url("/big.txt")));
  ASSERT_TRUE(offered.received());
  // The header still tells how the body travelled, although the body handed over is already
  // decoded.
  EXPECT_TRUE(offered.response->header("Content-Encoding").has_value());
  EXPECT_EQ(offered.body, text);

  auto request = get(server.url("/big.txt"));
  // Setting this header by hand must not switch decoding off: the reply comes as gzip, and the
  // body must still equal the text.
  request.setValue("gzip", "Accept-Encoding");
  const auto gzipped = send(request);
  ASSERT_TRUE(gzipped.received());
  EXPECT_EQ(gzipped.response->header("Content-Encoding"), "gzip");
  EXPECT_EQ(gzipped.body, text);
}

// --- the request as sent -------------------------------------------------------

TEST(URLRequestTest, SetValueReplacesAndAddValueJoins) {
  kit::URLRequest request;
  request.setValue("one", "X-A");
  // Differs from the first call only in case, so it replaces that value and adds no second field.
  request.setValue("two", "x-a");
  request.addValue("one", "X-B");
  request.addValue("two", "x-b");
  // Adding to a field that does not exist yet just sets it, with no leading comma.
  request.addValue("3", "X-C");
  EXPECT_EQ(request.valueForHTTPHeaderField("X-A"), "two");
  EXPECT_EQ(request.valueForHTTPHeaderField("X-B"), "one, two");
  EXPECT_EQ(request.valueForHTTPHeaderField("x-c"), "3");
  EXPECT_FALSE(request.valueForHTTPHeaderField("X-D").has_value());
  // Five calls with five spellings leave three fields, because names that differ only in case are
  // one field.
  EXPECT_EQ(request.headers.size(), 3u);

  // Replaces the whole joined value "one, two", not just its last part.
  request.setValue("only", "X-B");
  EXPECT_EQ(request.valueForHTTPHeaderField("X-B"), "only");
}

TEST_F(URLLoaderTest, SendsHeadersAsSetAndTheExactPath) {
  // A bare server is used because it keeps the request head byte for byte, where an HTTP library
  // would hand over parsed fields.
  RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  // The dot segments and escapes are ones a client might tidy up. The path and query must reach
  // the server exactly as written here.
  auto request = get(server.url("/a/../b%2Fc/%2E%2E?q=%20x&r=1"));
  request.setValue("first", "X-Tavrin-Set");
  // The second value wins, but the field goes out under the spelling used first, as the check for
  // "X-Tavrin-Set: second" shows.
  request.setValue("second", "x-tavrin-set");
  request.addValue("one", "X-Tavrin-Add");
  request.addValue("two", "X-Tavrin-Add");
  request.setValue("application/json", "Accept");
  // A line break inside a value would start a header of its own on the wire. Nothing of "Injected"
  // may be sent, while the request itself still goes out.
  request.setValue("bad\r\nInjected: yes", "X-Tavrin-Bad");

  const auto result = send(request);
  ASSERT_TRUE(result.received()) << result.error->message;
  EXPECT_EQ(result.body, "ok");
  ASSERT_EQ(server.requests().size(), 1u);
  const std::string head = server.requests().front();
  // Searching backwards from position 0 can only match at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(head.rfind("GET /a/../b%2Fc/%2E%2E?q=%20x&r=1 HTTP/1.1\r\n", 0), 0u) << head;
  EXPECT_NE(head.find("\r\nX-Tavrin-Set: second\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("first"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nX-Tavrin-Add: one, two\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nAccept: application/json\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("*/*"), std::string::npos) << head;
  EXPECT_EQ(head.find("Injected"), std::string::npos) << head;
  EXPECT_EQ(head.find("User-Agent"), std::string::npos) << head;
  EXPECT_EQ(head.find("Cookie"), std::string::npos) << head;
  // Compression is offered although the caller did not ask for it.
  EXPECT_NE(head.find("Accept-Encoding:"), std::string::npos) << head;
}

TEST_F(URLLoaderTest, SendsUserAgentOnlyWhenSet) {
  LocalServer server;
  std::mutex mutex;
  std::vector<std::string> agents;
  server->Get("/ua", [&](const httplib::Request& req, httplib::Response& res) {
    // Handlers run on the server's worker threads, so the list is guarded both here and where the
    // test reads it.
    std::lock_guard lock(mutex);
    // Tells a missing header from one that is sent empty.
    agents.push_back(req.has_header("User-Agent") ? req.get_header_value("User-Agent") : "(none)");
    res.set_content("", "text/plain");
  });
  server.start();

  ASSERT_TRUE(send(get(server.url("/ua"))).received());
  auto request = get(server.url("/ua"));
  request.setValue("TavrinHost/1.0", "User-Agent");
  ASSERT_TRUE(send(request).received());
  std::lock_guard lock(mutex);
  EXPECT_EQ(agents, (std::vector<std::string>{"(none)", "TavrinHost/1.0"}));
}

TEST_F(URLLoaderTest, PostSendsTheBodyAsGiven) {
  LocalServer server;
  std::mutex mutex;
  std::vector<httplib::Request> received;
  auto record = [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    received.push_back(req);
    res.set_content("got " + std::to_string(req.body.size()), "text/plain");
  };
  server->Post("/post", record);
  server->Put("/put", record);
  server.start();

  // The length is given because the text holds a zero byte, where a plain C string would end. It
  // is nine visible characters, the zero byte and 0xff, 11 in all.
  const std::string binary("a=1&b=%20\0\xff", 11);
  auto post = get(server.url("/post"));
  post.method = "POST";
  post.body = binary;
  post.setValue("application/octet-stream", "Content-Type");
  // A POST without a body must still announce a length of 0, which is checked below.
  auto emptyPost = get(server.url("/post"));
  emptyPost.method = "POST";
  auto put = get(server.url("/put"));
  put.method = "PUT";
  put.body = "{\"k\":1}";

  // Each send() waits for its reply, so the requests are recorded in this order and can be checked
  // by index.
  EXPECT_EQ(send(post).body, "got 11");
  EXPECT_EQ(send(emptyPost).body, "got 0");
  EXPECT_EQ(send(put).body, "got 7");

  std::lock_guard lock(mutex);
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, binary);
  EXPECT_EQ(received[0].get_header_value("Content-Type"), "application/octet-stream");
  // curl may add "Expect: 100-continue" to a request with a body and then wait for the server's
  // go-ahead; no such header may be sent.
  EXPECT_FALSE(received[0].has_header("Expect"));
  EXPECT_EQ(received[1].get_header_value("Content-Length"), "0");
  EXPECT_EQ(received[2].method, "PUT");
  EXPECT_EQ(received[2].body, "{\"k\":1}");
}

// --- redirects and schemes -----------------------------------------------------

TEST_F(URLLoaderTest, FollowsRedirectsAndReportsTheFinalResponse) {
  LocalServer server;
  server->Get("/start", [](const httplib::Request&, httplib::Response& res) {
    // Every hop sets this header to its own name, so the final value shows whether headers of
    // earlier hops were left in the response.
    res.set_header("X-Step", "start");
    res.set_redirect("/middle", 302);
  });
  server->Get("/middle", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Step", "middle");
    res.set_redirect("/end?done=1", 301);
  });
  server->Get("/end", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Step", "end");
    res.set_content("arrived", "text/plain");
  });
  server.start();

  const auto result = send(get(server.url("/start")));
  ASSERT_TRUE(result.received()) << result.error->message;
  EXPECT_EQ(result.response->statusCode, 200);
  // The address is that of the last hop with its query, not the one asked for.
  EXPECT_EQ(result.response->url, server.url("/end?done=1"));
  EXPECT_EQ(result.body, "arrived");
  EXPECT_EQ(result.response->header("X-Step"), "end");
  // Both redirects carried a Location header. The final reply has none, so finding one would mean
  // headers of several hops were mixed.
  EXPECT_FALSE(result.response->header("Location").has_value());
}

TEST_F(URLLoaderTest, RefusesUnusableAddressesAndOtherSchemes) {
  LocalServer server;
  server->Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", "file:///etc/passwd");
  });
  server->Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
    res.status = 301;
    res.set_header("Location", "ftp://127.0.0.1/x");
  });
  // Redirects to itself without end, so only the loader's limit on redirects can finish the
  // request.
  server->Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 302); });
  server.start();

  // The first four addresses are unusable as they stand: empty, not an address, without scheme and
  // host, and with a raw blank in the path. The next two ask for a scheme that is refused
  // directly, two reach such a scheme through a redirect, and the last never stops redirecting.
  const struct {
    std::string url;
    Code code;
  } cases[] = {
      {"", Code::BadURL},
      {"not an address", Code::BadURL},
      {"/relative/path", Code::BadURL},
      {server.url("/with blank"), Code::BadURL},
      {"file:///etc/passwd", Code::UnsupportedScheme},
      {"ftp://127.0.0.1/x", Code::UnsupportedScheme},
      {server.url("/to-file"), Code::UnsupportedScheme},
      {server.url("/to-ftp"), Code::UnsupportedScheme},
      {server.url("/loop"), Code::TooManyRedirects},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto result = send(get(c.url));
    EXPECT_FALSE(result.received());
    // Holds for the redirect cases too: the 301 or 302 that did arrive must not be handed over as
    // the response.
    EXPECT_FALSE(result.response.has_value());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, c.code) << result.error->message;
  }
}

// --- transport failures --------------------------------------------------------

TEST_F(URLLoaderTest, TransportFailuresEndInOneCompletionWithAnError) {
  // Reads the request and closes without a byte.
  RawServer dropping("");
  // Announces 100 bytes and sends 10 before it closes.
  RawServer cutShort("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\n0123456789");
  // Chunk sizes are hexadecimal: the first chunk is complete with 16 bytes, the second promises 16
  // and stops after 4.
  RawServer cutShortChunked(
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n10\r\n0123");
  // Bytes do arrive here, but no HTTP status line, so the expected code is Other and not
  // NetworkLost.
  RawServer garbage("this is not HTTP at all\r\n\r\n");

  const struct {
    const char* name;
    std::string url;
    Code code;
  } cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/x", Code::CannotConnect},
      {"dropped", dropping.url("/x"), Code::NetworkLost},
      {"cut short", cutShort.url("/x"), Code::NetworkLost},
      {"chunked cut short", cutShortChunked.url("/x"), Code::NetworkLost},
      {"not HTTP", garbage.url("/x"), Code::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = send(get(c.url));
    EXPECT_FALSE(result.received());
    // The part of a body that came before the cut, such as the ten bytes above, is not passed on.
    EXPECT_TRUE(result.body.empty());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, c.code) << result.error->message;
    EXPECT_FALSE(result.error->message.empty());
  }
}

TEST_F(URLLoaderTest, AnIdleServerTimesOut) {
  // The connection is accepted and the request is read, so connecting succeeds and only the
  // missing reply can end the transfer.
  RawServer silent("", /*holdOpen=*/true);
  auto request = get(silent.url("/slow"));
  // Far shorter than the wait in send(), so the loader's own time-out is what ends the request.
  request.timeoutSeconds = 1;
  const auto result = send(request);
  ASSERT_TRUE(result.error.has_value());
  EXPECT_EQ(result.error->code, Code::TimedOut) << result.error->message;
}

TEST_F(URLLoaderTest, ABodyAboveTheCapIsTooLarge) {
  // The cap is inclusive: the 1000 bytes of "/fits" pass, while the two bodies of 5000 do not.
  kit::settings::set("KIT_NET_MAX_BODY_BYTES", "1000");
  LocalServer server;
  server->Get("/sized", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(5000, 'x'), "application/octet-stream");
  });
  // Chunked, so no length is announced and the loader can find the excess only by counting what
  // arrives.
  server->Get("/streamed", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
      // `offset` is what has been sent so far, so the body is ten pieces of 500 bytes. Two pieces
      // just reach the cap of 1000 and the third passes it.
      if (offset >= 5000) {
        sink.done();
      } else {
        const std::string piece(500, 'y');
        sink.write(piece.data(), piece.size());
      }
      return true;
    });
  });
  server->Get("/fits", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000, 'z'), "application/octet-stream");
  });
  server.start();

  for (const char* path : {"/sized", "/streamed"}) {
    SCOPED_TRACE(path);
    const auto result = send(get(server.url(path)));
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, Code::TooLarge) << result.error->message;
  }
  const auto fits = send(get(server.url("/fits")));
  ASSERT_TRUE(fits.received());
  EXPECT_EQ(fits.body.size(), 1000u);
}

// --- TLS and routes ------------------------------------------------------------

std::unique_ptr<httplib::Server> tlsServer(const std::string& certificate, const std::string& key) {
  auto server = std::make_unique<httplib::SSLServer>((kCertDir + "/" + certificate).c_str(),
                                                     (kCertDir + "/" + key).c_str());
  // Fails here when the certificate or key cannot be loaded, before a handshake could fail for a
  // reason that is harder to see.
  EXPECT_TRUE(server->is_valid());
  server->Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
    // Echoes the host the client asked for, which shows that a route changes only where the
    // connection goes and not the name in the request.
    res.set_content("hello " + req.get_header_value("Host"), "text/plain");
  });
  return server;
}

TEST_F(URLLoaderTest, HTTPSWithTheTestAuthorityThroughARoute) {
  LocalServer server(tlsServer("server.pem", "server.key"));
  server.start();
  kit::settings::set("KIT_CA_FILE", kCertDir + "/ca.pem");
  const std::string loopback = "127.0.0.1:" + std::to_string(server.port());

  // A route added in code, one from the setting, and the setting among others.
  kit::URLLoader::addRoute("api.tavrinmedia.com:443", loopback);
  // The address names no port, so the default HTTPS port 443 applies and the route for that port
  // is the one that matches.
  auto result = send(get("https://api.tavrinmedia.com/hello"));
  ASSERT_TRUE(result.received()) << result.error->message;
  EXPECT_EQ(result.response->statusCode, 200);
  EXPECT_EQ(result.body, "hello api.tavrinmedia.com");
  EXPECT_EQ(result.response->url, "https://api.tavrinmedia.com/hello");
  // Takes the first route away, so that the next request depends on the setting alone.
  kit::URLLoader::clearRoutes();

  // The first entry is for an unrelated host and leads to a port this test does not serve. The
  // second must still be found after the comma and the blank.
  kit::settings::set("KIT_NET_ROUTES", "example.org:80=127.0.0.1:1, video.tavrinmedia.com:443=" + loopback);
  result = send(get("https://video.tavrinmedia.com/hello"));
  ASSERT_TRUE(result.received()) << result.error->message;
  EXPECT_EQ(result.body, "hello video.tavrinmedia.com");
}

// The authority file is looked at on every new connection: a file written
// again, to the same size, is trusted as it is now.
TEST_F(URLLoaderTest, TheAuthorityFileIsTrustedAsItIsNow) {
  LocalServer server(tlsServer("server.pem", "server.key"));  // one request a connection
  server.start();
  // The route keeps the server's own port on both sides, so the address below has to name the port
  // too, and it shows up in the echoed host.
  kit::URLLoader::addRoute("api.tavrinmedia.com:" + std::to_string(server.port()),
                           "127.0.0.1:" + std::to_string(server.port()));
  const std::string url = "https://api.tavrinmedia.com:" + std::to_string(server.port()) + "/hello";
  const std::string file = ::testing::TempDir() + "url-loader-authority.pem";
  auto contentsOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string authority = contentsOf(kCertDir + "/ca.pem");
  const std::string other = contentsOf(kCertDir + "/untrusted.pem");  // signed the server not
  ASSERT_FALSE(authority.empty());
  ASSERT_FALSE(other.empty());
  kit::settings::set("KIT_CA_FILE", file);

  // Of one size, so that only the file's times tell them apart.
  const size_t size = std::max(authority.size(), other.size());
  auto padded = [size](std::string text) {
    text.resize(size, '\n');
    return text;
  };
  const struct {
    const char* name;
    std::string contents;
    bool trusted;
  } steps[] = {
      {"the authority", padded(authority), true},
      {"another certificate", padded(other), false},
      {"the authority again", padded(authority), true},
  };
  // Trusted, refused, then trusted again: neither an earlier success nor an earlier failure may
  // stick. The server closes after each reply, so every step needs a new connection and a new look
  // at the file.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    {
      // The inner block closes the stream, so the contents are written out before the request is
      // sent.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << step.contents;
    }
    const auto result = send(get(url));
    if (step.trusted) {
      ASSERT_TRUE(result.received()) << result.error->message;
      EXPECT_EQ(result.body, "hello api.tavrinmedia.com:" + std::to_string(server.port()));
    } else {
      ASSERT_TRUE(result.error.has_value());
      EXPECT_EQ(result.error->code, Code::SecureConnection) << result.error->message;
    }
  }
  std::remove(file.c_str());
}

TEST_F(URLLoaderTest, UnverifiedCertificatesAreTransportErrors) {
  LocalServer trusted(tlsServer("server.pem", "server.key"));
  LocalServer untrusted(tlsServer("untrusted.pem", "untrusted.key"));
  trusted.start();
  untrusted.start();
  const auto port = [](const LocalServer& s) { return std::to_string(s.port()); };

  // Each case breaks one condition: a certificate the authority did not sign, a good one without
  // the authority file set, and a good one asked for under another name. All must give the same
  // error code.
  const struct {
    const char* name;
    std::string url;
    bool withTestAuthority;
  } cases[] = {
      {"self-signed", "https://api.tavrinmedia.com:" + port(untrusted) + "/hello", true},
      {"authority not trusted", "https://api.tavrinmedia.com:" + port(trusted) + "/hello", false},
      {"name not in the certificate", "https://other.example:" + port(trusted) + "/hello", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The routes differ only in name and port, and each leads to the same port on the loopback
    // address. The port in the address thus picks the server.
    kit::URLLoader::addRoute("api.tavrinmedia.com:" + port(untrusted), "127.0.0.1:" + port(untrusted));
    kit::URLLoader::addRoute("api.tavrinmedia.com:" + port(trusted), "127.0.0.1:" + port(trusted));
    kit::URLLoader::addRoute("other.example:" + port(trusted), "127.0.0.1:" + port(trusted));
    if (c.withTestAuthority) {
      kit::settings::set("KIT_CA_FILE", kCertDir + "/ca.pem");
    } else {
      // Cleared explicitly, because the case before it set the file.
      kit::settings::clear("KIT_CA_FILE");
    }
    const auto result = send(get(c.url));
    EXPECT_FALSE(result.received());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, Code::SecureConnection) << result.error->message;
  }
}

TEST_F(URLLoaderTest, TalksToTheStandInServiceByItsRealNames) {
  namespace service = tavrin::service;
  service::StandInService standIn;
  standIn.start();
  // The service supplies pairs of real address and local address, so the requests below can use
  // its public host names.
  for (const auto& [from, to] : standIn.routes()) kit::URLLoader::addRoute(from, to);
  kit::settings::set("KIT_CA_FILE", service::StandInService::caFile());
  standIn.script("POST", service::kServiceHost, "/kit/probe", {.status = 201, .body = "{\"ok\":true}"});
  // The 4000 bytes are cut off on purpose, which the loader must report as a lost connection and
  // not as a short body.
  standIn.script("GET", service::kServiceHost, "/kit/cut",
                 {.body = std::string(4000, 'c'), .fault = service::ScriptedReply::Fault::CutShortBody});

  auto post = get(std::string("https://") + service::kServiceHost + "/kit/probe?a=%20b");
  post.method = "POST";
  post.body = "x=1";
  const auto reply = send(post);
  ASSERT_TRUE(reply.received()) << reply.error->message;
  EXPECT_EQ(reply.response->statusCode, 201);
  EXPECT_EQ(reply.body, "{\"ok\":true}");
  const auto recorded = standIn.requestsTo("/kit/probe");
  // Exactly one, so the POST was not sent twice.
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].scheme, "https");
  EXPECT_EQ(recorded[0].method, "POST");
  // The escape is still in place, so the query was passed on as written and not decoded.
  EXPECT_EQ(recorded[0].query, "a=%20b");
  EXPECT_EQ(recorded[0].body, "x=1");

  // The TLS counterpart of the bare server that cuts its body short: the error must be the same
  // over HTTPS.
  const auto cut = send(get(std::string("https://") + service::kServiceHost + "/kit/cut"));
  ASSERT_TRUE(cut.error.has_value());
  EXPECT_EQ(cut.error->code, Code::NetworkLost) << cut.error->message;
}

// --- hostile servers: redirects, trickles, dead connections --------------------

namespace service = tavrin::service;

// The stand-in service by its real names, plus other.example on its plain port.
class URLLoaderStandInTest : public URLLoaderTest {
 protected:
  // TearDown comes from the base fixture and clears these routes and the authority setting again
  // after each test.
  void SetUp() override {
    standIn_.start();
    for (const auto& [from, to] : standIn_.routes()) kit::URLLoader::addRoute(from, to);
    // Gives the downgrade case a target that really listens, so a redirect that was wrongly
    // followed would be recorded there.
    kit::URLLoader::addRoute("other.example:80", "127.0.0.1:" + std::to_string(standIn_.httpPort()));
    kit::settings::set("KIT_CA_FILE", service::StandInService::caFile());
  }

  static std::string api(const std::string& path) { return std::string("https://") + service::kServiceHost + path; }
  // The service looks requests up by path alone, so the host is compared here. This keeps the same
  // path on two hosts apart.
  size_t received(const std::string& host, const std::string& path) const {
    size_t count = 0;
    for (const auto& request : standIn_.requestsTo(path)) count += request.host == host ? 1 : 0;
    return count;
  }

  // Destroyed only after TearDown has waited for running transfers, so the service is still there
  // while they finish.
  service::StandInService standIn_;
};

TEST_F(URLLoaderStandInTest, RedirectsNeverDowngradeNorCarryABodyOn) {
  const std::string video = std::string("https://") + service::kVideoHost;
  // A 307 or 308 keeps the method and the body, while a 302 or 303 turns a POST into a GET. For
  // requests with a body all of these are refused, even on the same host; of the GET cases only
  // the one that stays on HTTPS is followed.
  const struct {
    const char* name;
    const char* method;
    int status;
    std::string location;
    const char* targetHost;
    const char* targetPath;
    bool followed;  // else RedirectRefused, and the target hears nothing
  } cases[] = {
      {"GET from HTTPS to HTTP on another host", "GET", 302, "http://other.example/leak", "other.example", "/leak",
       false},
      {"GET from HTTPS to HTTP on the same host", "GET", 301, std::string("http://") + service::kServiceHost + "/plain",
       service::kServiceHost, "/plain", false},
      {"POST sent on with its body to another host", "POST", 307, video + "/collect", service::kVideoHost, "/collect",
       false},
      {"POST sent on with its body by a 308", "POST", 308, video + "/collect", service::kVideoHost, "/collect", false},
      {"PUT sent on with its body to another host", "PUT", 307, video + "/collect", service::kVideoHost, "/collect",
       false},
      {"POST turned GET by a 302", "POST", 302, "/landed", service::kServiceHost, "/landed", false},
      {"POST turned GET by a 303", "POST", 303, "/landed", service::kServiceHost, "/landed", false},
      {"POST sent on by a 307 on the same host", "POST", 307, "/landed", service::kServiceHost, "/landed", false},
      {"GET between HTTPS hosts, as to a CDN", "GET", 302, video + "/cdn/image", service::kVideoHost, "/cdn/image",
       true},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below are meant for this case alone, and several cases share a target path.
    standIn_.clearRequests();
    // A path of its own for each case, so that no earlier script can answer it.
    const std::string start = "/start/" + std::to_string(index++);
    standIn_.script(c.method, service::kServiceHost, start, service::ScriptedReply::redirect(c.status, c.location));
    // The target would answer any of the three methods. A redirect that was wrongly followed would
    // therefore succeed and be noticed.
    for (const char* method : {"GET", "POST", "PUT"}) standIn_.script(method, "", c.targetPath, {.body = "arrived"});

    auto request = get(api(start));
    request.method = c.method;
    if (std::string(c.method) != "GET") request.body = R"({"name":"Ann Lee","email":"ann@example.com"})";
    const auto result = send(request);

    // The first address is asked once whatever the outcome, so a refusal is not tried again.
    EXPECT_EQ(received(service::kServiceHost, start), 1u);
    if (c.followed) {
      ASSERT_TRUE(result.received()) << result.error->message;
      EXPECT_EQ(result.response->statusCode, 200);
      // Can be compared directly because the followed case gives its location as a full address.
      EXPECT_EQ(result.response->url, c.location);
      EXPECT_EQ(result.body, "arrived");
      EXPECT_EQ(received(c.targetHost, c.targetPath), 1u);
      continue;
    }
    EXPECT_FALSE(result.received());
    EXPECT_FALSE(result.response.has_value());
    EXPECT_TRUE(result.body.empty());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, Code::RedirectRefused) << result.error->message;
    // The message has to name where the redirect pointed, so that a log tells what was refused.
    EXPECT_NE(result.error->message.find(c.targetPath), std::string::npos) << result.error->message;
    // The error alone would not prove that nothing was sent; the count at the target does.
    EXPECT_EQ(received(c.targetHost, c.targetPath), 0u);
  }
}

// Short settings stand for the defaults (1024 bytes a second over 60 s; the
// client's 120 s deadline): each case waits only as long as its setting.
TEST_F(URLLoaderStandInTest, ATrickleEndsInATimeOutByTheSpeedFloorOrTheDeadline) {
  const std::string body(4000, 't');
  // Two bytes every 20 ms make about 100 bytes a second, well under the floor of 1024, and the
  // 4000 bytes would need some 40 s. In the second case the 0.3 s deadline passes long before the
  // default floor's 60 s. In the last, two pieces of 2000 bytes carry the whole body, far above a
  // floor of 10.
  const struct {
    const char* name;
    const char* floorBytesPerSecond;  // null: the default
    const char* floorSeconds;
    double deadlineSeconds;
    size_t trickleBytes;  // every 20 ms
    const char* timedOutBecause;  // null: the body arrives
  } cases[] = {
      {"2 bytes a piece stays under the floor", "1024", "0.3", 0, 2, "slower than 1024 bytes a second over 0.3 s"},
      {"under the deadline the default floor never acts", nullptr, nullptr, 0.3, 2,
       "no complete reply within the deadline of 0.3 s"},
      {"a body above the floor and within the deadline arrives", "10", "5", 60, 2000, nullptr},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A path of its own: a case whose request gave up before it reached the
    // service leaves its script unused, and the next case must not get it.
    const std::string path = "/trickle/" + std::to_string(index++);
    if (c.floorBytesPerSecond) {
      kit::settings::set("KIT_NET_MIN_BYTES_PER_SECOND", c.floorBytesPerSecond);
      kit::settings::set("KIT_NET_MIN_SPEED_SECONDS", c.floorSeconds);
    } else {
      // Removes what an earlier case set, so that this one really runs with the defaults.
      kit::settings::clear("KIT_NET_MIN_BYTES_PER_SECOND");
      kit::settings::clear("KIT_NET_MIN_SPEED_SECONDS");
    }
    standIn_.script("GET", service::kServiceHost, path,
                    {.body = body,
                     .contentType = "text/plain",
                     .fault = service::ScriptedReply::Fault::Trickle,
                     .trickleBytes = c.trickleBytes,
                     .trickleIntervalSeconds = 0.02},
                    1);
    auto request = get(api(path));
    request.deadlineSeconds = c.deadlineSeconds;
    const auto result = send(request);
    if (!c.timedOutBecause) {
      ASSERT_TRUE(result.received()) << result.error->message;
      EXPECT_EQ(result.body, body);
      continue;
    }
    EXPECT_FALSE(result.received());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, Code::TimedOut) << result.error->message;
    // Both limits give the same code, so only the message shows which of them ended the transfer.
    EXPECT_NE(result.error->message.find(c.timedOutBecause), std::string::npos) << result.error->message;
  }
}

TEST_F(URLLoaderStandInTest, ASpeedFloorSettingThatIsNoNumberIsSaidAndNotUsed) {
  // Must exist before the request, since the line looked for below is logged on the way.
  kit::LogCapture log;
  kit::settings::set("KIT_NET_MIN_SPEED_SECONDS", "soon");
  standIn_.script("GET", service::kServiceHost, "/ok", {.body = "fine", .contentType = "text/plain"});
  // A setting that cannot be read must not fail the request; the default is used and the log says
  // so.
  EXPECT_EQ(send(get(api("/ok"))).body, "fine");
  EXPECT_TRUE(log.contains("kit: KIT_NET_MIN_SPEED_SECONDS \"soon\" is no positive number; using 60"));
}

// libcurl sends a request again by itself when the kept-alive connection it
// reused turns out dead before any reply; for a POST the server may already
// have acted on the first.
TEST_F(URLLoaderStandInTest, APostDroppedOnAWarmConnectionIsSentOnceAndFails) {
  standIn_.script("GET", service::kServiceHost, "/warm", {.body = "warm", .contentType = "text/plain"});
  // This script serves one request and the 201 after it serves the next. A POST sent a second time
  // would thus succeed, and both the result and the count would show it.
  standIn_.script("POST", service::kServiceHost, "/once", {.fault = service::ScriptedReply::Fault::DropConnection}, 1);
  standIn_.script("POST", service::kServiceHost, "/once", {.status = 201, .body = "{}"});
  // Leaves a kept-alive connection behind for the POST to reuse, which is the situation in which
  // curl would send again.
  ASSERT_TRUE(send(get(api("/warm"))).received());

  auto post = get(api("/once"));
  post.method = "POST";
  post.body = "{\"message\":\"sent once\"}";
  const auto result = send(post);
  EXPECT_FALSE(result.received());
  ASSERT_TRUE(result.error.has_value());
  EXPECT_EQ(result.error->code, Code::NetworkLost) << result.error->message;
  // The service saw the POST once, so the caller gets the failure and can decide for itself
  // whether to send again.
  EXPECT_EQ(received(service::kServiceHost, "/once"), 1u);
}

// --- queues and threads --------------------------------------------------------

// A server may close a kept-alive connection just as it is reused; a GET
// that got nothing back is asked again once, on a new connection. A
// connection that was new fails at once.
TEST_F(URLLoaderTest, AGetResetOnAReusedConnectionIsAskedOnceMoreOnANewOne) {
  {
    SCOPED_TRACE("reset on the reused connection");
    // Answers the first request on each connection and resets the second.
    ResettingServer server(1);
    EXPECT_EQ(send(get(server.url("/first"))).body, "fine");
    const auto again = send(get(server.url("/again")));
    ASSERT_TRUE(again.received()) << again.error->message;
    EXPECT_EQ(again.body, "fine");
    // The first request makes 1, the reset try of the second makes 2 and its repeat makes 3. The
    // repeat needed a new connection, hence 2 connections.
    EXPECT_EQ(server.requests(), 3);
    EXPECT_EQ(server.connections(), 2);
  }
  {
    SCOPED_TRACE("reset on a new connection");
    // Resets even the first request on a connection, so the failing connection was never a reused
    // one.
    ResettingServer server(0);
    const auto result = send(get(server.url("/first")));
    EXPECT_FALSE(result.received());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, Code::NetworkLost) << result.error->message;
    // One request means that there was no second try.
    EXPECT_EQ(server.requests(), 1);
  }
}

TEST_F(URLLoaderTest, CompletionsRunOnTheQueueTheCallerNamed) {
  LocalServer server;
  server->Get("/q", [](const httplib::Request&, httplib::Response& res) { res.set_content("q", "text/plain"); });
  server.start();

  kit::OperationQueue workers("url-loader-test");
  constexpr int kCount = 24;
  // Atomic because the completions run on worker threads as well as on the main one. Wrong threads
  // are counted there and checked on the main thread at the end.
  std::atomic<int> onWorkers{0}, onMain{0}, wrongThread{0};
  for (int i = 0; i < kCount; ++i) {
    // Captures the counters by reference, so the test must not return before every completion has
    // run. The waits below see to that.
    kit::URLLoader::shared().send(get(server.url("/q")), workers, [&](kit::URLResult result) {
      if (kit::isMainThread() || !result.received()) ++wrongThread;
      ++onWorkers;
      kit::mainQueue().post([] {});  // wakes the pumping main thread to look again
    });
    kit::URLLoader::shared().send(get(server.url("/q")), kit::mainQueue(), [&](kit::URLResult result) {
      if (!kit::isMainThread() || !result.received()) ++wrongThread;
      ++onMain;
    });
  }
  EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return onWorkers == kCount && onMain == kCount; }, kWait));
  // A worker raises its counter before its completion is over, so reaching the count does not yet
  // mean that the operations have ended.
  workers.waitUntilAllOperationsAreFinished();
  // Runs what the workers posted last, so no empty wake-up is left for the next test.
  kit::RunLoop::main().runOnce();
  EXPECT_EQ(onWorkers, kCount);
  EXPECT_EQ(onMain, kCount);
  EXPECT_EQ(wrongThread, 0);
  // A transfer stops counting just after its completion is posted, so the
  // last may still count while its completion runs.
  EXPECT_TRUE(pumpUntil([] { return kit::URLLoader::shared().activeTransfers() == 0; }, kWait));
}

TEST_F(URLLoaderTest, SynchronousSendFromAWorker) {
  LocalServer server;
  server->Get("/sync", [](const httplib::Request&, httplib::Response& res) { res.set_content("now", "text/plain"); });
  server.start();
  // Taken after the server has its own port, so the two cannot be the same.
  const int refused = closedPort();

  kit::OperationQueue workers("url-loader-sync");
  std::mutex mutex;
  std::vector<kit::URLResult> results;
  const std::vector<std::string> urls = {server.url("/sync"), "http://127.0.0.1:" + std::to_string(refused) + "/",
                                         "file:///etc/hosts"};
  for (const auto& url : urls) {
    workers.addOperationWithBlock([&, url] {
      // Blocks the worker until the result is there, while the main thread keeps pumping its run
      // loop. Failures come back in the result, just as with send().
      auto result = kit::URLLoader::shared().sendSynchronous(get(url));
      {
        std::lock_guard lock(mutex);
        // Results arrive in whatever order the workers finish, so they are counted below and not
        // matched to their addresses.
        results.push_back(std::move(result));
      }
      kit::mainQueue().post([] {});  // wakes the pumping main thread to look again
    });
  }
  EXPECT_TRUE(kit::RunLoop::main().runUntil(
      [&] {
        // The predicate runs on the main thread while workers may be adding results, so it needs
        // the lock too.
        std::lock_guard lock(mutex);
        return results.size() == 3;
      },
      kWait));
  workers.waitUntilAllOperationsAreFinished();
  std::lock_guard lock(mutex);
  ASSERT_EQ(results.size(), 3u);
  int received = 0, failed = 0;
  for (const auto& result : results) {
    if (result.received()) {
      ++received;
      EXPECT_EQ(result.body, "now");
    } else {
      ++failed;
      ASSERT_TRUE(result.error.has_value());
      // Either code will do, as the order is unknown: one failing address is a closed port and the
      // other has a scheme that is refused.
      EXPECT_TRUE(result.error->code == Code::CannotConnect || result.error->code == Code::UnsupportedScheme);
    }
  }
  EXPECT_EQ(received, 1);
  EXPECT_EQ(failed, 2);
}

// The process may end with transfers in flight: no crash, no completion after exit.
TEST(URLLoaderExitTest, ExitingWithTransfersInFlightIsClean) {
  // Makes the death test run the program anew for the child. A plain fork would copy only the
  // calling thread and leave out the threads the loader depends on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RawServer silent("", /*holdOpen=*/true);
        kit::OperationQueue workers("exit");
        for (int i = 0; i < 4; ++i) {
          // The server never answers, so no completion is due, neither while the main loop is
          // pumped nor during exit.
          kit::URLLoader::shared().send(get(silent.url("/never")), kit::mainQueue(), [](kit::URLResult) {
            // Ends the child by a signal, so a completion that runs after all cannot pass for exit
            // code 0.
            std::abort();
          });
          // Adds four blocking sends to the four above, eight requests in all. With six
          // connections to a host, two are still waiting when the process exits, so both kinds are
          // covered. std::exit() does not destroy these local objects, so the workers are still
          // blocked at that point.
          workers.addOperationWithBlock([url = silent.url("/never/sync")] {
            kit::URLLoader::shared().sendSynchronous(get(url));
          });
        }
        // Six reach the server (the connections a host may have); the rest wait for one.
        pumpUntil([&] { return silent.requests().size() >= size_t(kit::URLLoader::kMaxConnectionsPerHost); }, 10s);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}


// A send that comes after the loader stopped at exit (from an exit handler
// that ran after the loader's own) is answered once, as cancelled.
TEST(URLLoaderExitTest, ASendAfterTheLoaderStoppedIsCancelledOnce) {
  // As above, the child is a fresh run of the program, so its loader has not been used before the
  // exit handler is registered.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Registered before the loader's own handler, so it runs after it.
        std::atexit([] {
          // The synchronous form is used because no run loop is pumped during exit to deliver a
          // completion. It has to return, as a call that waited forever would hang the child.
          const auto result = kit::URLLoader::shared().sendSynchronous(get("https://127.0.0.1:9/late"));
          // The parent process cannot see the result, so the child reports it as text on the error
          // stream, which the death test matches. Any other outcome prints nothing and fails the
          // test.
          if (result.error && result.error->code == Code::Cancelled) std::fputs("late send cancelled\n", stderr);
        });
        kit::URLLoader::shared();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "late send cancelled");
}

}  // namespace
