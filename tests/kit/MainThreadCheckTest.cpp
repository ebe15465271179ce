// With the main-thread checks on (Debug and sanitizer builds), a view
// touched from a worker stops the process with the call's name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "kit/ui/Label.h"
#include "kit/ui/MainThread.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace {

void onWorker(const std::function<void()>& touch) { std::thread(touch).join(); }

TEST(MainThreadCheckDeathTest, AViewTouchedFromAWorkerStopsTheProcessNamingTheCall) {
  if (!KIT_MAIN_THREAD_CHECKS) GTEST_SKIP() << "main-thread checks are off in this build (TAVRIN_MAIN_THREAD_CHECKS)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto view = std::make_shared<kit::View>();
  auto label = std::make_shared<kit::Label>();
  auto controller = std::make_shared<kit::ViewController>();
  struct Case {
    const char* call;
    std::function<void()> touch;
  };
  const Case cases[] = {
      {"kit::View::setAlpha\\(double\\)", [&] { view->setAlpha(0.5); }},
      {"kit::View::setHidden\\(bool\\)", [&] { view->setHidden(true); }},
      {"kit::View::setNeedsLayout\\(\\)", [&] { view->setNeedsLayout(); }},
      {"kit::Label::setText\\(", [&] { label->setText("late reply"); }},
      {"kit::View::setFrame\\(", [&] { view->setFrame({0, 0, 10, 10}); }},
      {"kit::ViewController::setTitle\\(", [&] { controller->setTitle("Offers"); }},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(onWorker(c.touch), std::string("kit: UI touched off the main thread in [^\n]*") + c.call) << c.call;
  }
  // The same calls on the main thread go through.
  for (const Case& c : cases) c.touch();
  EXPECT_EQ(view->alpha(), 0.5);
  EXPECT_EQ(label->text(), "late reply");
}

}  // namespace
