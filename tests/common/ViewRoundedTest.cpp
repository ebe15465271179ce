/*
 * Checks two styling helpers: one rounds a view's corners and clears its border colour, the other
 * gives a button a background colour for one control state by way of an image. Both change the
 * object passed in, and the tests read the outcome from its layer or from the button's images.
 */
#include <gtest/gtest.h>

#include "TavrinMedia/common/ViewRounded.h"

namespace {

TEST(ViewRoundedTest, RoundsCornersWithAClearBorderAndNothingElse) {
  auto view = std::make_shared<kit::View>(kit::Rect{0, 0, 100, 40});
  // Starting from 0 makes any width the helper gave the border show up below.
  view->layer().borderWidth = 0;
  tavrin::makeRoundedCorner(*view, 6.0);
  EXPECT_EQ(view->layer().cornerRadius, 6.0);
  EXPECT_EQ(view->layer().borderColor, kit::Color::clearColor());
  EXPECT_EQ(view->layer().borderWidth, 0);
  EXPECT_FALSE(view->layer().masksToBounds);
  EXPECT_FALSE(view->clipsToBounds());
}

TEST(ViewRoundedTest, BackgroundColourPerStateIsAOnePixelImage) {
  auto button = std::make_shared<kit::Button>(kit::Rect{0, 0, 94, 30});
  const kit::Color rest(0.2, 0.4, 0.6, 1.0), pressed(1.0, 0.5, 0.0, 1.0);
  tavrin::setBackgroundColor(*button, rest, kit::ControlState::Normal);
  tavrin::setBackgroundColor(*button, pressed, kit::ControlState::Highlighted);

  auto image = button->backgroundImageForState(kit::ControlState::Normal);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (kit::Size{1, 1}));
  EXPECT_TRUE(image->colorAt(0, 0)->isApproximately(rest));
  EXPECT_EQ(button->currentBackgroundImage(), image);

  // Highlighting alone switches the current image to the one stored for that state.
  button->setHighlighted(true);
  ASSERT_TRUE(button->currentBackgroundImage());
  EXPECT_TRUE(button->currentBackgroundImage()->colorAt(0, 0)->isApproximately(pressed));
}

}  // namespace
