#pragma once
// The application: the key window with its root controller, openURL (handed
// to the host's opener, which decides what opening means; a test reads it
// with a kit::TestRecorder) and the posting of the app's notifications.
//
// It also runs the layout pass: after every task of the main run loop the
// key window's views that were marked are laid out.
//
// Threading: main thread only.
//
//   auto& app = kit::Application::shared();
//   app.keyWindow()->setRootViewController(screen);
//   app.openURL("https://example.com/offer");
//   app.postDidBecomeActive();
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/MainThread.h"

namespace kit {

class TestingPeer;
class ViewController;
class Window;
template <typename T>
class NoDestructor;

class KIT_EXPORT Application {
 public:
  static constexpr Size kDefaultWindowSize{375, 667};
  static Application& shared();

  std::shared_ptr<Window> keyWindow();
  Size windowSize() const { return windowSize_; }
  // Resizes the key window; its views follow their autoresizing masks.
  void setWindowSize(Size size);
  // Turns the device: asks the topmost full-screen controller (alerts and
  // popovers do not count) whether it rotates and supports the new
  // orientation; when it does, sends viewWillTransitionToSize down the
  // children and the presentation chain, then resizes the window and the
  // views that filled it. False, with nothing changed, when refused.
  bool rotate(Size newSize);

  // Accepts http, https, itms and itms-apps addresses only; an accepted one
  // is given to the opener. Nothing is ever run through a shell.
  bool openURL(const std::string& text);
  void setURLOpener(std::function<void(const std::string&)> opener) {
    KIT_ASSERT_MAIN_THREAD();
    opener_ = std::move(opener);
  }

  // The app's notifications, posted on the default center with the
  // application as sender.
  void postDidBecomeActive();
  void postWillResignActive();
  void postDidEnterBackground();
  void postWillEnterForeground();
  // Keyboard notifications with begin and end frames in window coordinates.
  void postKeyboardNotification(const std::string& name, const Rect& beginFrame, const Rect& endFrame);
  // The keyboard's height: the one set, else 216 on the phone idiom and 264
  // on the pad idiom (read from kit::Device each time the keyboard moves).
  double keyboardHeight() const;
  void setKeyboardHeight(std::optional<double> height) { KIT_ASSERT_MAIN_THREAD(); keyboardHeight_ = height; }
  // The keyboard rising from below the key window's bottom edge to rest on
  // it, across the window's width (sinking back for hide): will-show is
  // posted at once, did-show on the next main-queue turn, as the platform
  // posts it after the animation. A view that becomes or stops being the
  // first responder posts these.
  void postKeyboardShow();
  void postKeyboardHide();
  // Where the keyboard rests while up, in window coordinates.
  Rect keyboardFrame();

  // The controller on top: the root, or the last of its presentation chain.
  std::shared_ptr<ViewController> topmostPresentedViewController();

 private:
  friend class NoDestructor<Application>;
  friend class TestingPeer;  // resetApplicationForTesting (kit_testing)
  Application();
  void makeWindow();

  std::shared_ptr<Window> window_;
  Size windowSize_ = kDefaultWindowSize;
  std::function<void(const std::string&)> opener_;
  std::optional<double> keyboardHeight_;
};

}  // namespace kit
