/*
 * Checks that showAlertWithTitile presents an alert with one OK button, and that tapping it closes
 * the alert and lets it be freed. The fixture starts each test from a reset application with a
 * single root screen. The test then runs the main loop until the alert has appeared, taps, and
 * runs it again until the alert is gone.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "TavrinMedia/common/ViewControllerUtility.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Testing.h"
#include "kit/ui/Window.h"

namespace {

class AlertUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::resetApplicationForTesting();
    screen = std::make_shared<kit::ViewController>();
    kit::Application::shared().keyWindow()->setRootViewController(screen);
  }
  void TearDown() override { kit::resetApplicationForTesting(); }
  // The wait is bounded, so an alert that never appears or never closes fails an ASSERT instead of
  // hanging the run.
  static bool pump(const std::function<bool()>& until) {
    return kit::RunLoop::main().runUntil(until, kit::Duration(2.0));
  }
  std::shared_ptr<kit::ViewController> screen;
};

TEST_F(AlertUtilityTest, ShowsOneOKButtonThatClosesTheAlert) {
  tavrin::showAlertWithTitile(*screen, "Error", "Could not load offers");
  auto alert = std::dynamic_pointer_cast<kit::AlertController>(screen->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Error");
  EXPECT_EQ(alert->message(), "Could not load offers");
  EXPECT_EQ(alert->preferredStyle(), kit::AlertStyle::Alert);
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  EXPECT_EQ(alert->actions()[0]->style(), kit::AlertActionStyle::Default);

  ASSERT_TRUE(pump([&] { return alert->appearanceState() == kit::ViewController::Appearance::Appeared; }));
  std::weak_ptr<kit::AlertController> weakAlert = alert;
  ASSERT_TRUE(alert->tapAction("OK"));
  // Drops the test's own strong reference; otherwise the weak pointer could not expire at the end,
  // whether or not the action kept the alert alive.
  alert.reset();
  ASSERT_TRUE(pump([&] { return !screen->presentedViewController(); }));
  // The handler's own dismissal finds nothing more to close; the screen stays.
  kit::runPendingTasks();
  EXPECT_EQ(kit::Application::shared().topmostPresentedViewController(), screen);
  EXPECT_EQ(screen->appearanceState(), kit::ViewController::Appearance::Appeared) << "no dismissal under way";
  EXPECT_TRUE(weakAlert.expired());  // no cycle through its action
}

}  // namespace
