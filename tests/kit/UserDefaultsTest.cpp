#include "kit/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/Testing.h"

namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::settings::set("KIT_USER_DEFAULTS_FILE", "");
    kit::resetUserDefaultsForTesting(defaults);
  }
  void TearDown() override {
    kit::settings::clear("KIT_USER_DEFAULTS_FILE");
    kit::resetUserDefaultsForTesting(defaults);
    if (!path.empty()) {
      std::filesystem::remove(path);
      for (const char* suffix : {".damaged", ".damaged.1", ".damaged.2"}) std::filesystem::remove(path + suffix);
    }
  }
  void writeFile(const std::string& contents) {
    path = (std::filesystem::temp_directory_path() /
            ("kit-defaults-" + std::to_string(getpid()) + ".plist")).string();
    std::ofstream(path, std::ios::binary) << contents;
    kit::settings::set("KIT_USER_DEFAULTS_FILE", path);
    kit::resetUserDefaultsForTesting(defaults);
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

std::string contentsOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string hostilePlist(const std::string& name) { return contentsOf(std::string(TAVRIN_TEST_CORPUS_DIR) + "/plist/" + name); }

TEST_F(UserDefaultsTest, ADamagedFileIsSetAsideAndTheDefaultsStartEmpty) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no property list", "not a plist"},
      {"no dictionary", "<plist version=\"1.0\"><array/></plist>"},
      {"key holding U+0000", hostilePlist("nulkey4.bplist")},
  };
  // Each damaged file goes aside under a name of its own, the earlier ones
  // untouched.
  const char* suffixes[] = {".damaged", ".damaged.1", ".damaged.2"};
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [name, contents] = cases[i];
    SCOPED_TRACE(name);
    ASSERT_FALSE(contents.empty());
    kit::LogCapture capture;
    writeFile(contents);
    EXPECT_FALSE(defaults.objectForKey("CompletedTransactions"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(contentsOf(path + suffixes[i]), contents);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("damaged"), std::string::npos) << capture.lines()[0];
    EXPECT_NE(capture.lines()[0].find(path + suffixes[i]), std::string::npos) << capture.lines()[0];
    defaults.setObject("k", 1);  // the store works
    EXPECT_EQ(defaults.objectForKey("k"), nlohmann::json(1));
  }
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(contentsOf(path + suffixes[i]), cases[i].second);
}

TEST_F(UserDefaultsTest, AMissingFileGivesEmptyDefaultsAndIsNotMade) {
  const std::string missing = "/nonexistent/defaults.plist";
  kit::settings::set("KIT_USER_DEFAULTS_FILE", missing);
  kit::resetUserDefaultsForTesting(defaults);
  kit::LogCapture capture;
  EXPECT_FALSE(defaults.objectForKey("x"));
  EXPECT_FALSE(std::filesystem::exists(missing + ".damaged"));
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
