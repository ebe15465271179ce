// The nesting bound of JSON read from outside: refused at parse time, before
// anything could copy, compare or write the value recursively.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/foundation/Json.h"

namespace {

using Kind = kit::JsonError::Kind;

// Repeats open, puts inner in the middle and closes as often. With 2 levels, "{\"a\":", "}" and
// "[]" it gives {"a":{"a":[]}}, which is three levels deep because inner adds its own.
std::string nested(size_t levels, const std::string& open = "[", const std::string& close = "]",
                   const std::string& inner = "") {
  std::string text;
  for (size_t i = 0; i < levels; ++i) text += open;
  text += inner;
  for (size_t i = 0; i < levels; ++i) text += close;
  return text;
}

TEST(JsonDepthTest, DocumentsDeeperThanTheBoundAreRefusedWithTheirCause) {
  const size_t bound = kit::kMaxJsonDepth;
  // The bound is inclusive: that many lists are read and one more is refused. The object case
  // reaches one past it through its inner list. The 500 stray closing brackets would hide the
  // depth from a counter that could fall below zero, and the escaped quote in the text case must
  // not end the string early.
  const struct {
    const char* name;
    std::string text;
    std::optional<Kind> refused;  // none: read
  } cases[] = {
      {"lists at the bound", nested(bound), std::nullopt},
      {"lists one past the bound", nested(bound + 1), Kind::TooDeep},
      {"objects one past the bound", nested(bound, "{\"a\":", "}", "[]"), Kind::TooDeep},
      {"the deep reply that killed a worker", "{\"surveys\":[" + nested(100000) + "]}", Kind::TooDeep},
      {"deep and never closed", std::string(200000, '['), Kind::TooDeep},
      {"brackets inside texts are text", "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]",
       std::nullopt},
      {"stray closing brackets make no room", std::string(500, ']') + nested(bound + 1), Kind::TooDeep},
      {"shallow but malformed", "{\"a\": [1,}", Kind::Malformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so a kind or message left by the previous document cannot satisfy
    // the checks.
    kit::JsonError error;
    const auto value = kit::jsonParse(c.text, &error);
    if (!c.refused) {
      EXPECT_TRUE(value.has_value());
      continue;
    }
    EXPECT_FALSE(value.has_value());
    EXPECT_EQ(error.kind, *c.refused);
    // The 256 is written out here and not taken from kMaxJsonDepth, so a change of the bound has
    // to be matched in this text.
    EXPECT_EQ(error.message, *c.refused == Kind::TooDeep ? "nested deeper than 256 levels" : "no valid JSON");
  }
}

TEST(JsonDepthTest, AValueBuiltInMemoryIsMeasuredWithoutRecursion) {
  // A plain number has depth 0 and an empty list already has depth 1. The nested value further
  // down counts object, object, list, so it is deeper than 2 but not deeper than 3.
  EXPECT_FALSE(kit::jsonDeeperThan(nlohmann::json(1), 0));
  EXPECT_FALSE(kit::jsonDeeperThan(nlohmann::json::array(), 1));
  EXPECT_TRUE(kit::jsonDeeperThan(nlohmann::json::array(), 0));
  EXPECT_FALSE(kit::jsonDeeperThan(nlohmann::json{{"a", {{"b", {1, 2}}}}}, 3));
  EXPECT_TRUE(kit::jsonDeeperThan(nlohmann::json{{"a", {{"b", {1, 2}}}}}, 2));

  // Built level by level (as nothing but a program can): far past any stack.
  nlohmann::json deep = nlohmann::json::array();
  // Points at the deepest list so far. Each step appends only to that list, so the levels above it
  // do not move and the pointer stays valid. The result has 100,001 levels.
  nlohmann::json* innermost = &deep;
  for (int i = 0; i < 100000; ++i) {
    innermost->push_back(nlohmann::json::array());
    innermost = &innermost->back();
  }
  EXPECT_TRUE(kit::jsonDeeperThan(deep, kit::kMaxJsonDepth));
}

}  // namespace
