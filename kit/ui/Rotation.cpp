// Application::rotate, kept apart from Application.cpp.
#include "kit/ui/Application.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// The controller itself, its children, then what it presents.
void sendTransition(ViewController& controller, Size size) {
  auto keep = controller.sharedAs<ViewController>();
  controller.viewWillTransitionToSize(size);
  auto children = controller.childViewControllers();
  for (auto& child : children) sendTransition(*child, size);
  if (auto presented = controller.presentedViewController()) sendTransition(*presented, size);
}

bool supports(InterfaceOrientationMask mask, Size size) {
  auto wanted = size.width > size.height
                    ? unsigned(InterfaceOrientationMask::Landscape)
                    : unsigned(InterfaceOrientationMask::Portrait) | unsigned(InterfaceOrientationMask::PortraitUpsideDown);
  return (unsigned(mask) & wanted) != 0;
}

}  // namespace

bool Application::rotate(Size newSize) {
  KIT_ASSERT_MAIN_THREAD();
  auto window = keyWindow();
  auto root = window->rootViewController();
  // Alerts and popovers leave the decision to what they cover.
  auto top = root;
  for (auto at = root ? root->presentedViewController() : nullptr; at; at = at->presentedViewController())
    if (at->coversPresenter()) top = at;
  if (top && (!top->shouldAutorotate() || !supports(top->supportedInterfaceOrientations(), newSize))) return false;

  if (root) sendTransition(*root, newSize);
  Rect old = window->bounds();
  setWindowSize(newSize);
  // The views that filled the window fill it again, whatever their masks.
  auto views = window->subviews();
  for (auto& view : views)
    if (view->frame() == old) view->setFrame(window->bounds());
  return true;
}

}  // namespace kit
