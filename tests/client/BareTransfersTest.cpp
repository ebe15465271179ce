// The bare transfers of addresses the service hands out: one callback each,
// on the main thread, chosen by the status rules; sent as given, without
// User-Agent.
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/URLLoader.h"
#include "kit/ui/Image.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using service::ScriptedReply;
using namespace std::chrono_literals;

const std::string kHost = service::kServiceHost;
const std::string kBase = "https://" + kHost;

// A file that cannot be opened yields an empty string and no error, so a caller has to check for
// emptiness.
std::string mediaBytes(const std::string& name) {
  std::ifstream in(service::StandInService::defaultDataDir() + "/media/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A loopback port that nothing listens on.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port. getsockname reads the choice back, and closing the
  // socket leaves the number with no listener.
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The port comes back in network byte order, while the caller writes it as a decimal number.
  return ntohs(addr.sin_port);
}

// Unusable or unreachable addresses: each ends in the failure callback.
std::vector<std::optional<std::string>> unreachableAddresses() {
  const int port = closedPort();
  // Routing this name to the closed port makes the last address well formed but impossible to
  // connect to, unlike the entries before it, which are absent, malformed or of another scheme.
  kit::URLLoader::addRoute("closed.tavrinmedia.test:443", "127.0.0.1:" + std::to_string(port));
  return {std::nullopt, std::string(), std::string("not an address"), std::string("https://exa mple.com/x"),
          std::string("ftp://api.tavrinmedia.com/x"), std::string("https://closed.tavrinmedia.test/x")};
}

// The client is the process-wide shared one, not a fresh object per test, so what a test changes
// on it can reach the next.
class BareTransfersTest : public testing::ServiceTest {
 protected:
  TavrinRestAPI& api() { return TavrinRestAPI::sharedInstance(); }
};

// --- makePOST -----------------------------------------------------------------

TEST_F(BareTransfersTest, PostCallsBackFor200And201Only) {
  struct Case {
    int status;
    bool succeeds;
  };
  // 204 is the telling row: it is a 2xx status, yet it must take the failure callback.
  for (Case c : {Case{200, true}, Case{201, true}, Case{204, false}, Case{404, false}, Case{500, false}}) {
    // Without this, requests from earlier rows would still be counted and the size check below
    // would fail from the second row on.
    service().clearRequests();
    service().script("POST", kHost, "/t/click", ScriptedReply{.status = c.status, .body = "{}"}, 1);
    testing::Outcome outcome;
    api().makePOST(kBase + "/t/click", [&] { outcome.success(); }, [&] { outcome.failure(); });
    testing::settle(outcome);
    // The total covers both callbacks, so a success followed by a failure shows as 2 even though
    // the success count alone would look right.
    EXPECT_EQ(outcome.total(), 1) << c.status;
    EXPECT_EQ(outcome.callbacks, c.succeeds ? 1 : 0) << c.status;
    EXPECT_TRUE(outcome.allOnMainThread);

    auto received = service().requestsTo("/t/click");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(received[0].header("User-Agent"));
    EXPECT_EQ(received[0].body, "");
  }
}

// The escape in the query must arrive as written: "a%20b" neither decoded to a space nor escaped
// again to "a%2520b". The script names the path without the query, and the recorded request keeps
// the two apart as well.
TEST_F(BareTransfersTest, PostSendsTheAddressAsGiven) {
  service().script("POST", kHost, "/t/click", ScriptedReply{.status = 200});
  testing::Outcome outcome;
  api().makePOST(kBase + "/t/click?tx=a%20b&u=1", [&] { outcome.success(); }, [&] { outcome.failure(); });
  testing::settle(outcome);
  EXPECT_EQ(outcome.callbacks, 1);
  auto received = service().requestsTo("/t/click");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].query, "tx=a%20b&u=1");
}

// --- makeGET ------------------------------------------------------------------

