#pragma once
// What the offer wall's screen tests share: the service paths of a
// publisher's wall, scripted bodies, a request's query value, and a fixture
// that starts every test as a new process would and puts the device, the
// clock and the category cache back afterwards.
//
//   class MyWallTest : public tavrin::testing::OfferWallTest {};
//   service().script("GET", "", offersPath("pubx"), {.status = 200, .body = offersBody("Listed", 3)});
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "kit/system/Device.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ClientIdle.h"
#include "tests/offerwall/OfferWallTestPeers.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin::testing {

// Every wall of these tests has ad wall "wall1" and user "user1".
inline std::string detailsPath(const std::string& pub) {
  return "/adwall/api/v1.1/publisher/" + pub + "/profile/wall1/details.json";
}
inline std::string surveysPath(const std::string& pub) {
  return "/v1/publisher/" + pub + "/user-profile/4/wall1/user1/surveys.json";
}
inline std::string offersPath(const std::string& pub) {
  return "/adwall/api/publisher/" + pub + "/profile/wall1/offers.json";
}
inline std::string ticketsPath(const std::string& pub) {
  return "/adwall/api/publisher/" + pub + "/profile/wall1/user/user1/tickets.json";
}

// A details reply: profile surveys on or off, with the given customization
// object (none leaves the key out).
inline std::string detailsBody(bool profileSurveys, const std::string& customization = "") {
  return std::string(R"({"profile": {"settings": {"profile_surveys": )") + (profileSurveys ? "true" : "false") +
         R"(, "currency": {"name": "Coins", "visible": true})" +
         (customization.empty() ? "" : R"(, "customization": )" + customization) + "}}}";
}

// An offers page of `count` plain offers named "<prefix> i", and the special
// offer's entry when a reward is given.
inline std::string offersBody(const std::string& prefix, int count, std::optional<long> specialReward = std::nullopt) {
  std::string entries;
  for (int i = 0; i < count; ++i) {
    if (i) entries += ",";
    entries += R"({"offer_id": )" + std::to_string(300000 + i) + R"(, "name": ")" + prefix + " " +
               std::to_string(i) + R"(", "currency_count": 10, "click_url": "https://example.com/o)" +
               std::to_string(i) + R"("})";
  }
  if (specialReward) {
    if (!entries.empty()) entries += ",";
    entries += R"({"offer_id": "115518", "name": "Special", "currency_count": )" + std::to_string(*specialReward) +
               R"(, "click_url": "https://example.com/special"})";
  }
  return R"({"offers": [)" + entries + "]}";
}

// One survey entry, "Survey i" for 40 credits at https://example.com/s<i>.
inline std::string surveyJson(int i) {
  return R"({"survey_id": )" + std::to_string(9000 + i) + R"(, "name": "Survey )" + std::to_string(i) +
         R"(", "minutes": 5, "currency_count": 40, "click_url": "https://example.com/s)" + std::to_string(i) + R"("})";
}

inline std::string surveysBody(int count) {
  std::string body = R"({"surveys": [)";
  for (int i = 0; i < count; ++i) body += (i ? "," : "") + surveyJson(i);
  return body + "]}";
}

inline std::optional<std::string> param(const service::RecordedRequest& request, const std::string& name) {
  auto it = request.params.find(name);
  if (it == request.params.end()) return std::nullopt;
  return it->second;
}

class OfferWallTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    useTestHost();
    registerFrameworkClasses();
    TNFiltersViewControllerTestPeer::resetCategoryCache();
  }
  void TearDown() override {
    kit::restoreSystemClock();
    kit::Device::current().reset();
    TNFiltersViewControllerTestPeer::resetCategoryCache();
    // The cells' thumbnails may still be loading; let them end inside the test.
    sharedOperationQueue().waitUntilAllOperationsAreFinished();
    ServiceTest::TearDown();
  }
};

}  // namespace tavrin::testing
