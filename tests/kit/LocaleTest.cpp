/*
 * Checks which decimal and grouping marks belong to a locale name, and how numbers are written
 * with them. A Locale is a plain value that a test can copy and alter, while the current one is
 * shared by the process and has to be put back. Formatting combines the locale's marks with a
 * largest number of decimals, rounding before it groups.
 */
#include "kit/foundation/Locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(LocaleTest, KnowsTheMarksOfCommonLocales) {
  struct Case {
    const char* id;
    const char* decimal;
    const char* grouping;
  };
  const Case cases[] = {
      {"en_US", ".", ","}, {"en_GB", ".", ","}, {"de_DE", ",", "."}, {"fr_FR", ",", "\u202F"},
      {"es_ES", ",", "."}, {"it_IT", ",", "."}, {"pt_BR", ",", "."}, {"ru_RU", ",", "\u00A0"},
      {"ja_JP", ".", ","},
  };
  for (const Case& c : cases) {
    const kit::Locale l = kit::Locale::named(c.id);
    EXPECT_EQ(l.identifier, c.id);
    EXPECT_EQ(l.decimalSeparator, c.decimal) << c.id;
    EXPECT_EQ(l.groupingSeparator, c.grouping) << c.id;
  }
  // A hyphen works like an underscore, and a language alone or with a region outside the table
  // above still gets the marks of its language.
  EXPECT_EQ(kit::Locale::named("de-DE").decimalSeparator, ",");
  EXPECT_EQ(kit::Locale::named("de").decimalSeparator, ",");
  EXPECT_EQ(kit::Locale::named("de_LU").decimalSeparator, ",");
  const kit::Locale unknown = kit::Locale::named("xx_YY");
  // An unknown name is kept as given and falls back to the point and comma.
  EXPECT_EQ(unknown.identifier, "xx_YY");
  EXPECT_EQ(unknown.decimalSeparator, ".");
  EXPECT_EQ(unknown.groupingSeparator, ",");
}

TEST(LocaleTest, TheCurrentLocaleIsSettable) {
  const kit::Locale before = kit::Locale::current();
  EXPECT_EQ(before.identifier, "en_US");
  kit::Locale::setCurrent(kit::Locale::named("de_DE"));
  EXPECT_EQ(kit::Locale::current().decimalSeparator, ",");
  // Later tests rely on the shared locale. The checks above do not end the test when they fail, so
  // this line is still reached.
  kit::Locale::setCurrent(before);
  EXPECT_EQ(kit::Locale::current().identifier, "en_US");
}

TEST(LocaleTest, FormatsInTheDecimalStyle) {
  const kit::Locale us = kit::Locale::named("en_US");
  const kit::Locale de = kit::Locale::named("de_DE");
  kit::Locale ungrouped = us;
  // An empty mark turns grouping off, so 1234567.891 keeps its digits together.
  ungrouped.groupingSeparator = "";
  struct Case {
    double value;
    const kit::Locale* locale;
    // The largest number of decimals, not a fixed one: 12.5 with 3 stays "12.5". Rounding comes
    // before grouping, so 999.9996 carries over to 1000 and gains its mark. A tie is judged on the
    // written digits: 2.675 is stored slightly below that value, yet counts as a tie and goes to
    // the even 2.68.
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {1234, &us, 3, "1,234"},
      {12.5, &us, 3, "12.5"},
      {-50, &us, 3, "-50"},
      {0, &us, 3, "0"},
      {-0.0, &us, 3, "0"},
      {-0.0001, &us, 3, "0"},  // rounds to zero: no "-0"
      {12.5, &de, 3, "12,5"},
      {1234567.891, &de, 3, "1.234.567,891"},
      {1234567.891, &ungrouped, 3, "1234567.891"},
      {999.9996, &us, 3, "1,000"},
      {1000000, &us, 3, "1,000,000"},
      {100, &us, 3, "100"},
      {-1234.5, &us, 3, "-1,234.5"},
      // Half to even, on the digits the value is written with.
      {0.0005, &us, 3, "0"},
      {0.0015, &us, 3, "0.002"},
      {0.0025, &us, 3, "0.002"},
      {1.2345, &us, 3, "1.234"},
      {1.2355, &us, 3, "1.236"},
      {1.23451, &us, 3, "1.235"},
      {2.675, &us, 2, "2.68"},
      {12.5, &us, 0, "12"},
      {13.5, &us, 0, "14"},
      {0.5, &us, 0, "0"},
      {1.5, &us, 0, "2"},
      {123.456, &us, 1, "123.5"},
      {1e21, &us, 3, "1,000,000,000,000,000,000,000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::formatDecimal(c.value, *c.locale, c.digits), c.text) << c.value << " / " << c.digits;
  }
  EXPECT_EQ(kit::formatDecimal(1234, us), "1,234");  // three digits by default
  // Values that are not finite get fixed texts, and negative infinity keeps its sign.
  EXPECT_EQ(kit::formatDecimal(std::nan(""), us), "NaN");
  EXPECT_EQ(kit::formatDecimal(std::numeric_limits<double>::infinity(), us), "\u221E");
  EXPECT_EQ(kit::formatDecimal(-std::numeric_limits<double>::infinity(), us), "-\u221E");
}

TEST(LocaleTest, GroupsFollowTheLocalesMarks) {
  EXPECT_EQ(kit::formatDecimal(1234.5, kit::Locale::named("fr_FR")), "1\u202F234,5");
  EXPECT_EQ(kit::formatDecimal(1234567, kit::Locale::named("ru_RU")), "1\u00A0234\u00A0567");
  // Spanish groups only from five digits on.
  EXPECT_EQ(kit::formatDecimal(1234, kit::Locale::named("es_ES")), "1234");
  // The same locale writes 1234 without a mark, so the mark alone does not decide grouping; the
  // number of digits counts too.
  EXPECT_EQ(kit::formatDecimal(12345, kit::Locale::named("es_ES")), "12.345");
}

}  // namespace