TEST_F(BareTransfersTest, GetTakesANonEmptyPostbackTextFrom200Or201) {
  // taken holds both expectations: a value is the text that the success callback must receive, and
  // nullopt means the failure callback must run.
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::optional<std::string> taken;
  };
  // The 404 and 500 rows carry a usable body, so the status alone must turn them down. The list
  // row has the right key and text, but inside an array instead of a top-level object.
  const std::vector<Case> cases = {
      {"200 with text", 200, R"({"postback_url":"https://x.test/pb?id=1"})", "https://x.test/pb?id=1"},
      {"201 with text", 201, R"({"postback_url":"https://x.test/pb"})", "https://x.test/pb"},
      {"empty text", 200, R"({"postback_url":""})", std::nullopt},
      {"null", 200, R"({"postback_url":null})", std::nullopt},
      {"number", 200, R"({"postback_url":12})", std::nullopt},
      {"missing", 200, R"({"other":"x"})", std::nullopt},
      {"a JSON list", 200, R"([{"postback_url":"https://x.test/pb"}])", std::nullopt},
      {"not JSON", 200, "<html>", std::nullopt},
      {"204", 204, "", std::nullopt},
      {"404 with text", 404, R"({"postback_url":"https://x.test/pb"})", std::nullopt},
      {"500", 500, R"({"postback_url":"https://x.test/pb"})", std::nullopt},
  };
  for (const auto& c : cases) {
    service().clearRequests();
    service().script("GET", kHost, "/t/postback", ScriptedReply{.status = c.status, .body = c.body}, 1);
    testing::Outcome outcome;
    std::string text;
    api().makeGET(
        kBase + "/t/postback",
        [&](std::string t) {
          text = std::move(t);
          outcome.success();
        },
        [&] { outcome.failure(); });
    testing::settle(outcome);
    EXPECT_EQ(outcome.total(), 1) << c.name;
    EXPECT_EQ(outcome.callbacks, c.taken ? 1 : 0) << c.name;
    // The text is compared just for rows that expect one; in the others the success callback must
    // not have run, so there is nothing to compare.
    if (c.taken) {
      EXPECT_EQ(text, *c.taken) << c.name;
    }
    EXPECT_TRUE(outcome.allOnMainThread) << c.name;

    auto received = service().requestsTo("/t/postback");
    ASSERT_EQ(received.size(), 1u) << c.name;
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(received[0].header("User-Agent"));
  }
}

// --- downloadImage --------------------------------------------------------------

TEST_F(BareTransfersTest, ImageCallsBackOnlyFor200) {
  // A missing file would read as empty, and the rows that should carry a real picture would
  // quietly test an empty body.
  const std::string png = mediaBytes("icon-01.png");
  ASSERT_FALSE(png.empty());
  // Two flags are needed because success and a picture are separate: a 200 whose body cannot be
  // decoded still takes the success callback, with a null image.
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool callsBack;
    bool hasImage;
  };
  // The 201 row carries a valid picture and must still fail, whereas makePOST and makeGET accept
  // 201. The 500 row shows in the same way that a good body does not outweigh the status.
  const std::vector<Case> cases = {
      {"image", 200, png, true, true},
      {"not an image", 200, "not an image", true, false},
      {"empty body", 200, "", true, false},
      {"201 image", 201, png, false, false},
      {"404", 404, "", false, false},
      {"500", 500, png, false, false},
  };
  for (const auto& c : cases) {
    service().clearRequests();
    service().script("GET", kHost, "/t/image.png",
                     ScriptedReply{.status = c.status, .body = c.body, .contentType = "image/png"}, 1);
    testing::Outcome outcome;
    std::shared_ptr<kit::Image> image;
    api().downloadImage(
        kBase + "/t/image.png",
        [&](std::shared_ptr<kit::Image> i) {
          image = std::move(i);
          outcome.success();
        },
        [&] { outcome.failure(); });
    testing::settle(outcome);
    EXPECT_EQ(outcome.total(), 1) << c.name;
    EXPECT_EQ(outcome.callbacks, c.callsBack ? 1 : 0) << c.name;
    // The pointer starts null and is assigned in the success callback alone, so on failure rows
    // this also confirms that no picture was delivered.
    EXPECT_EQ(image != nullptr, c.hasImage) << c.name;
    EXPECT_TRUE(outcome.allOnMainThread) << c.name;

    auto received = service().requestsTo("/t/image.png");
    ASSERT_EQ(received.size(), 1u) << c.name;
    EXPECT_FALSE(received[0].header("User-Agent")) << c.name;
    // makePOST and makeGET send application/json here; an image request must carry no
    // Content-Type.
    EXPECT_FALSE(received[0].header("Content-Type")) << c.name;
  }
}

// No reply is scripted, so the picture comes from the service's own data set by the address it
// gives out. A width above zero shows that the bytes were decoded, not merely received.
TEST_F(BareTransfersTest, ImageFromTheDataSetDecodes) {
  testing::Outcome outcome;
  std::shared_ptr<kit::Image> image;
  api().downloadImage(
      service::StandInService::mediaURL("offer-01.png"),
      [&](std::shared_ptr<kit::Image> i) {
        image = std::move(i);
        outcome.success();
      },
      [&] { outcome.failure(); });
  testing::settle(outcome);
  ASSERT_EQ(outcome.callbacks, 1);
  // Stops the test before the null pointer would be dereferenced below.
  ASSERT_TRUE(image);
  EXPECT_GT(image->pixelWidth(), 0);
}

// --- every transfer, when nothing is received -------------------------------------

TEST_F(BareTransfersTest, UnusableOrUnreachableAddressesFailOnce) {
  // The three transfers are started together for each address and share one wait, so an address
  // that is slow to fail costs the wait once and not three times.
  for (const auto& address : unreachableAddresses()) {
    // The quotes keep the empty string, shown as "", apart from an address that is absent.
    const std::string name = address ? "\"" + *address + "\"" : "absent";
    testing::Outcome post, get, image;
    api().makePOST(address, [&] { post.success(); }, [&] { post.failure(); });
    api().makeGET(address, [&](std::string) { get.success(); }, [&] { get.failure(); });
    api().downloadImage(address, [&](std::shared_ptr<kit::Image>) { image.success(); },
                        [&] { image.failure(); });
    // Never inline: the caller returns before any callback runs.
    EXPECT_EQ(post.total() + get.total() + image.total(), 0) << name;
    // This ends as soon as each of the three has called back once. The idle wait after it gives a
    // second callback the chance to run, which the exact counts below would then reveal.
    kit::RunLoop::main().runUntil([&] { return post.total() && get.total() && image.total(); }, 70s);
    ASSERT_TRUE(testing::pumpUntilClientIsIdle()) << name;
    for (const auto* o : {&post, &get, &image}) {
      EXPECT_EQ(o->failures, 1) << name;
      EXPECT_EQ(o->callbacks, 0) << name;
      EXPECT_TRUE(o->allOnMainThread) << name;
    }
  }
}

TEST_F(BareTransfersTest, DroppedConnectionFailsOnce) {
  // Both faults are scripted with status 200. With the cut-short body a good status may arrive
  // before the transfer breaks, and the request must still fail, even for the POST, whose success
  // callback takes no value from the body.
  for (auto fault : {ScriptedReply::Fault::DropConnection, ScriptedReply::Fault::CutShortBody}) {
    service().script("POST", kHost, "/t/drop", ScriptedReply{.status = 200, .body = "{}", .fault = fault});
    service().script("GET", kHost, "/t/drop",
                     ScriptedReply{.status = 200, .body = R"({"postback_url":"https://x.test/pb"})", .fault = fault});
    testing::Outcome post, get;
    api().makePOST(kBase + "/t/drop", [&] { post.success(); }, [&] { post.failure(); });
    api().makeGET(kBase + "/t/drop", [&](std::string) { get.success(); }, [&] { get.failure(); });
    kit::RunLoop::main().runUntil([&] { return post.total() && get.total(); }, 30s);
    ASSERT_TRUE(testing::pumpUntilClientIsIdle());
    EXPECT_EQ(post.failures, 1);
    EXPECT_EQ(post.callbacks, 0);
    EXPECT_EQ(get.failures, 1);
    EXPECT_EQ(get.callbacks, 0);
    // Both passes use the same path, so this fault's scripts are removed before the next pass adds
    // its own.
    service().clearScripts();
  }
}

// --- threads ------------------------------------------------------------------------

TEST_F(BareTransfersTest, RequestStartedOnABackgroundThreadCallsBackOnTheMainThread) {
  service().script("POST", kHost, "/t/click", ScriptedReply{.status = 201});
  testing::Outcome outcome;
  // The join ends the starting thread before settle pumps the main loop, so the callbacks cannot
  // depend on that thread or on a run loop of its own.
  std::thread([&] {
    api().makePOST(kBase + "/t/click", [&] { outcome.success(); }, [&] { outcome.failure(); });
  }).join();
  testing::settle(outcome);
  EXPECT_EQ(outcome.callbacks, 1);
  EXPECT_EQ(outcome.failures, 0);
  EXPECT_TRUE(outcome.allOnMainThread);
}

TEST_F(BareTransfersTest, CallbacksAreReleasedOnTheMainThread) {
  // A waiting screen held by a callback must go away on the main thread.
  struct Holder {
    bool* releasedOnMain;
    // Records the thread on which the holder is destroyed, which is the thread that drops the last
    // shared reference.
    ~Holder() { *releasedOnMain = kit::isMainThread(); }
  };
  service().script("POST", kHost, "/t/click", ScriptedReply{.status = 200});
  bool releasedOnMain = false;
  testing::Outcome outcome;
  {
    // The inner scope ends the test's own reference once the call has returned. From then on the
    // holder lives through the copies captured by the two callbacks, so its end shows where the
    // client lets go of them.
    auto holder = std::make_shared<Holder>(Holder{&releasedOnMain});
    api().makePOST(
        kBase + "/t/click", [&, holder] { outcome.success(); }, [&, holder] { outcome.failure(); });
  }
  testing::settle(outcome);
  EXPECT_EQ(outcome.callbacks, 1);
  EXPECT_TRUE(releasedOnMain);
}

// The rows fix how the outcome is chosen: success wins whatever the failure type (true, 1 gives
// callback), type 1 gives failure1, and both 2 and 0 give failure2.
TEST(MockCall, CallsTheChosenCallbackAfterTheDelay) {
  struct Case {
    bool isSuccess;
    unsigned long failureType;
    int expected;  // 0 callback, 1 failure1, 2 failure2
  };
  // Ties the manual clock to the scope of the test, so the system clock comes back on whichever
  // path the test ends.
  struct ManualTime {
    ManualTime() { kit::installManualClock(); }
    ~ManualTime() { kit::restoreSystemClock(); }
  } manualTime;
  // A delay of 0 checks that even an immediate call is put off until the clock moves and does not
  // run inside doMockAPICall.
  for (long delay : {0L, 3L}) {
    for (Case c : {Case{true, 1, 0}, Case{false, 1, 1}, Case{false, 2, 2}, Case{false, 0, 2}}) {
      SCOPED_TRACE(delay);
      int calls[3] = {0, 0, 0};
      TavrinRestAPI::sharedInstance().doMockAPICall(
          delay, c.isSuccess, c.failureType, [&] { ++calls[0]; }, [&] { ++calls[1]; }, [&] { ++calls[2]; });
      EXPECT_EQ(calls[0] + calls[1] + calls[2], 0) << "never inline";
      if (delay > 0) {
        // For a delay of 3 this moves the clock to 2.5, still short of the due time. The step of 1
        // that follows reaches 3.5 and makes the call due.
        kit::advanceClock(static_cast<double>(delay) - 0.5);
        EXPECT_EQ(calls[0] + calls[1] + calls[2], 0) << "before the delay";
      }
      kit::advanceClock(1);
      kit::advanceClock(60);  // a second callback, even a late one, would have run
      // The chosen counter must be exactly 1 and the other two 0, which catches both a wrong
      // choice and a repeated call.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i], i == c.expected ? 1 : 0) << i;
    }
  }
}

}  // namespace
}  // namespace tavrin
