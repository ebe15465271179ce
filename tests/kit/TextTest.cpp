#include "kit/foundation/Text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace kit::text;

TEST(TextTest, TrimsThePlatformsSets) {
  struct Case {
    std::string in, whitespace, whitespaceAndNewlines;
  };
  const Case cases[] = {
      {"  a b  ", "a b", "a b"},
      {"\ta\t", "a", "a"},
      {"\u00A0\u2003a\u3000\u202F", "a", "a"},  // no-break, em and ideographic spaces
      {"\na\r\n", "\na\r\n", "a"},
      {"\u0085a\u2028\u2029", "\u0085a\u2028\u2029", "a"},
      {" \n a \n ", "\n a \n", "a"},
      {"\x0B" "a\x0C", "\x0B" "a\x0C", "\x0B" "a\x0C"},  // VT and FF are in neither set
      {"", "", ""},
      {" \t \u00A0", "", ""},
      {" \xFF ", "\xFF", "\xFF"},  // an invalid byte is kept as it is
      {"\u200Ba\u200B", "\u200Ba\u200B", "\u200Ba\u200B"},  // zero width space is no space separator
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimWhitespace(c.in), c.whitespace) << c.in;
    EXPECT_EQ(trimWhitespaceAndNewlines(c.in), c.whitespaceAndNewlines) << c.in;
  }
}

TEST(TextTest, ChangesTheCaseOfNonAsciiLetters) {
  struct Case {
    std::string upper, lower;
  };
  const Case cases[] = {
      {"HELLO WORLD 123", "hello world 123"},
      {"ÀÉÎÕÜ ÇÑ ÆØÅ Þ", "àéîõü çñ æøå þ"},
      {"ŁÓDŹ ŽĽŤ ŐŰ ĞŞ", "łódź žľť őű ğş"},
      {"ΑΒΓΔ ΆΈΉΊΌΎΏ", "αβγδ άέήίόύώ"},
      {"ПРИВЕТ ЁЖ ЄЇЎ", "привет ёж єїў"},
      {"ŞTEFAN ȚARĂ", "ştefan țară"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lowercase(c.upper), c.lower) << c.upper;
    EXPECT_EQ(uppercase(c.lower), c.upper) << c.lower;
  }
  EXPECT_EQ(lowercase("Ÿ×"), "ÿ×");
  EXPECT_EQ(lowercase("ΟΔΟΣ ΣΑΣ"), "οδος σας");  // a final sigma at the end of each word
  EXPECT_EQ(lowercase("İ"), "i\u0307");
  EXPECT_EQ(uppercase("straße"), "STRASSE");
  EXPECT_EQ(uppercase("ς µ"), "Σ Μ");
  EXPECT_EQ(lowercase("A\xFF\xC3"), "a\xFF\xC3");  // invalid and cut-off bytes pass through
  EXPECT_EQ(lowercase("😀 ÄB"), "😀 äb");
}

TEST(TextTest, CountsUTF16Units) {
  struct Case {
    std::string text;
    size_t units;
  };
  const Case cases[] = {
      {"", 0}, {"abc", 3}, {"é", 1}, {"日本", 2}, {"😀", 2}, {"a😀b", 4}, {"👍🏽", 4},
      {"\xFF", 1}, {"\xE6\x97", 2}, {"\xF0\x9F\x98", 3},  // invalid or cut-off bytes count one each
      {"\xED\xA0\x80", 3},                                 // an encoded surrogate is invalid
  };
  for (const Case& c : cases) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(TextTest, ReplacesUTF16Ranges) {
  struct Case {
    std::string text;
    size_t location, length;
    std::string replacement, result;
  };
  const Case cases[] = {
      {"hello", 0, 0, "X", "Xhello"},
      {"hello", 5, 0, "!", "hello!"},
      {"hello", 1, 3, "", "ho"},
      {"a😀b", 1, 2, "c", "acb"},
      {"a😀b", 3, 1, "", "a😀"},
      {"a😀b", 2, 1, "x", "a😀b"},  // would split the pair
      {"a😀b", 1, 1, "x", "a😀b"},
      {"abc", 4, 0, "x", "abc"},  // outside
      {"abc", 2, 5, "x", "abc"},
      {"abc", 1, std::numeric_limits<size_t>::max(), "x", "abc"},
      {"ünï", 1, 1, "N", "üNï"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replaceUTF16Range(c.text, c.location, c.length, c.replacement), c.result)
        << c.text << " " << c.location << "+" << c.length;
  }
}

TEST(TextTest, ReadsNumbersThePlatformsWay) {
  struct IntCase {
    const char* text;
    long long value;
  };
  const IntCase ints[] = {
      {"42", 42}, {" 12abc", 12}, {"\n\t -7", -7}, {"+5", 5}, {"abc", 0}, {"", 0}, {"3.9", 3},
      {"- 4", 0}, {"0x1F", 0}, {"99999999999999999999", std::numeric_limits<long long>::max()},
      {"-99999999999999999999", std::numeric_limits<long long>::min()},
      {"-9223372036854775808", std::numeric_limits<long long>::min()},
  };
  for (const IntCase& c : ints) EXPECT_EQ(integerValue(c.text), c.value) << c.text;

  struct DoubleCase {
    const char* text;
    double value;
  };
  const DoubleCase doubles[] = {
      {"12.5", 12.5}, {"  -0.25kg", -0.25}, {".5", 0.5}, {"5.", 5.0}, {"1e3", 1000.0}, {"2e", 2.0},
      {"1.5E-2x", 0.015}, {"abc", 0.0}, {"", 0.0}, {".", 0.0}, {"inf", 0.0}, {"nan", 0.0}, {"0x10", 0.0},
  };
  for (const DoubleCase& c : doubles) EXPECT_DOUBLE_EQ(doubleValue(c.text), c.value) << c.text;
}

TEST(TextTest, ReadsFlagsThePlatformsWay) {
  struct Case {
    const char* text;
    bool value;
  };
  const Case cases[] = {
      {"true", true}, {"yes", true}, {"Y", true}, {"t", true}, {"1", true}, {" +0001", true},
      {"-5", true}, {"  TRUE", true}, {"009", true},
      {"no", false}, {"0", false}, {"false", false}, {"", false}, {"000", false}, {"+", false},
      {"nope", false}, {" x1", false}, {"0.5", false},
  };
  for (const Case& c : cases) EXPECT_EQ(boolValue(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
