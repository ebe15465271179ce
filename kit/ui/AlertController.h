#pragma once
// An alert or action sheet: title, message and actions. It is presented like
// any controller but leaves its presenter showing, so the presenter gets no
// appearance callbacks. Tapping an action dismisses the alert; the action's
// handler runs once the dismissal has completed.
//
// Threading: main thread only; handlers run on the main run loop.
//
//   auto alert = std::make_shared<kit::AlertController>("Oops", "Try again", kit::AlertStyle::Alert);
//   alert->addAction(std::make_shared<kit::AlertAction>("OK", kit::AlertActionStyle::Default, nullptr));
//   screen->present(alert, true, nullptr);
//   alert->tapAction("OK");                       // in a test
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/ViewController.h"

namespace kit {

class Button;

enum class AlertStyle { Alert, ActionSheet };
enum class AlertActionStyle { Default, Cancel, Destructive };

class KIT_EXPORT AlertAction {
 public:
  using Handler = std::function<void(AlertAction&)>;
  AlertAction(std::string title, AlertActionStyle style, Handler handler)
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

  const std::string& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  const Handler& handler() const { return handler_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { KIT_ASSERT_MAIN_THREAD(); enabled_ = enabled; }

 private:
  std::string title_;
  AlertActionStyle style_;
  Handler handler_;
  bool enabled_ = true;
};

class KIT_EXPORT AlertController : public ViewController {
 public:
  AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertStyle style);
  static std::shared_ptr<AlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                   std::optional<std::string> message,
                                                                   AlertStyle style);
  std::string className() const override { return "AlertController"; }

  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> message) { KIT_ASSERT_MAIN_THREAD(); message_ = std::move(message); }
  AlertStyle preferredStyle() const { return style_; }

  void addAction(std::shared_ptr<AlertAction> action);
  const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }

  // As a user's tap on the action's button: dismisses the alert, then runs
  // the handler. False when there is no enabled action of that title or the
  // alert is not presented.
  bool tapAction(const std::string& title);

  // The button of each action, in the alert's view.
  std::shared_ptr<Button> buttonForAction(const std::string& title);

  bool coversPresenter() const override { return false; }
  void loadView() override;

 private:
  std::optional<std::string> message_;
  AlertStyle style_;
  std::vector<std::shared_ptr<AlertAction>> actions_;
  std::vector<std::shared_ptr<Button>> buttons_;
  bool dismissing_ = false;
};

}  // namespace kit
