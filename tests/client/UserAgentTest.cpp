// The User-Agent in its two forms, and the advertising values that requests
// send, as the stand-in service receives them.
#include <string>

#include <gtest/gtest.h>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/system/AdvertisingIdentifier.h"
#include "TavrinMedia/client/ServiceRequest.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

// The API object and the advertising identifier are shared by the whole process, so the Unity flag
// is put back both before and after a test; left on, it would change the header that other tests
// expect.
class UserAgentTest : public testing::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    testing::useTestHost();
    TavrinRestAPI::sharedInstance().setIsUnity(false);
  }
  void TearDown() override {
    TavrinRestAPI::sharedInstance().setIsUnity(false);
    kit::AdvertisingIdentifier::shared().reset();
    ServiceTest::TearDown();
  }

  // Sends one GET built the way every service request is, and returns what
  // the service received.
  service::RecordedRequest sendOne(bool withAdvertising = false) {
    // Earlier requests are dropped first, so the size check below counts this call's request alone
    // and a test may call this in a loop.
    service().clearRequests();
    auto request = client::ServiceRequest::GET("https://%@/adwall/categories.json", BASE_URL());
    if (withAdvertising) request.advertisingQuery();
    testing::Outcome outcome;
    // The callbacks hold a reference to the local outcome, so settle has to see one of them finish
    // before this function returns.
    request.send(client::ReplyHandler<client::NoValue>{
        .build = {},
        .deliver = [&](long, client::NoValue&&) { outcome.success(); },
        .failure = [&] { outcome.failure(); }});
    testing::settle(outcome);
    EXPECT_EQ(outcome.callbacks, 1);
    auto received = service().requestsTo("/adwall/categories.json");
    EXPECT_EQ(received.size(), 1u);
    // A failed EXPECT does not leave the function, so an empty list can get this far; calling
    // front() on it would be undefined, hence the default record.
    return received.empty() ? service::RecordedRequest{} : received.front();
  }
};

TEST_F(UserAgentTest, BothFormsWithTheirLogLine) {
  auto& api = TavrinRestAPI::sharedInstance();
  const std::string plain = "TestHost Tavrin-SDK (iOS/iPhone)";
  const std::string unity = "TestHost Tavrin-SDK (iOS-UNITY/iPhone)";
  {
    kit::LogCapture log;
    EXPECT_EQ(api.customUserAgent(), plain);
    EXPECT_EQ(log.count("User-Agent " + plain), 1u);
  }
  api.setIsUnity(true);
  {
    kit::LogCapture log;
    EXPECT_EQ(api.customUserAgent(), unity);
    EXPECT_EQ(log.count("User-Agent " + unity), 1u);
  }
}

TEST_F(UserAgentTest, KeepsTheFirstValuesItRead) {
  auto& api = TavrinRestAPI::sharedInstance();
  const std::string first = api.customUserAgent();
  kit::Device::current().setModel("iPad");
  kit::Bundle::mainBundle().setName(std::string("Other"));
  EXPECT_EQ(api.customUserAgent(), first);
  // The device and bundle changed above are shared too, so the test host is set up again; a failed
  // EXPECT before this does not skip it.
  testing::useTestHost();
}

TEST_F(UserAgentTest, EveryRequestCarriesTheUnityFormOnceSet) {
  EXPECT_EQ(sendOne().header("User-Agent"), "TestHost Tavrin-SDK (iOS/iPhone)");
  // The plain form has already been built and sent by now, so a string kept for it must not be
  // served once the flag changes.
  TavrinRestAPI::sharedInstance().setIsUnity(true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sendOne().header("User-Agent"), "TestHost Tavrin-SDK (iOS-UNITY/iPhone)") << i;
  }
}

TEST_F(UserAgentTest, TrackingValueFollowsTheUsersChoice) {
  auto& ad = kit::AdvertisingIdentifier::shared();
  ad.setUUIDString("6D92078A-8246-4BA4-AE5B-76104861E7DC");
  struct Case {
    bool enabled;
    const char* sent;
  };
  // On, off, then on again: a value read once and kept would pass the first round and fail the
  // second.
  for (Case c : {Case{true, "1"}, Case{false, "0"}, Case{true, "1"}}) {
    ad.setAdvertisingTrackingEnabled(c.enabled);
    EXPECT_EQ(client::trackingValue(), c.sent);
    auto received = sendOne(/*withAdvertising=*/true);
    auto tracking = received.params.equal_range("limit_tracking");
    // Counting the range catches a parameter sent twice, which find would hide, and the ASSERT
    // guards the dereference that follows.
    ASSERT_EQ(std::distance(tracking.first, tracking.second), 1);
    EXPECT_EQ(tracking.first->second, c.sent) << "enabled=" << c.enabled;
    auto device = received.params.find("device");
    ASSERT_NE(device, received.params.end());
    EXPECT_EQ(device->second, "6D92078A-8246-4BA4-AE5B-76104861E7DC");
  }
}

}  // namespace
}  // namespace tavrin
