/*
 * Checks three small foundation services: settings looked up by name, captured log lines, and JSON
 * parsing and printing. Settings come from code first and then from the environment, log captures
 * record lines while they are alive, and parsing reports failure through an empty result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/Settings.h"

namespace {

TEST(SettingsTest, CodeWinsOverTheEnvironmentWhichIsReadOnce) {
  // The process id keeps the name from clashing with a variable that is already set.
  const std::string name = "KIT_TEST_SETTING_" + std::to_string(getpid());
  setenv(name.c_str(), "from env", 1);
  EXPECT_EQ(kit::settings::find(name), "from env");
  setenv(name.c_str(), "changed later", 1);
  EXPECT_EQ(kit::settings::get(name, "default"), "from env");  // read once

  kit::settings::set(name, "from code");
  EXPECT_EQ(kit::settings::find(name), "from code");
  kit::settings::set(name, "");
  EXPECT_EQ(kit::settings::find(name), "");  // given, though empty
  // Clearing removes the value set by code and uncovers the remembered environment value, not the
  // "changed later" that the environment now holds.
  kit::settings::clear(name);
  EXPECT_EQ(kit::settings::find(name), "from env");
  unsetenv(name.c_str());

  EXPECT_FALSE(kit::settings::find(name + "_UNSET"));
  EXPECT_EQ(kit::settings::get(name + "_UNSET", "fallback"), "fallback");
}

TEST(LogTest, CapturesLinesAndNestedCapturesAllRecord) {
  kit::LogCapture outer;
  kit::log("one");
  {
    // Captures stack: while inner lives, both record, so outer also gets the two "two" lines.
    // "three" comes after inner has ended.
    kit::LogCapture inner;
    kit::log("two");
    kit::log("two");
    EXPECT_EQ(inner.lines(), (std::vector<std::string>{"two", "two"}));
    EXPECT_EQ(inner.count("two"), 2u);
  }
  kit::log("three");
  EXPECT_EQ(outer.lines(), (std::vector<std::string>{"one", "two", "two", "three"}));
  EXPECT_TRUE(outer.contains("three"));
  // contains compares whole lines, so a prefix does not match.
  EXPECT_FALSE(outer.contains("thre"));
  outer.clear();
  EXPECT_TRUE(outer.lines().empty());
}

TEST(LogTest, LinesFromSeveralThreadsStayWhole) {
  kit::LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) kit::log("line from " + std::to_string(t));
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_EQ(capture.lines().size(), 400u);
  // The total alone could hide mixed text; counting exact lines per thread shows that none was
  // torn.
  for (int t = 0; t < 4; ++t) EXPECT_EQ(capture.count("line from " + std::to_string(t)), 100u);
}

TEST(JsonTest, ParsesWithoutExceptionsAndWritesPretty) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\":1} trailing", "nul"}) EXPECT_FALSE(kit::jsonParse(bad)) << bad;
  const auto value = kit::jsonParse(R"({"b":[1,2],"a":"x"})");
  ASSERT_TRUE(value);
  // Keys come out sorted, "a" before "b", although the input has them the other way round.
  EXPECT_EQ(kit::jsonPretty(*value), "{\n  \"a\": \"x\",\n  \"b\": [\n    1,\n    2\n  ]\n}");
  // A JSON null is a parsed value and differs from the empty result of a failure.
  EXPECT_EQ(kit::jsonParse("null"), nlohmann::json(nullptr));
  // The byte FF is not valid UTF-8; printing puts the replacement character U+FFFD, bytes EF BF
  // BD, in its place and does not throw.
  EXPECT_EQ(kit::jsonPretty(nlohmann::json("bad \xFF byte")), "\"bad \xEF\xBF\xBD byte\"");
}

}  // namespace
