#include "kit/ui/Testing.h"

#include "kit/ui/Application.h"
#include "kit/ui/Control.h"
#include "kit/ui/Window.h"

namespace kit {

bool tap(const std::shared_ptr<View>& view) {
  KIT_ASSERT_MAIN_THREAD();
  if (!view) return false;
  auto window = Application::shared().keyWindow();
  if (!window || view->window() != window) return false;
  Rect bounds = view->bounds();
  Point point = view->convertPointToView({bounds.midX(), bounds.midY()}, window.get());
  auto hit = window->hitTest(point);
  if (!hit || !hit->isDescendantOfView(view.get())) return false;

  // Gesture recognizers will get their turn here, before controls.
  std::shared_ptr<Control> control;
  for (auto at = hit; at; at = at->superview())
    if ((control = std::dynamic_pointer_cast<Control>(at))) break;
  if (!control) return true;
  if (!control->isEnabled()) return false;
  control->setHighlighted(true);
  control->sendActionsForControlEvents(ControlEvent::TouchDown);
  control->setHighlighted(false);
  control->sendActionsForControlEvents(ControlEvent::TouchUpInside);
  return true;
}

}  // namespace kit
