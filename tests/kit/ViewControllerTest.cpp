#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Testing.h"
#include "kit/ui/Window.h"

namespace {

using namespace std::chrono_literals;

// Records every lifecycle call into a shared journal, prefixed with its name.
class Screen : public kit::ViewController {
 public:
  Screen(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
  std::string className() const override { return "Screen"; }
  void viewDidLoad() override { journal_.push_back(name_ + " didLoad"); }
  void viewWillAppear(bool) override { journal_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { journal_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { journal_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { journal_.push_back(name_ + " didDisappear"); }

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

class ViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::resetApplicationForTesting();
    root = std::make_shared<Screen>("root", journal);
    kit::Application::shared().keyWindow()->setRootViewController(root);
  }
  void TearDown() override {
    kit::resetApplicationForTesting();
    pump([] { return false; }, 0.05);
  }
  static bool pump(const std::function<bool()>& until, double seconds = 2) {
    return kit::RunLoop::main().runUntil(until, kit::Duration(seconds));
  }

  std::vector<std::string> journal;
  std::shared_ptr<Screen> root;
};

TEST_F(ViewControllerTest, ViewLoadsLazilyAndOnce) {
  std::vector<std::string> own;
  auto screen = std::make_shared<Screen>("s", own);
  EXPECT_FALSE(screen->isViewLoaded());
  EXPECT_FALSE(screen->viewIfLoaded());
  auto view = screen->view();
  EXPECT_TRUE(screen->isViewLoaded());
  EXPECT_EQ(screen->view(), view);
  EXPECT_EQ(own, (std::vector<std::string>{"s didLoad"}));
  EXPECT_EQ(view->viewController(), screen);
  EXPECT_EQ(view->frame().size, kit::Application::shared().windowSize());
}

TEST_F(ViewControllerTest, RootGetsAppearanceWhenItJoinsTheWindow) {
  EXPECT_EQ(journal, (std::vector<std::string>{"root didLoad", "root willAppear", "root didAppear"}));
  EXPECT_EQ(root->view()->window(), kit::Application::shared().keyWindow());
}

TEST_F(ViewControllerTest, PresentAndDismissSendAppearanceAndCompletions) {
  auto modal = std::make_shared<Screen>("modal", journal);
  journal.clear();
  bool presented = false;
  root->present(modal, true, [&] { presented = true; });
  EXPECT_FALSE(presented);  // never inside the call
  EXPECT_EQ(root->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), root);
  ASSERT_TRUE(pump([&] { return presented; }));
  EXPECT_EQ(journal, (std::vector<std::string>{"modal didLoad", "root willDisappear", "modal willAppear",
                                               "modal didAppear", "root didDisappear"}));
  EXPECT_EQ(kit::Application::shared().topmostPresentedViewController(), modal);
  EXPECT_EQ(root->view()->window(), nullptr);  // covered, so out of the window

  journal.clear();
  bool dismissed = false;
  modal->dismiss(true, [&] { dismissed = true; });
  EXPECT_FALSE(dismissed);
  ASSERT_TRUE(pump([&] { return dismissed; }));
  EXPECT_EQ(journal, (std::vector<std::string>{"modal willDisappear", "root willAppear", "root didAppear",
                                               "modal didDisappear"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(modal->presentingViewController(), nullptr);
  EXPECT_EQ(root->view()->window(), kit::Application::shared().keyWindow());
  EXPECT_EQ(modal->view()->window(), nullptr);
}

TEST_F(ViewControllerTest, PresentingWhilePresentingIsRefusedWithALogLine) {
  kit::LogCapture log;
  auto first = std::make_shared<Screen>("first", journal);
  auto second = std::make_shared<Screen>("second", journal);
  bool secondDone = false;
  root->present(first, false, nullptr);
  root->present(second, false, [&] { secondDone = true; });
  pump([] { return false; }, 0.05);
  EXPECT_EQ(root->presentedViewController(), first);
  EXPECT_FALSE(second->presentingViewController());
  EXPECT_FALSE(secondDone);
  EXPECT_TRUE(log.contains("Warning: Attempt to present <Screen> on <Screen> which is already presenting <Screen>"));
}

TEST_F(ViewControllerTest, AChildPresentsThroughItsParentAndMayDismiss) {
  auto child = std::make_shared<Screen>("child", journal);
  root->addChildViewController(child);
  root->view()->addSubview(child->view());
  child->didMoveToParentViewController(root.get());
  EXPECT_EQ(child->parentViewController(), root);
  EXPECT_EQ(root->childViewControllers().size(), 1u);
  // Its view joined a window, so it appeared too.
  EXPECT_EQ(journal.back(), "child didAppear");

  auto modal = std::make_shared<Screen>("modal", journal);
  bool done = false;
  child->present(modal, false, [&] { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));
  EXPECT_EQ(root->presentedViewController(), modal);
  EXPECT_EQ(child->presentedViewController(), nullptr);
  EXPECT_EQ(journal.back(), "child didDisappear");

  done = false;
  child->dismiss(false, [&] { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));
  EXPECT_EQ(root->presentedViewController(), nullptr);

  child->willMoveToParentViewController(nullptr);
  child->removeFromParentViewController();
  EXPECT_EQ(child->parentViewController(), nullptr);
  EXPECT_TRUE(root->childViewControllers().empty());
}

TEST_F(ViewControllerTest, DismissOnAControllerThatNeitherPresentsNorIsPresentedDoesNothing) {
  bool done = false;
  root->dismiss(true, [&] { done = true; });
  pump([] { return false; }, 0.05);
  EXPECT_FALSE(done);
  EXPECT_EQ(kit::Application::shared().topmostPresentedViewController(), root);
}

TEST_F(ViewControllerTest, AlertActionRunsAfterDismissalAndPresenterGetsNoCallbacks) {
  auto alert = kit::AlertController::alertControllerWithTitle("Title", "Message", kit::AlertStyle::Alert);
  bool dismissedWhenHandled = false;
  int handled = 0;
  alert->addAction(std::make_shared<kit::AlertAction>("OK", kit::AlertActionStyle::Default, [&](kit::AlertAction& a) {
    ++handled;
    EXPECT_EQ(a.title(), "OK");
    dismissedWhenHandled = root->presentedViewController() == nullptr;
  }));
  bool shown = false;
  journal.clear();
  root->present(alert, true, [&] { shown = true; });
  ASSERT_TRUE(pump([&] { return shown; }));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(root->view()->window(), kit::Application::shared().keyWindow());

  // The alert takes taps meant for what lies below it.
  auto below = std::make_shared<kit::Button>(kit::Rect{0, 0, 100, 100});
  int belowTaps = 0;
  below->addAction([&](kit::Object*) { ++belowTaps; }, kit::ControlEvent::TouchUpInside);
  root->view()->addSubview(below);
  EXPECT_FALSE(kit::tap(below));
  EXPECT_EQ(belowTaps, 0);

  EXPECT_FALSE(alert->tapAction("Cancel"));
  EXPECT_TRUE(alert->tapAction("OK"));
  EXPECT_EQ(handled, 0);
  ASSERT_TRUE(pump([&] { return handled > 0; }));
  EXPECT_TRUE(dismissedWhenHandled);
  EXPECT_TRUE(journal.empty());
  pump([] { return false; }, 0.05);
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(kit::tap(below));
}

TEST_F(ViewControllerTest, AlertButtonsTapThroughHitTesting) {
  auto alert = kit::AlertController::alertControllerWithTitle("T", std::nullopt, kit::AlertStyle::Alert);
  int handled = 0;
  alert->addAction(std::make_shared<kit::AlertAction>("Retry", kit::AlertActionStyle::Default,
                                                      [&](kit::AlertAction&) { ++handled; }));
  root->present(alert, false, nullptr);
  ASSERT_TRUE(pump([&] { return alert->appearanceState() == kit::ViewController::Appearance::Appeared; }));
  EXPECT_TRUE(kit::tap(alert->buttonForAction("Retry")));
  ASSERT_TRUE(pump([&] { return handled == 1; }));
  EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
