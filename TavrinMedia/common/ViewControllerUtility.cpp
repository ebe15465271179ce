/*
 * Builds one-button alerts and presents them on the controller passed in. The overload without a
 * handler forwards to the one with it, so both make the same alert, while showAlertWithTitile
 * builds its own with an action that dismisses the alert.
 */
#include "TavrinMedia/common/ViewControllerUtility.h"

#include "kit/ui/AlertController.h"

namespace tavrin {

void showAlertWithTitile(kit::ViewController& controller, const std::string& title, const std::string& message) {
  auto alert = kit::AlertController::alertControllerWithTitle(title, message, kit::AlertStyle::Alert);
  // Weak: the alert owns its action, so a strong capture would keep it forever.
  std::weak_ptr<kit::AlertController> weakAlert = alert;
  alert->addAction(std::make_shared<kit::AlertAction>("OK", kit::AlertActionStyle::Default,
                                                      [weakAlert](kit::AlertAction&) {
                                                        // If the alert is already gone, lock gives null and
                                                        // the tap does nothing.
                                                        if (auto shown = weakAlert.lock()) shown->dismiss(true, nullptr);
                                                      }));
  controller.present(alert, true, nullptr);
}

void presentOneButtonAlert(kit::ViewController& controller, const std::string& title, const std::string& message,
                           const std::string& buttonTitle) {
  // The null becomes an empty std::function, which the longer overload tests for.
  presentOneButtonAlert(controller, title, message, buttonTitle, nullptr);
}

void presentOneButtonAlert(kit::ViewController& controller, const std::string& title, const std::string& message,
                           const std::string& buttonTitle, std::function<void()> handler) {
  auto alert = kit::AlertController::alertControllerWithTitle(title, message, kit::AlertStyle::Alert);
  kit::AlertAction::Handler onTap;
  // An empty handler is not wrapped, because calling an empty std::function throws
  // std::bad_function_call. onTap then stays empty too, and the action is created without a
  // callback.
  if (handler) onTap = [handler = std::move(handler)](kit::AlertAction&) { handler(); };
  alert->addAction(std::make_shared<kit::AlertAction>(buttonTitle, kit::AlertActionStyle::Default, std::move(onTap)));
  controller.present(alert, true, nullptr);
}

}  // namespace tavrin
