// First-responder tracking of View and Window, and the keyboard that
// follows it in Application, kept together since they change together.
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/system/Device.h"
#include "kit/ui/Application.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

constexpr double kPhoneKeyboardHeight = 216;
constexpr double kPadKeyboardHeight = 264;

// Brings the window's keyboard up or down to match whether it has a first
// responder.
void syncKeyboard(Window& window, bool& shown) {
  bool wanted = window.firstResponder() != nullptr;
  if (wanted == shown) return;
  shown = wanted;
  // Only the key window has a keyboard on screen.
  if (Application::shared().keyWindow().get() != &window) return;
  if (wanted)
    Application::shared().postKeyboardShow();
  else
    Application::shared().postKeyboardHide();
}

}  // namespace

std::shared_ptr<View> Window::firstResponder() const {
  auto view = firstResponder_.lock();
  // A view that left the window without resigning is no longer focused here.
  if (view && view->window().get() != this) return nullptr;
  return view;
}

bool View::isFirstResponder() const {
  auto window = this->window();
  return window && window->firstResponder().get() == this;
}

bool View::becomeFirstResponder() {
  KIT_ASSERT_MAIN_THREAD();
  auto window = this->window();
  auto self = sharedAs<View>();
  if (!window || !self) return false;
  auto current = window->firstResponder();
  if (current == self) return true;
  if (!canBecomeFirstResponder() || !shouldBecomeFirstResponder()) return false;
  if (current && !current->giveUpFocus(false, true)) return false;
  // The old responder's callbacks may have moved this view or focused
  // another one; then this view does not take focus.
  bool taken = this->window() == window && !window->firstResponder();
  if (taken) {
    window->firstResponder_ = self;
    didBecomeFirstResponder();
  }
  syncKeyboard(*window, window->keyboardShown_);
  return taken && isFirstResponder();
}

bool View::resignFirstResponder() {
  KIT_ASSERT_MAIN_THREAD();
  return giveUpFocus(false, false);
}

bool View::giveUpFocus(bool force, bool keyboardStays) {
  auto window = this->window();
  if (!window || window->firstResponder().get() != this) return true;
  if (!force && !shouldResignFirstResponder()) return false;
  auto self = sharedAs<View>();  // a callback may drop the last other reference
  window->firstResponder_.reset();
  didResignFirstResponder();
  if (!keyboardStays) syncKeyboard(*window, window->keyboardShown_);
  return true;
}

bool View::endEditing(bool force) {
  KIT_ASSERT_MAIN_THREAD();
  auto window = this->window();
  if (!window) return true;
  auto current = window->firstResponder();
  if (!current || !current->isDescendantOfView(this)) return true;
  return current->giveUpFocus(force, false);
}

double Application::keyboardHeight() const {
  if (keyboardHeight_) return *keyboardHeight_;
  return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::Pad ? kPadKeyboardHeight
                                                                           : kPhoneKeyboardHeight;
}

Rect Application::keyboardFrame() {
  Rect window = window_->bounds();
  double height = keyboardHeight();
  return {window.minX(), window.maxY() - height, window.width(), height};
}

void Application::postKeyboardShow() {
  KIT_ASSERT_MAIN_THREAD();
  Rect up = keyboardFrame();
  Rect down = up.offsetBy(0, up.height());
  postKeyboardNotification(KeyboardWillShowNotification, down, up);
  RunLoop::main().post([down, up] {
    Application::shared().postKeyboardNotification(KeyboardDidShowNotification, down, up);
  });
}

void Application::postKeyboardHide() {
  KIT_ASSERT_MAIN_THREAD();
  Rect up = keyboardFrame();
  Rect down = up.offsetBy(0, up.height());
  postKeyboardNotification(KeyboardWillHideNotification, up, down);
  RunLoop::main().post([down, up] {
    Application::shared().postKeyboardNotification(KeyboardDidHideNotification, up, down);
  });
}

}  // namespace kit
