/*
 * Pins text measurement to known numbers, from single-line widths and vertical metrics up to
 * wrapping and the sizes a label reports. Font gives unrounded widths and heights, layoutTextLines
 * splits text into lines, and the measuring functions turn the result into whole points by
 * rounding up. Most expected values therefore follow from the line height, such as 19.79 points at
 * size 17, times the number of lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

namespace {

using kit::Font;

// Widths come from DejaVu Sans / Sans Bold advances; a change of these
// numbers means the metrics changed (see kit/ui/TextMetrics.md).
struct Measured {
  const char* text;
  double size;
  bool bold;
  double width;   // unrounded sum of advances
  kit::Size size_;  // sizeWithAttributes: rounded up to whole points
};

// The width is the sum of advances rounded up and the height is the line height rounded up.
// "Support" at 12 gives 47.4375 and 13.96875, hence 48 by 14.
TEST(FontTest, SingleLineSizesAreExactAndRoundedUp) {
  const std::vector<Measured> cases = {
      {"Support", 12, false, 47.4375, {48, 14}},
      {"Support", 12, true, 54.263671875, {55, 14}},
      {"Create a Survey Profile", 15, false, 173.0786133, {174, 18}},
      {"Create a Survey Profile", 15, true, 196.1206055, {197, 18}},
      {"Earn +250", 15, false, 80.3100586, {81, 18}},
      {"Sort/Filter Offers", 17, false, 140.9721680, {141, 20}},
      {"Sort/Filter Offers", 17, true, 163.1435547, {164, 20}},
      {"Hello, world", 17, false, 100.7050781, {101, 20}},
  };
  for (const auto& c : cases) {
    Font font = c.bold ? Font::boldSystemFontOfSize(c.size) : Font::systemFontOfSize(c.size);
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size) + (c.bold ? " bold" : ""));
    // The expected widths are written to about seven decimals, so they are compared with a
    // tolerance; the rounded sizes are whole numbers and compared exactly.
    EXPECT_NEAR(font.widthOfText(c.text), c.width, 1e-6);
    EXPECT_EQ(kit::sizeWithAttributes(c.text, font), c.size_);
  }
}

// Line height is 1.1640625 times the size in both weights: 12 gives 13.96875 and 17 gives
// 19.7890625. The descender is negative, being below the baseline, so it is subtracted to get the
// full height.
TEST(FontTest, VerticalMetricsScaleWithTheSize) {
  struct Case {
    double size;
    double lineHeight, ascender, descender;
  };
  for (const Case& c : {Case{12, 13.96875, 11.138671875, -2.830078125}, Case{15, 17.4609375, 13.92333984, -3.53759766},
                        Case{17, 19.7890625, 15.77978516, -4.00927734}}) {
    for (bool bold : {false, true}) {
      Font font = bold ? Font::boldSystemFontOfSize(c.size) : Font::systemFontOfSize(c.size);
      EXPECT_NEAR(font.lineHeight(), c.lineHeight, 1e-6) << font;
      EXPECT_NEAR(font.ascender(), c.ascender, 1e-6) << font;
      EXPECT_NEAR(font.descender(), c.descender, 1e-6) << font;
      EXPECT_DOUBLE_EQ(font.lineHeight(), font.ascender() - font.descender());  // DejaVu has no line gap
    }
  }
}

TEST(FontTest, BoldIsWiderAndWidthGrowsLinearlyWithSize) {
  for (const char* text : {"Support", "iiii", "WWWW", "Transaction history"}) {
    EXPECT_GT(Font::boldSystemFontOfSize(15).widthOfText(text), Font::systemFontOfSize(15).widthOfText(text)) << text;
    // Doubling the size doubles the width, which holds only while advances are scaled without
    // rounding per glyph.
    EXPECT_DOUBLE_EQ(Font::systemFontOfSize(30).widthOfText(text), 2 * Font::systemFontOfSize(15).widthOfText(text));
  }
  EXPECT_GT(Font::systemFontOfSize(15).widthOfText("WWWW"), Font::systemFontOfSize(15).widthOfText("iiii"));
}

// Empty text has no height either, not the height of one blank line.
TEST(FontTest, EmptyTextMeasuresNothing) {
  EXPECT_EQ(kit::sizeWithAttributes("", Font::systemFontOfSize(15)), (kit::Size{0, 0}));
  EXPECT_EQ(kit::boundingRectWithSize("", Font::systemFontOfSize(15), {100, 0}), kit::Rect());
}

// The space at a break belongs to neither line, so the first line is "The quick brown" with
// nothing after it. The bounding width, 141, is the widest line rounded up, not the 150 offered,
// and a height of 0 in the constraint sets no limit.
TEST(FontTest, WrapsAtSpacesWithinTheWidth) {
  Font font = Font::systemFontOfSize(17);
  auto lines = kit::layoutTextLines("The quick brown fox jumps over the lazy dog", font, 150);
  std::vector<std::string> texts;
  for (auto& line : lines) {
    texts.push_back(line.text);
    EXPECT_LE(line.width, 150);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"The quick brown", "fox jumps over", "the lazy dog"}));
  // Three lines of 19.79 points: 59.37, rounded up.
  EXPECT_EQ(kit::boundingRectWithSize("The quick brown fox jumps over the lazy dog", font, {150, 0}),
            (kit::Rect{0, 0, 141, 60}));
  // No width: one line.
  EXPECT_EQ(kit::layoutTextLines("The quick brown fox", font, 0).size(), 1u);
}

// A word wider than the line is cut where it stops fitting. Joining the pieces must give back the
// word, so no hyphen is added and no character lost.
TEST(FontTest, ALongWordBreaksBetweenCharacters) {
  Font font = Font::systemFontOfSize(17);
  auto lines = kit::layoutTextLines("Supercalifragilisticexpialidocious", font, 100);
  ASSERT_EQ(lines.size(), 3u);
  std::string joined;
  for (auto& line : lines) {
    EXPECT_LE(line.width, 100);
    joined += line.text;
  }
  EXPECT_EQ(joined, "Supercalifragilisticexpialidocious");
  // A width narrower than one character still takes one per line.
  EXPECT_EQ(kit::layoutTextLines("abc", font, 1).size(), 3u);
}

// Width 0 turns wrapping off, leaving the newlines as the sole breaks. A blank line in the middle
// is kept, "\r\n" counts as one break, and a newline at the end opens no further line.
TEST(FontTest, NewlinesAlwaysBreak) {
  Font font = Font::systemFontOfSize(15);
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  for (const Case& c : {Case{"a\nb", {"a", "b"}}, Case{"a\n\nb", {"a", "", "b"}}, Case{"a\r\nb", {"a", "b"}},
                        Case{"a\n", {"a"}}}) {
    std::vector<std::string> got;
    for (auto& line : kit::layoutTextLines(c.text, font, 0)) got.push_back(line.text);
    EXPECT_EQ(got, c.lines) << c.text;
  }
  // Rounding happens after the lines are added up: 34.92 becomes 35, while rounding each line
  // first would give 36.
  EXPECT_EQ(kit::sizeWithAttributes("Support\nSupport", font).height, 35);  // 2 × 17.46
  EXPECT_EQ(kit::sizeWithAttributes("Support\nSupport", font).width, kit::sizeWithAttributes("Support", font).width);
}

// The text needs three lines at this width, 60 points; the limit of two gives 39.58, rounded up to
// 40.
TEST(FontTest, MaxLinesCutsTheHeight) {
  Font font = Font::systemFontOfSize(17);
  const std::string text = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(kit::boundingRectWithSize(text, font, {150, 0}, 2).size.height, 40);
}

TEST(FontTest, MalformedUTF8IsMeasuredNotFatal) {
  Font font = Font::systemFontOfSize(15);
  // The "b" is a separate literal because it is a hex digit: written directly after \xfe it would
  // become part of the escape. Being wider than "ab" shows that the bad bytes take up width
  // instead of being dropped.
  EXPECT_GT(font.widthOfText(std::string("a\xff\xfe") + "b"), font.widthOfText("ab"));
  EXPECT_GT(font.widthOfText("\xe2\x82"), 0);  // truncated sequence
  EXPECT_GT(font.widthOfText("\xF0\x9F\x98\x80"), 0);  // a code point the face lacks: its missing glyph
}

// A label starts with one line and ignores its width of 150 when asked for its own size. A line
// count of 0 means no limit, so the text wraps to three lines; 2 cuts the height to 40.
TEST(FontTest, LabelSizesFollowItsLines) {
  auto label = std::make_shared<kit::Label>(kit::Rect{0, 0, 150, 10});
  label->setFont(Font::systemFontOfSize(17));
  label->setText("The quick brown fox jumps over the lazy dog");
  // One line: unwrapped.
  EXPECT_EQ(label->intrinsicContentSize(), kit::sizeWithAttributes(label->text(), label->font()));
  label->setNumberOfLines(0);
  EXPECT_EQ(label->intrinsicContentSize(), (kit::Size{141, 60}));  // at its own width
  EXPECT_EQ(label->sizeThatFits({150, 1000}), (kit::Size{141, 60}));
  label->setNumberOfLines(2);
  EXPECT_EQ(label->sizeThatFits({150, 1000}).height, 40);
  // The preferred width takes the place of the label's own 150 points. At 1000 the text fits on
  // one line again, 19.79 rounded up to 20.
  label->setPreferredMaxLayoutWidth(1000);
  label->setNumberOfLines(0);
  EXPECT_EQ(label->intrinsicContentSize().height, 20);
}

}  // namespace
