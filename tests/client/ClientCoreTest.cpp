// The shared client, its identity and its exported constants.
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/Settings.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "tests/client/ClientTestSupport.h"

namespace tavrin {
namespace {

// Checks that the shared client is created once, that its identity values hold under sequential
// and concurrent use, and that its constants and host settings have the expected values. Here
// sixteen threads wait on one flag, call sharedInstance together and note the addresses they saw;
// a set of size 1 proves a single client and a single queue. The client outlives each test, so the
// tests that write identity values or settings put them back before they end.
TEST(SharedInstance, FirstCalledOnSeveralThreadsAtOnceYieldsOneClient) {
  constexpr int kThreads = 16;
  std::atomic<bool> go{false};
  // Sized up front so that each thread writes its own slot without a lock or a reallocation. The
  // joins make the writes visible to the checks.
  std::vector<const TavrinRestAPI*> seen(kThreads);
  std::vector<const kit::OperationQueue*> queues(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      auto& api = TavrinRestAPI::sharedInstance();
      seen[i] = &api;
      queues[i] = &api.connectionQueue();
    });
  }
  // Released after the last thread has been created, so that the calls overlap as closely as the
  // scheduler allows.
  go.store(true);
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<const TavrinRestAPI*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_EQ(std::set<const kit::OperationQueue*>(queues.begin(), queues.end()).size(), 1u);
  EXPECT_EQ(seen[0], &TavrinRestAPI::sharedInstance());
  EXPECT_EQ(queues[0]->maxConcurrentOperationCount(), -1) << "the platform decides";
}

TEST(Identity, KeepsAbsentAndEmptyApartAndEachValueItsLastWriter) {
  auto& api = TavrinRestAPI::sharedInstance();
  // The two states are written in turn because an optional tells them apart: nullopt reads back as
  // no value, "" as a value of length zero.
  api.setSubId2(std::nullopt);
  EXPECT_FALSE(api.subId2());
  api.setSubId2(std::string());
  ASSERT_TRUE(api.subId2());
  EXPECT_EQ(*api.subId2(), "");
  api.setSubId2("two");
  api.setPubId("p1");
  api.setPubId("p2");
  EXPECT_EQ(api.pubId(), "p2");
  EXPECT_EQ(api.subId2(), "two") << "writing one value leaves the others";
  api.setProdChannel(3);
  EXPECT_EQ(api.prodChannel(), 3);
  api.setProdChannel(std::nullopt);
  EXPECT_FALSE(api.prodChannel());
  api.setProductId(kMrProductId);
  EXPECT_EQ(api.productId(), "10");
  api.setSubId2(std::nullopt);
  api.setPubId(std::nullopt);
  api.setProductId(std::nullopt);
}

TEST(Identity, WritesAndReadsOnSeveralThreadsAtOnce) {
  // Run under the thread sanitizer: every access goes through the lock.
  auto& api = TavrinRestAPI::sharedInstance();
  // Set before the loop because building the User-Agent reads the app name and device model.
  testing::useTestHost();
  kit::LogCapture quiet;
  std::atomic<bool> stop{false};
  // Gives the reader a value with the expected prefix even if it runs before the writer's first
  // pass.
  api.setSubId1("user-start");
  std::thread writer([&] {
    for (int i = 0; !stop.load(); ++i) {
      api.setSubId1("user-" + std::to_string(i));
      api.setIsUnity(i % 2 == 0);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    auto value = api.subId1();
    // rfind limited to position 0 is a prefix test: it returns 0 for "user-17" and npos for
    // anything else. An absent value becomes "" and so fails as well.
    EXPECT_EQ(value.value_or("").rfind("user-", 0), 0u);
    (void)api.customUserAgent();
  }
  stop.store(true);
  writer.join();
  api.setSubId1(std::nullopt);
  api.setIsUnity(false);
}

TEST(Constants, AreThoseTheServiceAndHostsRelyOn) {
  EXPECT_EQ(kHTTPOk, 200);
  EXPECT_EQ(kHTTPCreated, 201);
  EXPECT_EQ(kHTTPNoContent, 204);
  EXPECT_EQ(kHTTPInvalid, 400);
  EXPECT_EQ(kHTTPNotFound, 404);
  EXPECT_EQ(kHTTPConflict, 409);
  EXPECT_STREQ(kWallProductId, "4");
  EXPECT_STREQ(kMrProductId, "10");
  EXPECT_STREQ(SpecialOfferId, "115518");
  EXPECT_STREQ(keySpecialOfferPresent, "isSpecialOfferPresent");
  EXPECT_STREQ(keySpecialOfferCurrencyCount, "specialOfferCurrencyCount");
  EXPECT_DOUBLE_EQ(TavrinMediaVersionNumber, 2.3);
  EXPECT_STREQ(TavrinMediaVersionString, "@(#)PROGRAM:TavrinMedia  PROJECT:TavrinMedia-2.3.4\n");
}

TEST(Constants, HostsAreSettingsWithDefaults) {
  EXPECT_EQ(BASE_URL(), "api.tavrinmedia.com");
  EXPECT_EQ(videoHost(), "video.tavrinmedia.com");
  EXPECT_EQ(publishersPage(), "https://api.tavrinmedia.com/publishers");
  // BASE_URL follows the setting on the next call, with no restart or new client, and clearing it
  // brings the default back. Leaving it set would point later tests at another host.
  kit::settings::set("TAVRIN_SERVICE_HOST", "127.0.0.1:8443");
  EXPECT_EQ(BASE_URL(), "127.0.0.1:8443");
  kit::settings::clear("TAVRIN_SERVICE_HOST");
  EXPECT_EQ(BASE_URL(), "api.tavrinmedia.com");
}

}  // namespace
}  // namespace tavrin
