// The bordered view and text field: what they draw, and where the field
// lays out its text.
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/common/TNBorderedTextField.h"
#include "TavrinMedia/common/TNBorderedUIView.h"
#include "TavrinMedia/common/TNUnableToAssist.h"

namespace tavrin {
namespace {

// Bounds shared by the tests below. The line ends written out in the helper are this rectangle's
// corners, x from 0 to 300 and y at 0 and 44, so the two have to change together.
const kit::Rect kRow{0, 0, 300, 44};

void expectTopAndBottomLinesOnly(kit::View& view) {
  SCOPED_TRACE(view.className());
  const auto operations = view.renderDrawing();
  size_t strokes = 0;
  for (const auto& op : operations) {
    std::ostringstream text;
    // The operator is named in full because op is a std::variant: argument-dependent lookup
    // searches std and the alternatives' own namespace, kit::draw, but not the enclosing kit.
    kit::operator<<(text, op);
    EXPECT_FALSE(std::holds_alternative<kit::draw::FillRect>(op)) << "nothing is filled: " << text.str();
    if (auto* stroke = std::get_if<kit::draw::StrokePath>(&op)) {
      ++strokes;
      // One pass: both lines in one stroke, 2 points wide (1 inside the view).
      const std::vector<std::vector<kit::Point>> lines = {{{0, 0}, {300, 0}}, {{0, 44}, {300, 44}}};
      EXPECT_EQ(stroke->subpaths, lines);
      EXPECT_EQ(stroke->lineWidth, 2.0);
      EXPECT_EQ(stroke->color, *colorFromHex("#C8C7CC"));
      // The same grey spelled out by component, C8 = 200, C7 = 199, CC = 204, so a mistake in
      // colorFromHex cannot cancel itself out in the line above.
      EXPECT_EQ(stroke->color, kit::Color::colorWithRed(200 / 255.0, 199 / 255.0, 204 / 255.0, 1));
    }
  }
  // Checked after the loop, since a view that drew nothing would pass every check inside it, and
  // one that drew each line in its own stroke would give 2.
  EXPECT_EQ(strokes, 1u);
}

// Bordered views over every kind of background draw the same lines on top.
TEST(BorderedWidgetsTest, DrawAGreyLineAlongTopAndBottomAndNoneAtTheSides) {
  const std::vector<std::optional<kit::Color>> backgrounds = {
      std::nullopt, kit::Color::whiteColor(), kit::Color::blackColor(), kit::Color::clearColor(),
      *colorFromHex("#C8C7CC"), kit::Color::colorWithRed(0.1, 0.5, 0.9, 0.5)};
  for (const auto& background : backgrounds) {
    auto view = std::make_shared<TNBorderedUIView>(kRow);
    auto field = std::make_shared<TNBorderedTextField>(kRow);
    view->setBackgroundColor(background);
    field->setBackgroundColor(background);
    // With a text set the field may draw more than its lines; the helper passes over operations
    // that are neither fills nor strokes.
    field->setText("Jane");
    expectTopAndBottomLinesOnly(*view);
    expectTopAndBottomLinesOnly(*field);
  }
}

TEST(BorderedWidgetsTest, LinesFollowTheRectangleAskedFor) {
  auto view = std::make_shared<TNBorderedUIView>(kit::Rect{20, 30, 120, 10});
  kit::GraphicsContext context;
  // The rectangle differs from the view's frame on purpose: the lines run from x 5 to 5 + 100 =
  // 105, at y 7 and 7 + 20 = 27, with nothing taken from the 120 by 10 frame.
  view->drawRect({5, 7, 100, 20}, context);
  const auto strokes = context.strokes();
  ASSERT_EQ(strokes.size(), 1u);
  const std::vector<std::vector<kit::Point>> lines = {{{5, 7}, {105, 7}}, {{5, 27}, {105, 27}}};
  EXPECT_EQ(strokes[0].subpaths, lines);
}

TEST(BorderedWidgetsTest, TextFieldLaysOutItsTextTenPointsFromEitherSide) {
  struct Case {
    kit::Rect bounds;
    kit::Rect expected;
  };
  // The origin moves right by 10 and the width shrinks by 20, while y and height stay: x 4 and
  // width 200 become 14 and 180.
  const std::vector<Case> cases = {
      {{0, 0, 300, 44}, {10, 0, 280, 44}},
      {{0, 0, 300, 30}, {10, 0, 280, 30}},
      {{4, 6, 200, 44}, {14, 6, 180, 44}},  // bounds scrolled or offset
  };
  auto field = std::make_shared<TNBorderedTextField>(kit::Rect{0, 0, 300, 44});
  field->setPlaceholder("Street");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bounds));
    EXPECT_EQ(field->textRectForBounds(c.bounds), c.expected);
    EXPECT_EQ(field->editingRectForBounds(c.bounds), c.expected);
    // Through the base class too, as the field's own layout asks.
    const kit::TextField& base = *field;
    // These calls reach the subclass only if the methods are virtual; ones that merely hid the
    // base's would pass the two checks above and fail here.
    EXPECT_EQ(base.textRectForBounds(c.bounds), c.expected);
    EXPECT_EQ(base.editingRectForBounds(c.bounds), c.expected);
  }
}

TEST(BorderedWidgetsTest, TextFieldKeepsItsTextBetween10And290ShowingAndEditing) {
  auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 320, 480});
  auto field = std::make_shared<TNBorderedTextField>(kit::Rect{10, 100, 300, 44});
  window->addSubview(field);
  field->setText("221B Baker Street");
  // In the field's own coordinates, so its place in the window at (10, 100) does not count: the
  // text runs from 10 to 10 + 280 = 290.
  const kit::Rect between{10, 0, 280, 44};

  ASSERT_FALSE(field->isEditing());
  EXPECT_EQ(field->currentTextRect(), between);
  // Stops the test on refusal, as the second rectangle check would otherwise only repeat the one
  // made before editing.
  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_TRUE(field->isEditing());
  EXPECT_EQ(field->currentTextRect(), between);
  field->resignFirstResponder();
}

// The baseline for the two tests above: the 10 point inset comes from the subclass, not from
// kit::TextField.
TEST(BorderedWidgetsTest, PlainTextFieldUsesItsWholeBounds) {
  auto field = std::make_shared<kit::TextField>(kRow);
  EXPECT_EQ(field->textRectForBounds(kRow), kRow);
  EXPECT_EQ(field->editingRectForBounds(kRow), kRow);
}

TEST(BorderedWidgetsTest, UnableToAssistNamesItsNib) {
  EXPECT_EQ(TNUnableToAssist::identifier(), "TNUnableToAssist");
  EXPECT_EQ(std::make_shared<TNUnableToAssist>()->className(), TNUnableToAssist::identifier());
  EXPECT_TRUE(std::make_shared<TNUnableToAssist>()->renderDrawing().empty());
}

}  // namespace
}  // namespace tavrin
