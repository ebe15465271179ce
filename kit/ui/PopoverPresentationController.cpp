/*
 * Decides whether a presentation shows as a popover, places its box beside the source rectangle,
 * and handles the user closing it. The presented controller, source view and delegate are held
 * weakly, so each use locks them first and copes with null. Placement reads the permitted
 * directions and source set beforehand, and records the side it took.
 */
#include "kit/ui/PopoverPresentationController.h"

#include <algorithm>

#include "kit/system/Device.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

PopoverPresentationController::PopoverPresentationController(const std::shared_ptr<ViewController>& presented)
    : presented_(presented) {}

bool PopoverPresentationController::showsAsPopover() {
  // The pad idiom answers without asking the delegate; elsewhere an expired delegate means no
  // popover.
  if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::Pad) return true;
  auto delegate = delegate_.lock();
  return delegate &&
         delegate->adaptivePresentationStyleForPresentationController(*this) == ModalPresentationStyle::None;
}

Rect PopoverPresentationController::frameInWindow(const Rect& windowBounds, Size size) {
  // Without a source view the rectangle is taken in window coordinates.
  Rect source = sourceRect_;
  if (auto view = sourceView_.lock()) source = view->convertRectToView(sourceRect_, nullptr);
  auto allows = [&](PopoverArrowDirection d) { return (std::uint32_t(permitted_) & std::uint32_t(d)) != 0; };
  double margin = kScreenMargin;
  // Not wider or taller than the screen allows.
  size.width = std::min(size.width, std::max(0.0, windowBounds.width() - 2 * margin));
  size.height = std::min(size.height, std::max(0.0, windowBounds.height() - 2 * margin));
  auto clampX = [&](double x) {
    // std::clamp needs low <= high. In a window 15 wide starting at 0, the size shrinks to 0 and
    // the high bound would be 5, below the low bound 10, so max raises it to 10.
    return std::clamp(x, windowBounds.minX() + margin, std::max(windowBounds.minX() + margin,
                                                                 windowBounds.maxX() - margin - size.width));
  };
  auto clampY = [&](double y) {
    return std::clamp(y, windowBounds.minY() + margin, std::max(windowBounds.minY() + margin,
                                                                 windowBounds.maxY() - margin - size.height));
  };
  Point origin;
  // The first permitted side wins, so Any gives Up, and lack of room doesn't switch sides. With a
  // source bottom at 740 and a box 200 high in a window 800 high, y is clamped to 590.
  if (allows(PopoverArrowDirection::Up) || permitted_ == PopoverArrowDirection::Unknown) {
    arrow_ = PopoverArrowDirection::Up;
    origin = {clampX(source.midX() - size.width / 2), clampY(source.maxY())};
  } else if (allows(PopoverArrowDirection::Down)) {
    arrow_ = PopoverArrowDirection::Down;
    origin = {clampX(source.midX() - size.width / 2), clampY(source.minY() - size.height)};
  } else if (allows(PopoverArrowDirection::Left)) {
    arrow_ = PopoverArrowDirection::Left;
    origin = {clampX(source.maxX()), clampY(source.midY() - size.height / 2)};
  } else {
    arrow_ = PopoverArrowDirection::Right;
    origin = {clampX(source.minX() - size.width), clampY(source.midY() - size.height / 2)};
  }
  return {origin, size};
}

bool PopoverPresentationController::dismissByUser() {
  KIT_ASSERT_MAIN_THREAD();
  auto presented = presented_.lock();
  if (!presented || !presented->isPresentedInPopover() || !presented->presentingViewController()) return false;
  // Held weakly so that a pending dismissal does not keep the popover alive; if it is gone by
  // completion, the delegate hears nothing.
  std::weak_ptr<PopoverPresentationController> weakSelf = sharedAs<PopoverPresentationController>();
  presented->presentingViewController()->dismiss(true, [weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto delegate = self->delegate()) delegate->popoverPresentationControllerDidDismissPopover(*self);
  });
  return true;
}

}  // namespace kit
