// A tap that no control, tap recognizer, text input or list cell takes goes
// up the responder chain: the hit view, its controller when it is a
// controller's view, then the superview, to the window's root controller.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "tests/support/ScreenHelper.h"

namespace {

// One list for the whole process, since the static outlives each test. Views and controllers
// append to it in the order the touch reaches them, and SetUp clears it so that a test sees only
// its own taps.
std::vector<std::string>& chain() {
  static std::vector<std::string> seen;
  return seen;
}

// Records the touch and passes it on as the default does.
class RecordingView : public kit::View {
 public:
  RecordingView(std::string name, kit::Rect frame) : kit::View(frame), name_(std::move(name)) {}
  void touchesBegan(const std::vector<kit::Touch>& touches) override {
    chain().push_back(name_);
    // Kept before the touch is passed on; a later touch replaces it.
    last = touches;
    // The base call carries the touch to the next responder. Without it the chain would end at
    // this view.
    kit::View::touchesBegan(touches);
  }
  std::vector<kit::Touch> last;

 private:
  std::string name_;
};

class RecordingController : public kit::ViewController {
 public:
  explicit RecordingController(std::string name) : name_(std::move(name)) {}
  void touchesBegan(const std::vector<kit::Touch>& touches) override {
    chain().push_back(name_);
    // The name is recorded even when the touch is kept, so a test can tell a controller that
    // stopped the touch from one it never reached.
    if (!swallow) kit::ViewController::touchesBegan(touches);
  }
  bool swallow = false;

 private:
  std::string name_;
};

class TouchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chain().clear();
    root = std::make_shared<RecordingController>("root");
    screen.showRoot(root);
    child = std::make_shared<RecordingController>("child");
    root->addChildViewController(child);
    childView = std::make_shared<RecordingView>("childView", kit::Rect{0, 100, 320, 300});
    child->setView(childView);
    root->view()->addSubview(childView);
    // Frames are relative to the superview, so the panel's origin in the window is 10/110.
    panel = std::make_shared<RecordingView>("panel", kit::Rect{10, 10, 300, 200});
    childView->addSubview(panel);
  }

  tavrin::testing::ScreenHelper screen;
  std::shared_ptr<RecordingController> root;
  std::shared_ptr<RecordingController> child;
  std::shared_ptr<RecordingView> childView;
  std::shared_ptr<RecordingView> panel;
};

TEST_F(TouchesTest, ATapOnAPlainViewGoesUpThroughViewsAndTheirControllers) {
  auto label = std::make_shared<kit::Label>(kit::Rect{20, 20, 100, 30});
  label->setUserInteractionEnabled(true);
  panel->addSubview(label);
  ASSERT_TRUE(kit::tap(label));
  // The label records nothing, so the list starts at its superview.
  EXPECT_EQ(chain(), (std::vector<std::string>{"panel", "childView", "child", "root"}));
  ASSERT_EQ(panel->last.size(), 1u);
  // The touch still names the hit view, not the view now handling it. The centre checked next adds
  // up as x 0+10+20+50 = 80 and y 100+10+20+15 = 145.
  EXPECT_EQ(panel->last[0].view.lock(), label);
  // The label's centre in the window: child view at y 100, panel at 10/10.
  EXPECT_EQ(panel->last[0].locationInWindow, (kit::Point{80, 145}));
}

TEST_F(TouchesTest, AControllerMayKeepTheTouch) {
  // The child controller still records itself, but "root" must now be missing from the list.
  child->swallow = true;
  ASSERT_TRUE(kit::tap(panel));
  EXPECT_EQ(chain(), (std::vector<std::string>{"panel", "childView", "child"}));
}

TEST_F(TouchesTest, WhatAControlARecognizerOrATextInputTakesGoesNoFurther) {
  auto button = std::make_shared<kit::Button>(kit::Rect{20, 20, 100, 40});
  int pressed = 0;
  button->addAction([&](kit::Object*) { ++pressed; }, kit::ControlEvent::TouchUpInside);
  panel->addSubview(button);
  ASSERT_TRUE(kit::tap(button));
  EXPECT_EQ(pressed, 1);

  auto field = std::make_shared<kit::TextField>(kit::Rect{20, 80, 200, 40});
  panel->addSubview(field);
  ASSERT_TRUE(kit::tap(field));
  EXPECT_TRUE(field->isFirstResponder());

  auto tapped = std::make_shared<kit::View>(kit::Rect{20, 140, 100, 40});
  auto recognizer = std::make_shared<kit::TapGestureRecognizer>();
  int recognized = 0;
  recognizer->addAction([&](kit::Object*) { ++recognized; });
  tapped->addGestureRecognizer(recognizer);
  panel->addSubview(tapped);
  ASSERT_TRUE(kit::tap(tapped));
  EXPECT_EQ(recognized, 1);

  // Checked once for all three taps: the panel is the superview of each tapped view, so a touch
  // passed on by any of them would have left at least "panel" here.
  EXPECT_TRUE(chain().empty());
}

}  // namespace
