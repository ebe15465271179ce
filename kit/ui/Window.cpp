/*
 * Swaps the window's root controller: the old one's presentations and view go first, then the new
 * view is sized and inserted beneath the other subviews.
 */
#include "kit/ui/Window.h"

#include "kit/ui/ViewController.h"

namespace kit {

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  KIT_ASSERT_MAIN_THREAD();
  if (controller == root_) return;
  if (root_) {
    root_->abandonPresentations();
    // viewIfLoaded avoids loading a view merely to remove it.
    if (auto old = root_->viewIfLoaded(); old && old->superview().get() == this) old->removeFromSuperview();
  }
  root_ = std::move(controller);
  if (!root_) return;
  auto view = root_->view();
  view->setFrame(bounds());
  view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  insertSubview(view, 0);
}

}  // namespace kit
