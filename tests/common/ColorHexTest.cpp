#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TavrinMedia/common/ColorHex.h"

namespace {

using tavrin::colorFromHex;

TEST(ColorHexTest, ReadsTheHexNumbersLowThreeBytes) {
  const kit::Color orange(1.0, 128 / 255.0, 0.0, 1.0);
  struct Case {
    std::optional<std::string> text;
    std::optional<kit::Color> expected;
  };
  const Case cases[] = {
      {"#FF8000", orange},
      {"FF8000", orange},
      {"##FF8000", orange},
      {"#FF#80#00", orange},                              // every "#" goes
      {"ff8000", orange},
      {"FF8000zz", orange},                               // reading stops at a non-hex character
      {"FFF", kit::Color(0, 15 / 255.0, 1.0, 1.0)},       // no expansion of short forms
      {"0x00FF00", kit::Color(0, 1, 0, 1)},
      {"0X00FF00", kit::Color(0, 1, 0, 1)},
      {"#0x00FF00", kit::Color(0, 1, 0, 1)},
      {"1280FF00", kit::Color(128 / 255.0, 1, 0, 1)},     // low three bytes only
      {"123456789", kit::Color::whiteColor()},            // beyond 32 bits saturates
      {"FFFFFFFFFFFFFFFFFFFF", kit::Color::whiteColor()},
      {"$FF8000", orange},                                // leading symbols are skipped
      {"+^~=FF8000", orange},
      {"\xE2\x82\xAC" "FF8000", orange},                  // the euro sign is a symbol too
      {"0", kit::Color::blackColor()},
      {"zz", std::nullopt},
      {" FF8000", std::nullopt},                          // white space is not skipped
      {"-FF8000", std::nullopt},                          // "-" is punctuation, not a symbol
      {"#", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto color = colorFromHex(c.text);
    const std::string label = c.text.value_or("<absent>");
    ASSERT_EQ(color.has_value(), c.expected.has_value()) << label;
    if (color) {
      EXPECT_TRUE(color->isApproximately(*c.expected, 1e-12)) << label << ": " << *color;
    }
  }
}

}  // namespace
