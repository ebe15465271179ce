/*
 * Holds the one key window and its size, filters addresses for the opener and posts the app's
 * notifications. The constructor makes the window and hooks the layout pass into the main run
 * loop, so the first call of shared() is what starts automatic layout.
 */
#include "kit/ui/Application.h"

#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/URL.h"
#include "kit/ui/RecordTaps.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

Application& Application::shared() {
  static NoDestructor<Application> application;
  return *application;
}

Application::Application() {
  makeWindow();
  // The hook calls shared() when a task has ended, not during construction, where re-entering the
  // static's initialisation would be undefined.
  RunLoop::main().setAfterTaskHook([] {
    if (auto window = Application::shared().window_) window->layoutIfNeeded();
  });
}

void Application::makeWindow() {
  window_ = std::make_shared<Window>(Rect{{0, 0}, windowSize_});
}

std::shared_ptr<Window> Application::keyWindow() { return window_; }

void Application::setWindowSize(Size size) {
  KIT_ASSERT_MAIN_THREAD();
  // Stored before the resize, so code that the new frame sets off already reads the new size.
  windowSize_ = size;
  window_->setFrame({{0, 0}, size});
}

bool Application::openURL(const std::string& text) {
  KIT_ASSERT_MAIN_THREAD();
  auto url = URL::parse(text);
  // Refused text is neither recorded nor passed to the opener. An accepted address returns true
  // even when no opener is set.
  if (!url) return false;
  const auto& scheme = url->scheme();
  if (scheme != "http" && scheme != "https" && scheme != "itms" && scheme != "itms-apps") return false;
  detail::recordOpenedURL(url->absoluteString());
  if (opener_) opener_(url->absoluteString());
  return true;
}

void Application::postDidBecomeActive() {
  NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification, this);
}

void Application::postWillResignActive() {
  NotificationCenter::defaultCenter().post(ApplicationWillResignActiveNotification, this);
}

void Application::postDidEnterBackground() {
  NotificationCenter::defaultCenter().post(ApplicationDidEnterBackgroundNotification, this);
}

void Application::postWillEnterForeground() {
  NotificationCenter::defaultCenter().post(ApplicationWillEnterForegroundNotification, this);
}

void Application::postKeyboardNotification(const std::string& name, const Rect& beginFrame, const Rect& endFrame) {
  // Frames travel as [x, y, width, height]: a keyboard 216 high at the bottom of a 375 by 667
  // window is [0, 451, 375, 216].
  auto frame = [](const Rect& r) { return nlohmann::json::array({r.origin.x, r.origin.y, r.size.width, r.size.height}); };
  NotificationCenter::defaultCenter().post(
      name, this, {{KeyboardFrameBeginUserInfoKey, frame(beginFrame)}, {KeyboardFrameEndUserInfoKey, frame(endFrame)}});
}

// Follows the chain from the root until a controller presents nothing. Alerts count here, and the
// result is null when the window has no root.
std::shared_ptr<ViewController> Application::topmostPresentedViewController() {
  auto top = window_->rootViewController();
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

}  // namespace kit
