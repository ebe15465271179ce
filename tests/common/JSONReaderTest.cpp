// The reading rules every reply is read by: absent for missing, null and
// wrong kinds; the text form of numbers; flags and whole numbers from
// numbers or texts.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TavrinMedia/common/JSONReader.h"

namespace tavrin {
namespace {

using nlohmann::json;

// Parsed once and shared as a const value, so a test that changes a reply must work on a copy.
// Keys starting with "t_" hold texts that look like flags or numbers, and "big" is 2^64 - 1, the
// largest unsigned 64-bit value.
const json kReply = json::parse(R"({
  "text": "Mega Offer",
  "empty": "",
  "null": null,
  "int": 115518,
  "negative": -7,
  "big": 18446744073709551615,
  "float": 12.5,
  "whole_float": 30.0,
  "tiny": 0.1,
  "true": true,
  "false": false,
  "zero": 0,
  "two": 2,
  "half": 0.5,
  "t_true": "true",
  "t_yes": "yes",
  "t_no": "no",
  "t_zero": "0",
  "t_one": "1",
  "t_num": "  42abc",
  "t_float": "9.9",
  "object": {"a": 1},
  "empty_object": {},
  "list": [1, {"a": 1}, "x", null, {"b": 2}, []]
})");

TEST(ObjectOrNilForKey, AbsentForMissingNullAndNonObjects) {
  EXPECT_EQ(objectOrNilForKey(kReply, "missing"), nullptr);
  EXPECT_EQ(objectOrNilForKey(kReply, "null"), nullptr);
  ASSERT_NE(objectOrNilForKey(kReply, "false"), nullptr) << "false is a value";
  EXPECT_EQ(*objectOrNilForKey(kReply, "false"), false);
  // An array is not indexed by a numeric key: "0" finds nothing although the array has a first
  // element.
  EXPECT_EQ(objectOrNilForKey(json::array({1}), "0"), nullptr);
  EXPECT_EQ(objectOrNilForKey(json("text"), "text"), nullptr);
  // With exceptions turned off, json::parse returns a discarded value for bad input, and that must
  // read as having no keys.
  EXPECT_EQ(objectOrNilForKey(json::parse("{oops", nullptr, false), "text"), nullptr)
      << "a body that is not JSON";
}

TEST(ReadText, TextFormOfEachKind) {
  struct Case {
    const char* key;
    std::optional<std::string> expected;
  };
  // "big" keeps all its digits, which a pass through a double or a signed integer would lose. A
  // whole float drops its fraction, 30.0 giving "30", and booleans give "1" and "0".
  const std::vector<Case> cases = {
      {"text", "Mega Offer"},
      {"empty", ""},
      {"missing", std::nullopt},
      {"null", std::nullopt},
      {"int", "115518"},
      {"negative", "-7"},
      {"big", "18446744073709551615"},
      {"float", "12.5"},
      {"whole_float", "30"},
      {"tiny", "0.1"},
      {"true", "1"},
      {"false", "0"},
      {"object", std::nullopt},
      {"list", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readText(kReply, c.key), c.expected) << c.key;

  // takeText reads by the same rules; only a text is moved out, leaving null.
  for (const auto& c : cases) {
    // A fresh copy for each case, because takeText changes the reply it reads.
    json reply = kReply;
    EXPECT_EQ(takeText(reply, c.key), c.expected) << c.key;
    // Asked of the untouched reply. contains() goes first because at() throws on a missing key.
    const bool wasText = kReply.contains(c.key) && kReply.at(c.key).is_string();
    if (wasText) {
      // The key stays in the reply with a null value, which is why a second take finds the text
      // absent. The empty text counts as a text here too.
      EXPECT_TRUE(reply.at(c.key).is_null()) << c.key;
      EXPECT_EQ(takeText(reply, c.key), std::nullopt) << c.key << " taken twice";
    } else {
      // Compares the whole reply, so a missing key that got inserted by the lookup would be caught
      // as well.
      EXPECT_EQ(reply, kReply) << c.key << " is left as it was";
    }
  }
}

TEST(ReadFlag, FromBooleansNumbersAndTexts) {
  struct Case {
    const char* key;
    bool expected;
  };
  // 0.5 is true, so a number must be compared with zero before any rounding to an integer. An
  // empty text is false, like a missing key.
  const std::vector<Case> cases = {
      {"true", true},    {"false", false},   {"zero", false},  {"two", true},     {"half", true},
      {"t_true", true},  {"t_yes", true},    {"t_no", false},  {"t_zero", false}, {"t_one", true},
      {"missing", false}, {"null", false},   {"object", false}, {"list", false},  {"empty", false},
  };
  for (const auto& c : cases) EXPECT_EQ(readFlag(kReply, c.key), c.expected) << c.key;
}

TEST(ReadInteger, FromNumbersAndTexts) {
  struct Case {
    const char* key;
    long long expected;
  };
  // Fractions are cut off, 12.5 giving 12. Texts are read up to the first character that does not
  // fit, after leading spaces: "  42abc" gives 42, and "yes" gives 0 although readFlag takes it as
  // true. "big" stops at the largest signed value.
  const std::vector<Case> cases = {
      {"int", 115518}, {"negative", -7},   {"float", 12},   {"half", 0},      {"true", 1},
      {"t_num", 42},   {"t_float", 9},     {"t_yes", 0},    {"missing", 0},   {"null", 0},
      {"object", 0},   {"list", 0},        {"big", 9223372036854775807LL},
  };
  for (const auto& c : cases) EXPECT_EQ(readInteger(kReply, c.key), c.expected) << c.key;
  // Converting a double outside the range of long long is undefined behaviour in C++, so the
  // limits have to be applied before the cast.
  EXPECT_EQ(integerValue(json(1e300)), 9223372036854775807LL);
  // The smallest value is written as a subtraction because 9223372036854775808 does not fit a long
  // long literal.
  EXPECT_EQ(integerValue(json(-1e300)), -9223372036854775807LL - 1);
}

TEST(ReadObjectAndList, AbsentWhenOfAnotherKind) {
  EXPECT_NE(readObject(kReply, "object"), nullptr);
  // An empty object is still present; callers can tell it from a missing one by the pointer.
  EXPECT_NE(readObject(kReply, "empty_object"), nullptr);
  EXPECT_EQ(readObject(kReply, "list"), nullptr);
  EXPECT_EQ(readObject(kReply, "text"), nullptr);
  EXPECT_EQ(readObject(kReply, "null"), nullptr);
  EXPECT_NE(readList(kReply, "list"), nullptr);
  EXPECT_EQ(readList(kReply, "object"), nullptr);
  EXPECT_EQ(readList(kReply, "missing"), nullptr);
}

TEST(ObjectEntries, SkipsEntriesThatAreNotObjectsInOrder) {
  // Of the six list entries only the second and fifth are objects; the number, text, null and
  // nested empty list are dropped.
  auto entries = objectEntries(readList(kReply, "list"));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(readInteger(*entries[0], "a"), 1);
  EXPECT_EQ(readInteger(*entries[1], "b"), 2);
  // Null is accepted, so the result of readList can be passed straight in without a check.
  EXPECT_TRUE(objectEntries(nullptr).empty());
  EXPECT_TRUE(objectEntries(kReply).empty()) << "an object is not a list";
}

TEST(Reader, NeverThrowsOnAnyShape) {
  // Covers truncated bodies, which parse to a discarded value, top-level values that are not
  // objects, and the right key holding the wrong kind.
  for (const char* body : {"", "null", "[]", "{}", "\"x\"", "12", "{\"a\":", "[[[[", "{\"text\":[1,2]}"}) {
    const json value = json::parse(body, nullptr, false);
    EXPECT_NO_THROW({
      (void)readText(value, "text");
      json taken = value;
      (void)takeText(taken, "text");
      (void)readObject(taken, "text");
      (void)readFlag(value, "text");
      (void)readInteger(value, "text");
      (void)readObject(value, "text");
      (void)objectEntries(readList(value, "text"));
      (void)objectEntries(value);
    }) << body;
  }
}

}  // namespace
}  // namespace tavrin
