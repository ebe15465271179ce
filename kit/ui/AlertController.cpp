/*
 * Builds the alert's view from its title, message and actions, and turns a tap into a dismissal
 * followed by the action's handler. The view is a snapshot: loadView reads the text and the action
 * list when it runs, while tapAction searches the current list by title. Button taps and direct
 * calls share tapAction, so both obey the same checks, and dismissing_ lets one tap through per
 * dismissal.
 */
#include "kit/ui/AlertController.h"

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace kit {

namespace {
constexpr double kAlertWidth = 270;
constexpr double kRowHeight = 44;
}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertStyle style)
    : message_(std::move(message)), style_(style) {
  setTitle(std::move(title));
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(std::optional<std::string> title,
                                                                           std::optional<std::string> message,
                                                                           AlertStyle style) {
  return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

// Only the list grows: a view that is already built gets no button for the new action. A null
// action is ignored.
void AlertController::addAction(std::shared_ptr<AlertAction> action) {
  if (!action) return;
  actions_.push_back(std::move(action));
}

// A dimming view over the whole window (so nothing below takes a tap) with a
// box of the title, the message and one button per action.
void AlertController::loadView() {
  Size window = Application::shared().windowSize();
  auto dim = std::make_shared<View>(Rect{{0, 0}, window});
  dim->setBackgroundColor(Color::colorWithWhite(0, 0.4));
  setView(dim);

  // One row each for title and message, plus one per action. Two actions give 4 rows, 176 high, so
  // in a 375 by 667 window the box sits at x 52.5, y 245.5.
  double rows = 2 + double(actions_.size());
  auto box = std::make_shared<View>(Rect{(window.width - kAlertWidth) / 2, (window.height - rows * kRowHeight) / 2,
                                         kAlertWidth, rows * kRowHeight});
  box->setBackgroundColor(Color::whiteColor());
  box->layer().cornerRadius = 13;
  box->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin |
                           AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
  dim->addSubview(box);

  auto titleLabel = std::make_shared<Label>(Rect{0, 0, kAlertWidth, kRowHeight});
  titleLabel->setText(title().value_or(""));
  titleLabel->setFont(Font::boldSystemFontOfSize(17));
  titleLabel->setTextAlignment(TextAlignment::Center);
  box->addSubview(titleLabel);
  auto messageLabel = std::make_shared<Label>(Rect{0, kRowHeight, kAlertWidth, kRowHeight});
  messageLabel->setText(message_.value_or(""));
  messageLabel->setFont(Font::systemFontOfSize(13));
  messageLabel->setNumberOfLines(0);
  messageLabel->setTextAlignment(TextAlignment::Center);
  box->addSubview(messageLabel);

  // Buttons of an earlier load would otherwise stay in the list and be found by buttonForAction.
  buttons_.clear();
  double y = 2 * kRowHeight;
  for (auto& action : actions_) {
    auto button = std::make_shared<Button>(Rect{0, y, kAlertWidth, kRowHeight});
    button->setTitle(action->title(), ControlState::Normal);
    button->setTitleColor(action->style() == AlertActionStyle::Destructive ? Color::redColor() : Color::systemBlueColor(),
                          ControlState::Normal);
    // Copied once here; tapAction asks the action itself again, so a later change there still
    // counts.
    button->setEnabled(action->isEnabled());
    // The controller owns the buttons and they own this closure, so a strong pointer here would
    // form a cycle and keep the alert alive for good.
    std::weak_ptr<AlertController> weakSelf = sharedAs<AlertController>();
    std::string title = action->title();
    button->addAction(
        [weakSelf, title](Object*) {
          if (auto self = weakSelf.lock()) self->tapAction(title);
        },
        ControlEvent::TouchUpInside);
    box->addSubview(button);
    buttons_.push_back(button);
    y += kRowHeight;
  }
}

std::shared_ptr<Button> AlertController::buttonForAction(const std::string& title) {
  // Asks for the view first, because buttons_ is filled only by loadView. With duplicate titles
  // the first button is returned.
  view();
  for (auto& button : buttons_)
    if (button->titleForState(ControlState::Normal) == title) return button;
  return nullptr;
}

bool AlertController::tapAction(const std::string& title) {
  KIT_ASSERT_MAIN_THREAD();
  // A second tap during the dismissal is refused, so no handler runs twice for one presentation.
  if (dismissing_ || !presentingViewController()) return false;
  std::shared_ptr<AlertAction> action;
  // Among equal titles the first enabled action wins; a disabled one is passed over.
  for (auto& candidate : actions_)
    if (candidate->title() == title && candidate->isEnabled()) {
      action = candidate;
      break;
    }
  if (!action) return false;
  dismissing_ = true;
  // The strong pointers captured below keep the alert and the action alive until the completion
  // has run.
  auto self = sharedAs<AlertController>();
  dismiss(true, [self, action] {
    // Cleared before the handler, so a handler that presents this same alert again gets one that
    // accepts taps.
    self->dismissing_ = false;
    if (action->handler()) action->handler()(*action);
  });
  return true;
}

}  // namespace kit
