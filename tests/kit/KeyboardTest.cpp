/*
 * Moves focus among text fields and views in a test window and checks which keyboard notifications
 * are posted, in what order and with which frames. The fixture records each notification in a
 * list, and the tests empty that list between steps, so every comparison covers only what happened
 * since the last one. Showing and hiding come in two halves: the "will" half is posted during the
 * focus change and the "did" half on the next turn of the run loop. The tests therefore have to
 * turn the loop themselves before they expect the second half.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/system/Device.h"
#include "kit/ui/Application.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace {

using kit::Rect;

// A copy of what one notification carried, taken during the callback, so whole sequences can be
// compared with one equality.
struct Posted {
  std::string name;
  Rect begin;
  Rect end;
  bool operator==(const Posted&) const = default;
};

// Lets a failed comparison print names and frames instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Posted& p) {
  return out << p.name << " " << p.begin << " -> " << p.end;
}

// Reads a frame stored as a list of x, y, width and height. A missing key or a list of another
// length gives the zero frame, so the test fails on a readable comparison and not on an exception.
Rect frameOf(const nlohmann::json& info, const char* key) {
  auto it = info.find(key);
  if (it == info.end() || !it->is_array() || it->size() != 4) return {};
  return {(*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>(), (*it)[3].get<double>()};
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Device and application are process-wide, so both are reset first and the window is fetched
    // afterwards; a window taken before the reset would not belong to the fresh application.
    kit::Device::current().reset();
    kit::resetApplicationForTesting();
    window = kit::Application::shared().keyWindow();
    form = std::make_shared<kit::View>(Rect{0, 0, 375, 300});
    window->addSubview(form);
    first = std::make_shared<kit::TextField>(Rect{10, 10, 300, 44});
    second = std::make_shared<kit::TextField>(Rect{10, 60, 300, 44});
    form->addSubview(first);
    form->addSubview(second);
    auto& center = kit::NotificationCenter::defaultCenter();
    // The null sender means notifications from any sender are recorded. Observing starts after the
    // views are in place, so the record begins with what the test itself does.
    for (const char* name : {kit::KeyboardWillShowNotification, kit::KeyboardDidShowNotification,
                             kit::KeyboardWillHideNotification, kit::KeyboardDidHideNotification})
      tokens.push_back(center.addObserver(name, nullptr, [this](const kit::Notification& n) {
        posted.push_back({n.name, frameOf(n.userInfo, kit::KeyboardFrameBeginUserInfoKey),
                          frameOf(n.userInfo, kit::KeyboardFrameEndUserInfoKey)});
      }));
  }
  void TearDown() override {
    // The callbacks write into this fixture, so they are dropped before the resets, which may
    // themselves change focus.
    tokens.clear();
    kit::resetApplicationForTesting();
    kit::Device::current().reset();
    // Runs what is still queued, so that it does not spill into the next test.
    kit::RunLoop::main().runOnce();
  }
  // Runs what the keyboard posted for the next turn.
  void nextTurn() { kit::RunLoop::main().runOnce(); }
  // Returns the record and leaves it empty, so calling it and ignoring the result discards what
  // came before.
  std::vector<Posted> take() { return std::exchange(posted, {}); }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::View> form;
  std::shared_ptr<kit::TextField> first;
  std::shared_ptr<kit::TextField> second;
  std::vector<std::shared_ptr<const void>> tokens;
  std::vector<Posted> posted;
};

// The phone's keyboard in the default 375 × 667 window.
constexpr Rect kDown{0, 667, 375, 216};
// The top edge is 667 - 216 = 451. The hidden frame has the same size but starts at 667, just
// below the window.
constexpr Rect kUp{0, 451, 375, 216};

TEST_F(KeyboardTest, FocusShowsTheKeyboardAndResigningHidesIt) {
  EXPECT_FALSE(window->isKeyboardShown());
  ASSERT_TRUE(first->becomeFirstResponder());
  EXPECT_EQ(window->firstResponder(), first);
  EXPECT_TRUE(window->isKeyboardShown());
  // Checked before the loop turns: only the first half has been posted, although the window
  // already counts the keyboard as shown.
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardWillShowNotification, kDown, kUp}}));
  nextTurn();
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardDidShowNotification, kDown, kUp}}));
  EXPECT_EQ(kit::Application::shared().keyboardFrame(), kUp);

  ASSERT_TRUE(first->resignFirstResponder());
  EXPECT_EQ(window->firstResponder(), nullptr);
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardWillHideNotification, kUp, kDown}}));
  nextTurn();
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardDidHideNotification, kUp, kDown}}));
  // Resigning without focus still reports success, and it must not post a second hide.
  EXPECT_TRUE(first->resignFirstResponder());  // nothing to give up
  nextTurn();
  EXPECT_TRUE(take().empty());
}

TEST_F(KeyboardTest, FocusMovingBetweenFieldsKeepsTheKeyboardUp) {
  std::vector<std::string> order;
  first->addAction([&](kit::Object*) { order.push_back("first ends"); }, kit::ControlEvent::EditingDidEnd);
  second->addAction([&](kit::Object*) { order.push_back("second begins"); }, kit::ControlEvent::EditingDidBegin);
  ASSERT_TRUE(kit::tap(first));
  nextTurn();
  // Discards the notifications of the first show, so the empty record at the end covers just the
  // two moves between fields.
  take();

  ASSERT_TRUE(kit::tap(second));
  EXPECT_FALSE(first->isFirstResponder());
  EXPECT_TRUE(second->isFirstResponder());
  // The old field finishes before the new one starts, so a handler that stores the first field's
  // text runs before the second begins editing.
  EXPECT_EQ(order, (std::vector<std::string>{"first ends", "second begins"}));
  ASSERT_TRUE(kit::typeText(first, "x"));  // typing moves the focus back
  nextTurn();
  // Neither the tap nor the typing produced a hide and show pair, not even on the later turn.
  EXPECT_TRUE(take().empty());
}

TEST_F(KeyboardTest, EndEditingResignsOnlyWithinItsTree) {
  auto elsewhere = std::make_shared<kit::View>(Rect{0, 400, 375, 100});
  window->addSubview(elsewhere);
  ASSERT_TRUE(second->becomeFirstResponder());
  nextTurn();
  take();

  // True means that nothing in this tree is editing afterwards, not that something was stopped.
  EXPECT_TRUE(elsewhere->endEditing(true));  // no first responder in there
  EXPECT_TRUE(second->isFirstResponder());
  // The first field is a sibling of the focused one, so its tree does not contain the focus.
  EXPECT_TRUE(first->endEditing(true));
  EXPECT_TRUE(second->isFirstResponder());
  EXPECT_TRUE(take().empty());

  // The form is the parent of the focused field, so the call reaches down to it.
  EXPECT_TRUE(form->endEditing(true));
  EXPECT_FALSE(second->isFirstResponder());
  nextTurn();
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardWillHideNotification, kUp, kDown},
                                         {kit::KeyboardDidHideNotification, kUp, kDown}}));
}

TEST_F(KeyboardTest, AFieldLeavingTheWindowStopsEditingAndTakesTheKeyboardDown) {
  int ended = 0;
  first->addAction([&](kit::Object*) { ++ended; }, kit::ControlEvent::EditingDidEnd);
  ASSERT_TRUE(first->becomeFirstResponder());
  nextTurn();
  take();
  // The field's parent is removed, not the field itself, so leaving the window has to be noticed
  // further down the tree. The action must run once, not once per level.
  form->removeFromSuperview();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(first->isEditing());
  EXPECT_EQ(window->firstResponder(), nullptr);
  // The loop has not turned since the removal, so the second half of the hide is not here yet.
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardWillHideNotification, kUp, kDown}}));

  // Outside a window nothing takes focus.
  EXPECT_FALSE(first->becomeFirstResponder());
  EXPECT_FALSE(first->isFirstResponder());
}

TEST_F(KeyboardTest, PlainViewsTakeNoFocus) {
  auto plain = std::make_shared<kit::View>(Rect{0, 500, 100, 40});
  window->addSubview(plain);
  EXPECT_FALSE(plain->becomeFirstResponder());
  // The tap is delivered, yet it gives the view no focus, so no keyboard follows.
  EXPECT_TRUE(kit::tap(plain));
  EXPECT_EQ(window->firstResponder(), nullptr);
  EXPECT_TRUE(take().empty());
}

TEST_F(KeyboardTest, ATextViewShowsTheKeyboardToo) {
  auto comment = std::make_shared<kit::TextView>(Rect{0, 320, 375, 100});
  window->addSubview(comment);
  ASSERT_TRUE(kit::tap(comment));
  EXPECT_TRUE(comment->isFirstResponder());
  // The second tap comes before the loop turns, while the "did show" of the first is still
  // waiting. The whole sequence must still be a single show.
  ASSERT_TRUE(kit::tap(first));  // from the view to a field: no hide/show pair
  nextTurn();
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardWillShowNotification, kDown, kUp},
                                         {kit::KeyboardDidShowNotification, kDown, kUp}}));
}

TEST_F(KeyboardTest, PadIdiomHeightAndASetHeight) {
  kit::Device::current().setUserInterfaceIdiom(kit::UserInterfaceIdiom::Pad);
  // The frames below follow from this size: the full width of 768, and a top edge of 1024 - 264 =
  // 760.
  kit::Application::shared().setWindowSize({768, 1024});
  EXPECT_EQ(kit::Application::shared().keyboardHeight(), 264);
  ASSERT_TRUE(first->becomeFirstResponder());
  nextTurn();
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardWillShowNotification, {0, 1024, 768, 264}, {0, 760, 768, 264}},
                                         {kit::KeyboardDidShowNotification, {0, 1024, 768, 264}, {0, 760, 768, 264}}}));

  // Changing the height while the keyboard is up posts nothing by itself. The hide that follows
  // uses the new height, so it starts at 1024 - 300 = 724 and not at the 760 of the show.
  kit::Application::shared().setKeyboardHeight(300);
  first->resignFirstResponder();
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardWillHideNotification, {0, 724, 768, 300}, {0, 1024, 768, 300}}}));
  // An empty value gives up the set height, so the height follows the device idiom again.
  kit::Application::shared().setKeyboardHeight(std::nullopt);
  kit::Device::current().setUserInterfaceIdiom(kit::UserInterfaceIdiom::Phone);
  EXPECT_EQ(kit::Application::shared().keyboardHeight(), 216);
}

TEST_F(KeyboardTest, TestHelpersPostBothNotificationsAtOnce) {
  // No field has focus and no turn is needed: the helper posts both halves before it returns, for
  // tests that only need the notifications.
  kit::showKeyboard();
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardWillShowNotification, kDown, kUp},
                                         {kit::KeyboardDidShowNotification, kDown, kUp}}));
  kit::hideKeyboard();
  EXPECT_EQ(take(), (std::vector<Posted>{{kit::KeyboardWillHideNotification, kUp, kDown},
                                         {kit::KeyboardDidHideNotification, kUp, kDown}}));
  EXPECT_EQ(window->firstResponder(), nullptr);
}

}  // namespace
