/*
 * Checks that a button stores titles, colours and background images by control state, and that its
 * title label shows the values of the current state. Setters and state changes reach the label at
 * once, so the tests read it with no layout pass between. The last test covers which events send
 * actions, and what becomes of them when their target is gone.
 */
#include <gtest/gtest.h>

#include "kit/ui/Button.h"

namespace {

using kit::ControlState;

TEST(ButtonTest, StateWithoutItsOwnValueFallsBackToNormal) {
  auto button = std::make_shared<kit::Button>(kit::Rect{0, 0, 100, 40});
  auto normalImage = kit::Image::imageWithColor(kit::Color::redColor());
  auto pressedImage = kit::Image::imageWithColor(kit::Color::blueColor());
  button->setTitle("Save", ControlState::Normal);
  button->setTitle("Saving", ControlState::Highlighted);
  button->setTitleColor(kit::Color::blackColor(), ControlState::Normal);
  button->setBackgroundImage(normalImage, ControlState::Normal);
  button->setBackgroundImage(pressedImage, ControlState::Highlighted);

  EXPECT_EQ(button->titleForState(ControlState::Highlighted), "Saving");
  EXPECT_EQ(button->titleForState(ControlState::Disabled), "Save");
  EXPECT_EQ(button->titleForState(ControlState::Selected), "Save");
  // The fallback works for each property on its own: Highlighted has its own title but takes its
  // colour from Normal.
  EXPECT_EQ(button->titleColorForState(ControlState::Highlighted), kit::Color::blackColor());
  EXPECT_EQ(button->backgroundImageForState(ControlState::Highlighted), pressedImage);
  EXPECT_EQ(button->backgroundImageForState(ControlState::Disabled), normalImage);
  // Background images do not count here; the button's image is a separate property and was not
  // set.
  EXPECT_EQ(button->imageForState(ControlState::Normal), nullptr);

  button->setEnabled(false);
  EXPECT_EQ(button->state(), ControlState::Disabled);
  EXPECT_EQ(button->currentTitle(), "Save");
  EXPECT_EQ(button->currentBackgroundImage(), normalImage);
}

TEST(ButtonTest, TitleLabelFollowsHighlightAndChanges) {
  auto button = std::make_shared<kit::Button>(kit::Rect{0, 0, 100, 40});
  button->setTitle("+1,234", ControlState::Normal);
  button->setTitleColor(kit::Color::whiteColor(), ControlState::Normal);
  button->setTitleColor(kit::Color::grayColor(), ControlState::Highlighted);
  auto label = button->titleLabel();
  EXPECT_EQ(label->superview(), button);
  EXPECT_EQ(label->text(), "+1,234");
  EXPECT_EQ(label->textColor(), kit::Color::whiteColor());

  button->setHighlighted(true);
  // The title falls back to Normal while the colour has its own highlighted value.
  EXPECT_EQ(label->text(), "+1,234");
  EXPECT_EQ(label->textColor(), kit::Color::grayColor());
  // Changing the value of the state the button is in updates the label without another state
  // change.
  button->setTitle("held", ControlState::Highlighted);
  EXPECT_EQ(label->text(), "held");

  button->setHighlighted(false);
  EXPECT_EQ(label->text(), "+1,234");
  EXPECT_EQ(label->textColor(), kit::Color::whiteColor());
  // With the Normal title gone nothing is left to fall back on, and the label gets an empty text.
  button->setTitle(std::nullopt, ControlState::Normal);
  EXPECT_EQ(label->text(), "");
}

TEST(ButtonTest, ActionsOfAGoneTargetAreNotSent) {
  auto button = std::make_shared<kit::Button>();
  auto target = std::make_shared<kit::Object>();
  int targeted = 0, plain = 0;
  kit::Object* sender = nullptr;
  button->addTarget(target, [&](kit::Object* s) { ++targeted; sender = s; }, kit::ControlEvent::TouchUpInside);
  button->addAction([&](kit::Object*) { ++plain; }, kit::ControlEvent::TouchUpInside | kit::ControlEvent::ValueChanged);

  button->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
  EXPECT_EQ(targeted, 1);
  EXPECT_EQ(sender, button.get());
  button->sendActionsForControlEvents(kit::ControlEvent::TouchDown);
  // TouchDown is in neither mask, so the sum stays at the 1 + 1 from the first event.
  EXPECT_EQ(targeted + plain, 2);

  // The button does not keep the target alive. Once this last owner lets go, its action is
  // skipped, while the one without a target still runs.
  target.reset();
  button->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
  EXPECT_EQ(targeted, 1);
  EXPECT_EQ(plain, 2);
}

}  // namespace
