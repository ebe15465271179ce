#include "kit/ui/Testing.h"

#include "kit/ui/Application.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Control.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// The view under the centre of `view`, when the touch lands inside it.
std::shared_ptr<View> hitInside(const std::shared_ptr<View>& view, Point* windowPoint) {
  if (!view) return nullptr;
  auto window = Application::shared().keyWindow();
  if (!window || view->window() != window) return nullptr;
  Rect bounds = view->bounds();
  Point point = view->convertPointToView({bounds.midX(), bounds.midY()}, window.get());
  auto hit = window->hitTest(point);
  if (!hit || !hit->isDescendantOfView(view.get())) return nullptr;
  if (windowPoint) *windowPoint = point;
  return hit;
}

std::shared_ptr<Control> nearestControl(std::shared_ptr<View> at) {
  for (; at; at = at->superview())
    if (auto control = std::dynamic_pointer_cast<Control>(at)) return control;
  return nullptr;
}

// The nearest view from the hit upwards that carries an enabled tap
// recognizer fires them all; a control met first keeps the touch.
bool fireTapRecognizers(const std::shared_ptr<View>& hit, const std::shared_ptr<Control>& control, Point windowPoint,
                        const View& window) {
  for (auto at = hit; at && at != control; at = at->superview()) {
    std::vector<std::shared_ptr<TapGestureRecognizer>> taps;
    for (const auto& recognizer : at->gestureRecognizers())
      if (auto tapRecognizer = std::dynamic_pointer_cast<TapGestureRecognizer>(recognizer);
          tapRecognizer && tapRecognizer->isEnabled())
        taps.push_back(std::move(tapRecognizer));
    if (taps.empty()) continue;
    Point local = at->convertPointFromView(windowPoint, &window);
    for (auto& recognizer : taps) recognizer->recognize(local);
    return true;
  }
  return false;
}

// A cell of a collection or table view: its list takes the tap.
bool inListCell(std::shared_ptr<View> at) {
  for (; at; at = at->superview()) {
    auto parent = at->superview();
    if ((at->isKindOf<CollectionViewCell>() && parent && parent->isKindOf<CollectionView>()) ||
        (at->isKindOf<TableViewCell>() && parent && parent->isKindOf<TableView>()))
      return true;
  }
  return false;
}

std::weak_ptr<Control>& heldControl() {
  static std::weak_ptr<Control> held;
  return held;
}

}  // namespace

bool holdDown(const std::shared_ptr<View>& view) {
  KIT_ASSERT_MAIN_THREAD();
  auto control = nearestControl(hitInside(view, nullptr));
  if (!control || !control->isEnabled()) return false;
  heldControl() = control;
  control->setHighlighted(true);
  control->sendActionsForControlEvents(ControlEvent::TouchDown);
  return true;
}

bool release(const std::shared_ptr<View>& view) {
  KIT_ASSERT_MAIN_THREAD();
  auto control = heldControl().lock();
  // The held control lies inside the view or holds it (a label of a button).
  if (!control || !view || !(control->isDescendantOfView(view.get()) || view->isDescendantOfView(control.get())))
    return false;
  heldControl().reset();
  control->setHighlighted(false);
  control->sendActionsForControlEvents(ControlEvent::TouchUpInside);
  return true;
}

bool tap(const std::shared_ptr<View>& view) {
  KIT_ASSERT_MAIN_THREAD();
  if (!view) return false;
  auto window = Application::shared().keyWindow();
  if (!window || view->window() != window) return false;
  Rect bounds = view->bounds();
  Point point = view->convertPointToView({bounds.midX(), bounds.midY()}, window.get());
  auto hit = window->hitTest(point);
  // A touch outside a popover only closes it.
  if (dismissPopoverForTouchOutside(hit)) return false;
  if (!hit || !hit->isDescendantOfView(view.get())) return false;

  std::shared_ptr<Control> control;
  for (auto at = hit; at; at = at->superview())
    if ((control = std::dynamic_pointer_cast<Control>(at))) break;
  if (fireTapRecognizers(hit, control, point, *window)) return true;
  // A tap begins editing in the text input it lands on, looking no further
  // up than the control that took it.
  auto focus = [&] {
    for (auto at = hit; at; at = at->superview()) {
      if (at->canBecomeFirstResponder()) {
        at->becomeFirstResponder();
        return true;
      }
      if (at == control) return false;
    }
    return false;
  };
  if (!control) {
    const bool tookFocus = focus();
    CollectionView::userTappedView(hit);
    TableView::userTappedView(hit);
    // What nothing took goes up the responder chain from the hit view.
    if (!tookFocus && !inListCell(hit)) hit->touchesBegan({Touch{hit, point}});
    return true;
  }
  if (!control->isEnabled()) return false;
  control->setHighlighted(true);
  control->sendActionsForControlEvents(ControlEvent::TouchDown);
  control->setHighlighted(false);
  control->sendActionsForControlEvents(ControlEvent::TouchUpInside);
  focus();
  return true;
}

}  // namespace kit
