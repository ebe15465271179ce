#pragma once
// How a controller presented with the Popover style shows on the pad idiom:
// a box of the content's preferred size next to a source rectangle, with an
// arrow pointing at it. The content's view gets the preferred content size
// as its frame size. The presenter stays on screen and gets no appearance
// callbacks.
//
// A tap outside the popover (kit::tap on a view not inside it, or
// kit::tapOutsidePopover) dismisses it, then sends the delegate
// popoverPresentationControllerDidDismissPopover; that tap reaches nothing
// else. A dismissal in code sends no did-dismiss. A rotation closes nothing by
// itself. Presenting and dismissing animated take kTransitionDuration on the
// main run loop's clock; completions run after that.
//
// On the phone idiom a popover-style presentation is shown full screen, as
// the platform adapts it, unless the delegate's
// adaptivePresentationStyleForPresentationController answers None.
//
// Threading: main thread only.
//
//   screen->setModalPresentationStyle(kit::ModalPresentationStyle::Popover);
//   auto popover = screen->popoverPresentationController();
//   popover->setPermittedArrowDirections(kit::PopoverArrowDirection::Up);
//   popover->setSourceView(wall->view());
//   popover->setSourceRect(wall->view()->convertRectFromView(button->frame(), header.get()));
//   popover->setDelegate(wall);
//   screen->setPreferredContentSize({360, 0.65 * wall->view()->frame().size.height});
//   wall->present(screen, true, nullptr);
#include <cstdint>
#include <memory>

#include "kit/KitExport.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Object.h"
#include "kit/ui/ViewController.h"

namespace kit {

class View;
class PopoverPresentationController;

enum class PopoverArrowDirection : std::uint32_t {
  Up = 1 << 0,
  Down = 1 << 1,
  Left = 1 << 2,
  Right = 1 << 3,
  Any = 0xF,
  Unknown = 0xFFFFFFFF,
};
constexpr PopoverArrowDirection operator|(PopoverArrowDirection a, PopoverArrowDirection b) {
  return PopoverArrowDirection(std::uint32_t(a) | std::uint32_t(b));
}

class KIT_EXPORT PopoverPresentationControllerDelegate {
 public:
  virtual ~PopoverPresentationControllerDelegate() = default;
  // After the user closed the popover by tapping outside it, once the
  // dismissal has completed.
  virtual void popoverPresentationControllerDidDismissPopover(PopoverPresentationController& /*popover*/) {}
  // Where there is no room for a popover (the phone idiom): the style to show
  // it in instead; None keeps the popover.
  virtual ModalPresentationStyle adaptivePresentationStyleForPresentationController(
      PopoverPresentationController& /*popover*/) {
    return ModalPresentationStyle::FullScreen;
  }
};

class KIT_EXPORT PopoverPresentationController : public Object {
 public:
  static constexpr double kTransitionDuration = 0.3;
  // Kept between the popover and the screen's edges.
  static constexpr double kScreenMargin = 10;

  explicit PopoverPresentationController(const std::shared_ptr<ViewController>& presented);
  std::string className() const override { return "PopoverPresentationController"; }

  PopoverArrowDirection permittedArrowDirections() const { return permitted_; }
  void setPermittedArrowDirections(PopoverArrowDirection directions) {
    KIT_ASSERT_MAIN_THREAD();
    permitted_ = directions;
  }
  // The direction the arrow took at presentation; Unknown before.
  PopoverArrowDirection arrowDirection() const { return arrow_; }
  std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
  void setSourceView(const std::shared_ptr<View>& view) { KIT_ASSERT_MAIN_THREAD(); sourceView_ = view; }
  // In the source view's coordinates (the window's without a source view).
  Rect sourceRect() const { return sourceRect_; }
  void setSourceRect(const Rect& rect) { KIT_ASSERT_MAIN_THREAD(); sourceRect_ = rect; }
  std::shared_ptr<PopoverPresentationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PopoverPresentationControllerDelegate> delegate) {
    KIT_ASSERT_MAIN_THREAD();
    delegate_ = std::move(delegate);
  }

  std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }

  // Whether a presentation of the controller shows as a popover here: the pad
  // idiom, or the delegate keeps it (None) on the phone.
  bool showsAsPopover();
  // The popover's frame in the window for a content size: next to the source
  // rectangle on the first permitted side (up: below the source, down: above,
  // left: to its right, right: to its left), kept on screen. Also settles
  // arrowDirection.
  Rect frameInWindow(const Rect& windowBounds, Size contentSize);

  // What a tap outside does: dismisses the popover animated, then sends
  // did-dismiss. False when it is not shown in a popover.
  bool dismissByUser();

 private:
  std::weak_ptr<ViewController> presented_;
  PopoverArrowDirection permitted_ = PopoverArrowDirection::Any;
  PopoverArrowDirection arrow_ = PopoverArrowDirection::Unknown;
  std::weak_ptr<View> sourceView_;
  Rect sourceRect_;
  std::weak_ptr<PopoverPresentationControllerDelegate> delegate_;
};

}  // namespace kit
