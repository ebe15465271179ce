// The resets between tests of kit/ui/Testing.h, through the friend that
// Application and UserDefaults name, so that neither has a public hook.
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Application.h"
#include "kit/ui/Testing.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

class TestingPeer {
 public:
  static void reset(Application& app) {
    KIT_ASSERT_MAIN_THREAD();
    if (auto root = app.window_->rootViewController()) root->abandonPresentations();
    app.window_->setRootViewController(nullptr);
    app.windowSize_ = Application::kDefaultWindowSize;
    app.makeWindow();
    app.opener_ = nullptr;
    app.keyboardHeight_.reset();
  }

  static void reset(UserDefaults& defaults) {
    std::lock_guard lock(defaults.mutex_);
    defaults.values_.clear();
    defaults.loaded_ = false;
  }
};

void resetApplicationForTesting() { TestingPeer::reset(Application::shared()); }

void resetUserDefaultsForTesting(UserDefaults& defaults) { TestingPeer::reset(defaults); }

}  // namespace kit
