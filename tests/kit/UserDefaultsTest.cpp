#include "kit/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"

namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::settings::set("KIT_USER_DEFAULTS_FILE", "");
    defaults.resetForTesting();
  }
  void TearDown() override {
    kit::settings::clear("KIT_USER_DEFAULTS_FILE");
    defaults.resetForTesting();
    if (!path.empty()) std::filesystem::remove(path);
  }
  void writeFile(const std::string& contents) {
    path = (std::filesystem::temp_directory_path() /
            ("kit-defaults-" + std::to_string(getpid()) + ".plist")).string();
    std::ofstream(path) << contents;
    kit::settings::set("KIT_USER_DEFAULTS_FILE", path);
    defaults.resetForTesting();
  }

  kit::UserDefaults& defaults = kit::UserDefaults::standard();
  std::string path;
};

TEST_F(UserDefaultsTest, StoresReadsAndRemovesValues) {
  EXPECT_FALSE(defaults.objectForKey("k"));
  defaults.setObject("k", nlohmann::json::array({"a", "b"}));
  defaults.setObject("n", 42);
  defaults.setObject("s", "text");
  EXPECT_EQ(*defaults.objectForKey("k"), nlohmann::json::array({"a", "b"}));
  EXPECT_EQ(*defaults.arrayForKey("k"), nlohmann::json::array({"a", "b"}));
  EXPECT_FALSE(defaults.arrayForKey("n"));  // not a list
  EXPECT_FALSE(defaults.arrayForKey("s"));
  EXPECT_FALSE(defaults.arrayForKey("missing"));
  EXPECT_EQ(defaults.stringForKey("s"), "text");
  EXPECT_FALSE(defaults.stringForKey("n"));

  defaults.removeObjectForKey("k");
  EXPECT_FALSE(defaults.objectForKey("k"));
  defaults.setObject("n", nullptr);  // setting nothing removes
  EXPECT_FALSE(defaults.objectForKey("n"));
  EXPECT_TRUE(defaults.synchronize());
}

TEST_F(UserDefaultsTest, LoadsThePropertyListNamedByTheSettingOnce) {
  writeFile(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>CompletedTransactions</key>
  <array><array><string>t1</string><string>t2</string></array><array><string>t3</string></array></array>
  <key>Name</key><string>host</string>
</dict></plist>)");
  const auto list = defaults.arrayForKey("CompletedTransactions");
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (nlohmann::json{{"t1", "t2"}, {"t3"}}));
  EXPECT_EQ(defaults.stringForKey("Name"), "host");

  defaults.removeObjectForKey("CompletedTransactions");
  EXPECT_FALSE(defaults.objectForKey("CompletedTransactions"));  // the file is not read again
  EXPECT_TRUE(std::filesystem::exists(path));                    // nor written
}

TEST_F(UserDefaultsTest, AnUnreadableFileGivesEmptyDefaults) {
  for (const char* contents : {"not a plist", "<plist version=\"1.0\"><array/></plist>"}) {
    kit::LogCapture capture;
    writeFile(contents);
    EXPECT_FALSE(defaults.objectForKey("CompletedTransactions")) << contents;
    EXPECT_EQ(capture.lines().size(), 1u) << contents;
  }
  kit::settings::set("KIT_USER_DEFAULTS_FILE", "/nonexistent/defaults.plist");
  defaults.resetForTesting();
  kit::LogCapture capture;
  EXPECT_FALSE(defaults.objectForKey("x"));
}

TEST_F(UserDefaultsTest, IsSafeFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string key = "k" + std::to_string(t);
        defaults.setObject(key, i);
        EXPECT_TRUE(defaults.objectForKey(key));
        defaults.arrayForKey("k0");
        if (i % 3 == 0) defaults.removeObjectForKey(key);
      }
    });
  }
  for (auto& t : threads) t.join();
}

}  // namespace
