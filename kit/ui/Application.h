#pragma once
// The application: the key window with its root controller, openURL (only
// recorded and handed to the host's opener; the host decides what opening
// means) and the posting of the app's notifications.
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
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"

namespace kit {

class ViewController;
class Window;
template <typename T>
class NoDestructor;

class Application {
 public:
  static constexpr Size kDefaultWindowSize{375, 667};
  static Application& shared();

  std::shared_ptr<Window> keyWindow();
  Size windowSize() const { return windowSize_; }
  // Resizes the key window; its views follow their autoresizing masks.
  void setWindowSize(Size size);

  // Accepts http, https, itms and itms-apps addresses only; an accepted one
  // is recorded and given to the opener. Nothing is ever run through a shell.
  bool openURL(const std::string& text);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void setURLOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }

  // The app's notifications, posted on the default center with the
  // application as sender.
  void postDidBecomeActive();
  void postWillResignActive();
  void postDidEnterBackground();
  void postWillEnterForeground();
  // Keyboard notifications with begin and end frames in window coordinates.
  void postKeyboardNotification(const std::string& name, const Rect& beginFrame, const Rect& endFrame);

  // The controller on top: the root, or the last of its presentation chain.
  std::shared_ptr<ViewController> topmostPresentedViewController();

  // A fresh window of the default size, no root, nothing recorded.
  void resetForTesting();

 private:
  friend class NoDestructor<Application>;
  Application();
  void makeWindow();

  std::shared_ptr<Window> window_;
  Size windowSize_ = kDefaultWindowSize;
  std::vector<std::string> openedURLs_;
  std::function<void(const std::string&)> opener_;
};

}  // namespace kit
