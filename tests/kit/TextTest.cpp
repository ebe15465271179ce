/*
 * Pins the UTF-8 text helpers with tables of input and expected result: trimming, case mapping,
 * canonical composition, UTF-16 lengths and ranges, and reading numbers and flags. Where a table
 * holds invalid or cut-off bytes, they come through unchanged and are neither dropped nor
 * replaced. Reading a number or flag does not fail: text with nothing usable at its start gives
 * zero or false. The tests share no state, and most failures print the input that caused them.
 */
#include "kit/foundation/Text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace kit::text;

TEST(TextTest, TrimsThePlatformsSets) {
  // The second column trims spaces and tabs but stops at a line break, so " \n a \n " keeps its
  // newlines there and loses them in the third.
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
  // Each pair must map both ways. Letters that do not come back as they were are checked one by
  // one below the loop.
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
  // The multiplication sign lies among the accented capitals but has no lower case; adding the
  // usual offset of 32 would turn it into a division sign.
  EXPECT_EQ(lowercase("Ÿ×"), "ÿ×");
  EXPECT_EQ(lowercase("ΟΔΟΣ ΣΑΣ"), "οδος σας");  // a final sigma at the end of each word
  // One letter becomes two code points, so the result can be longer than the input.
  EXPECT_EQ(lowercase("İ"), "i\u0307");
  EXPECT_EQ(uppercase("straße"), "STRASSE");
  // Both forms of sigma share one capital, so this mapping cannot be undone.
  EXPECT_EQ(uppercase("ς µ"), "Σ Μ");
  EXPECT_EQ(lowercase("A\xFF\xC3"), "a\xFF\xC3");  // invalid and cut-off bytes pass through
  EXPECT_EQ(lowercase("😀 ÄB"), "😀 äb");
}

// Names a country search meets, letters beyond the basic plane and
// mappings that change the length.
TEST(TextTest, ChangesTheCaseOfNames) {
  struct Case {
    std::string text, lower, upper;
  };
  // The first column can mix cases, so both results are listed and neither is derived from the
  // other.
  const Case cases[] = {
      {"Åland Islands", "åland islands", "ÅLAND ISLANDS"},
      {"Côte d'Ivoire", "côte d'ivoire", "CÔTE D'IVOIRE"},
      {"São Tomé and Príncipe", "são tomé and príncipe", "SÃO TOMÉ AND PRÍNCIPE"},
      {"Curaçao", "curaçao", "CURAÇAO"},
      {"Réunion", "réunion", "RÉUNION"},
      {"Türkiye", "türkiye", "TÜRKIYE"},
      {"Ísland", "ísland", "ÍSLAND"},
      {"Việt Nam", "việt nam", "VIỆT NAM"},
      {"Ελλάδα", "ελλάδα", "ΕΛΛΆΔΑ"},
      {"Россия", "россия", "РОССИЯ"},
      {"Հայաստան", "հայաստան", "ՀԱՅԱՍՏԱՆ"},
      {"საქართველო", "საქართველო", "ᲡᲐᲥᲐᲠᲗᲕᲔᲚᲝ"},  // Mkhedruli has had capitals since Unicode 11
      {"日本", "日本", "日本"},
      {"𐐀𐐁 Deseret", "𐐨𐐩 deseret", "𐐀𐐁 DESERET"},  // beyond the basic plane
      {"Ꭰ Cherokee", "ꭰ cherokee", "Ꭰ CHEROKEE"},
      {"ǅemal", "ǆemal", "ǄEMAL"},  // a title-case digraph
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lowercase(c.text), c.lower) << c.text;
    EXPECT_EQ(uppercase(c.text), c.upper) << c.text;
  }
  struct Full {
    std::string lower, upper;
  };
  // Each of these letters becomes several code points in upper case, and lower-casing would not
  // restore the original, so only one direction is tested.
  const Full full[] = {
      {"ﬁ", "FI"}, {"ﬀ", "FF"}, {"ŉ", "ʼN"}, {"ᾳ", "ΑΙ"}, {"և", "ԵՒ"}, {"ΐ", "Ϊ́"},
  };
  for (const Full& f : full) EXPECT_EQ(uppercase(f.lower), f.upper) << f.lower;
  EXPECT_EQ(uppercase("ẞ"), "ẞ");  // already upper case: never spelled out
  // Not symmetric: the capital gives the small letter, but the small letter gives "SS".
  EXPECT_EQ(lowercase("ẞ"), "ß");
  EXPECT_EQ(uppercase("ı"), "I");
  EXPECT_EQ(lowercase("A\u030Aland"), "a\u030Aland");  // combining marks are kept
}

TEST(TextTest, ComposesCanonically) {
  struct Case {
    std::string text, nfc;
  };
  // Composing joins a letter and its mark where a single code point exists, and otherwise only
  // sorts the marks. The text with a zero byte is built with its length, because a plain literal
  // would end at that byte.
  const Case cases[] = {
      {"A\u030Aland Islands", "Åland Islands"},
      {"Co\u0302te d'Ivoire", "Côte d'Ivoire"},
      {"Åland Islands", "Åland Islands"},
      {"\u212B", "\u00C5"},                       // the angstrom sign is Å
      {"\u1100\u1161", "\uAC00"},                // Hangul jamo make a syllable
      {"q\u0307\u0323", "q\u0323\u0307"},       // marks in canonical order
      {"e\u0301\xFF" "e\u0301", "é\xFFé"},     // an invalid byte stays where it was
      {"\xC3", "\xC3"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"", ""},
      {"😀", "😀"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalizeNFC(c.text), c.nfc) << c.text;
  // Case mapping on the decomposed form followed by composing must equal case mapping on the
  // composed form.
  EXPECT_EQ(normalizeNFC(lowercase("A\u030ALAND")), lowercase("ÅLAND"));
}

TEST(TextTest, CountsUTF16Units) {
  struct Case {
    std::string text;
    size_t units;
  };
  // A code point beyond the basic plane takes two units, so the thumb with its skin tone, which is
  // two such points, counts 4.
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
  // In "a😀b" the emoji takes units 1 and 2, and "b" is unit 3, so {1, 2} replaces it whole while
  // {2, 1} would cut it. A range that cannot be used returns the text unchanged. The largest
  // length is there because location plus length would wrap around to 0 and seem to fit.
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
  // Leading blanks and one sign are read, then digits up to the first other character: "3.9" gives
  // 3, "0x1F" stops at the x and gives 0, and "- 4" gives 0 because no digit follows the sign.
  // Values out of range stop at the nearest limit.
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
  // An exponent without digits is ignored, so "2e" is 2. Infinity, not-a-number and hexadecimal
  // forms count as no number, although the C library's strtod would accept them.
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
  // Blanks, a sign and leading zeros are skipped, and the next character decides: Y, T or a digit
  // from 1 to 9 means true. So " +0001" reaches the 1 and is true, while "0.5" reaches the point
  // and is false.
  const Case cases[] = {
      {"true", true}, {"yes", true}, {"Y", true}, {"t", true}, {"1", true}, {" +0001", true},
      {"-5", true}, {"  TRUE", true}, {"009", true},
      {"no", false}, {"0", false}, {"false", false}, {"", false}, {"000", false}, {"+", false},
      {"nope", false}, {" x1", false}, {"0.5", false},
  };
  for (const Case& c : cases) EXPECT_EQ(boolValue(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
