/*
 * Checks that the shared device, advertising-identifier and reachability objects answer in layers:
 * a value set in code wins, then a string in kit::settings, then a built-in answer. The fixtures
 * hold references to process-wide objects, so TearDown clears the setting keys and drops the
 * values set in code; otherwise one test's answers would leak into the next. Several tests change
 * a setting between two queries on the same object, so settings have to be read at query time and
 * not cached.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "kit/foundation/Settings.h"
#include "kit/system/AdvertisingIdentifier.h"
#include "kit/system/Device.h"
#include "kit/system/Reachability.h"

namespace {

using kit::UserInterfaceIdiom;

class DeviceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    kit::settings::clear("KIT_DEVICE_MODEL");
    kit::settings::clear("KIT_DEVICE_IDIOM");
    kit::Device::current().reset();
  }
  kit::Device& device = kit::Device::current();
};

TEST_F(DeviceTest, DefaultsToAPhone) {
  // The fixture cleans up after a test, not before it, so this drops anything set on the shared
  // device earlier in the process.
  device.reset();
  EXPECT_EQ(device.model(), "iPhone");
  EXPECT_EQ(device.userInterfaceIdiom(), UserInterfaceIdiom::Phone);
}

TEST_F(DeviceTest, SettingsGiveTheDefaults) {
  struct Case {
    const char* model;  // nullptr: not set
    const char* idiom;
    std::string expectedModel;
    UserInterfaceIdiom expectedIdiom;
  };
  // Without an idiom setting the model decides: "iPad" gives Pad, "iPod touch" gives Phone. An
  // idiom setting beats the model, so "iPad Pro" with "phone" is Phone, and the unknown "watch"
  // falls back to Phone.
  const Case cases[] = {
      {"iPad", nullptr, "iPad", UserInterfaceIdiom::Pad},
      {"iPad Pro", "phone", "iPad Pro", UserInterfaceIdiom::Phone},
      {nullptr, "pad", "iPhone", UserInterfaceIdiom::Pad},
      {"iPod touch", nullptr, "iPod touch", UserInterfaceIdiom::Phone},
      {nullptr, "watch", "iPhone", UserInterfaceIdiom::Phone},
  };
  for (const auto& c : cases) {
    // A null pointer must not reach std::string, so "-" marks a value that is not set.
    SCOPED_TRACE(std::string(c.model ? c.model : "-") + " / " + (c.idiom ? c.idiom : "-"));
    // A null column sets nothing, so without clearing both keys a row would inherit the values of
    // the row before it.
    kit::settings::clear("KIT_DEVICE_MODEL");
    kit::settings::clear("KIT_DEVICE_IDIOM");
    if (c.model) kit::settings::set("KIT_DEVICE_MODEL", c.model);
    if (c.idiom) kit::settings::set("KIT_DEVICE_IDIOM", c.idiom);
    EXPECT_EQ(device.model(), c.expectedModel);
    EXPECT_EQ(device.userInterfaceIdiom(), c.expectedIdiom);
  }
}

TEST_F(DeviceTest, SetValuesWinUntilReset) {
  kit::settings::set("KIT_DEVICE_MODEL", "iPhone");
  device.setModel("iPad");
  device.setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
  EXPECT_EQ(device.model(), "iPad");
  EXPECT_EQ(device.userInterfaceIdiom(), UserInterfaceIdiom::Pad);
  // Uncovers the model setting made above; no idiom is set, so Phone follows from "iPhone".
  device.reset();
  EXPECT_EQ(device.model(), "iPhone");
  EXPECT_EQ(device.userInterfaceIdiom(), UserInterfaceIdiom::Phone);
}

class AdvertisingIdentifierTest : public ::testing::Test {
 protected:
  void TearDown() override {
    kit::settings::clear("KIT_ADVERTISING_ID");
    kit::settings::clear("KIT_TRACKING_ENABLED");
    ids.reset();
  }
  kit::AdvertisingIdentifier& ids = kit::AdvertisingIdentifier::shared();
};

TEST_F(AdvertisingIdentifierTest, DefaultIsOneRandomVersion4UuidPerProcess) {
  ids.reset();
  std::string id = ids.uuidString();
  EXPECT_TRUE(std::regex_match(id, std::regex("^[0-9A-F-]{36}$"))) << id;
  // The third group starts with the version digit 4, and the fourth with 8, 9, A or B, which are
  // the variant bits 10.
  EXPECT_TRUE(std::regex_match(id, std::regex("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$")))
      << id;
  EXPECT_EQ(ids.uuidString(), id);
  ids.setUUIDString("00000000-0000-0000-0000-000000000001");
  // Drops the identifier set in code but must not draw a new random one: the first value has to
  // come back.
  ids.reset();
  EXPECT_EQ(ids.uuidString(), id);
}

TEST_F(AdvertisingIdentifierTest, SettingAndCodeGiveTheIdentifierInUpperCase) {
  kit::settings::set("KIT_ADVERTISING_ID", "6d1f0e7a-0b5c-4c11-9a52-3f0c2b9d8e4f");
  EXPECT_EQ(ids.uuidString(), "6D1F0E7A-0B5C-4C11-9A52-3F0C2B9D8E4F");
  // The setting is still in place here, so this also shows that code wins over it.
  ids.setUUIDString("abcdefab-cdef-4abc-8def-abcdefabcdef");
  EXPECT_EQ(ids.uuidString(), "ABCDEFAB-CDEF-4ABC-8DEF-ABCDEFABCDEF");
}

TEST_F(AdvertisingIdentifierTest, TrackingFlagIsReadAfreshAndSettable) {
  EXPECT_TRUE(ids.isAdvertisingTrackingEnabled());
  kit::settings::set("KIT_TRACKING_ENABLED", "0");
  EXPECT_FALSE(ids.isAdvertisingTrackingEnabled());
  kit::settings::set("KIT_TRACKING_ENABLED", "1");
  EXPECT_TRUE(ids.isAdvertisingTrackingEnabled());
  ids.setAdvertisingTrackingEnabled(false);
  EXPECT_FALSE(ids.isAdvertisingTrackingEnabled());
  ids.setAdvertisingTrackingEnabled(true);
  // The setting now says the opposite of the value set in code, which stays hidden until reset
  // uncovers it.
  kit::settings::set("KIT_TRACKING_ENABLED", "0");
  EXPECT_TRUE(ids.isAdvertisingTrackingEnabled());
  ids.reset();
  EXPECT_FALSE(ids.isAdvertisingTrackingEnabled());
}

class ReachabilityTest : public ::testing::Test {
 protected:
  void TearDown() override {
    kit::settings::clear("KIT_REACHABILITY");
    reachability.setForced(std::nullopt);
  }
  kit::Reachability& reachability = kit::Reachability::shared();
};

TEST_F(ReachabilityTest, ForcedAnswerWinsOverSettingAndPassiveCheck) {
  reachability.setForced(false);
  EXPECT_FALSE(reachability.isInternetReachable());
  kit::settings::set("KIT_REACHABILITY", "reachable");
  EXPECT_FALSE(reachability.isInternetReachable());
  reachability.setForced(true);
  kit::settings::set("KIT_REACHABILITY", "unreachable");
  EXPECT_TRUE(reachability.isInternetReachable());
  // With no forced answer the setting shows through, and it is still "unreachable" from above.
  reachability.setForced(std::nullopt);
  EXPECT_FALSE(reachability.isInternetReachable());
  kit::settings::set("KIT_REACHABILITY", "reachable");
  EXPECT_TRUE(reachability.isInternetReachable());
}

TEST_F(ReachabilityTest, PassiveCheckAnswersWithoutCrashing) {
  kit::settings::set("KIT_REACHABILITY", "sometimes");  // not a forced answer
  // The answer depends on the network of the machine, so the test can only ask that two queries
  // agree.
  bool first = reachability.isInternetReachable();
  EXPECT_EQ(reachability.isInternetReachable(), first);
}

}  // namespace
