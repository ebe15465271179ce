/*
 * Checks that View's animation calls apply their changes at once, deliver completions later, and
 * leave a record in each live TestRecorder. The fixture installs a manual clock, so time passes
 * only when a test calls advanceClock, and it puts the system clock back afterwards. The fixture's
 * own recorder lives through each of its tests, which is why the test of recording without one
 * stands outside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/Animation.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Testing.h"

namespace {

using kit::AnimationOptions;
using kit::AnimationRecord;
using kit::View;

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::installManualClock(); }
  void TearDown() override {
    kit::runPendingTasks();
    kit::restoreSystemClock();
  }
  kit::TestRecorder recorder_;
};

TEST_F(AnimationTest, AnimationsApplyAtOnceAndTheCompletionWaitsForTheClock) {
  auto view = std::make_shared<View>(kit::Rect{0, 0, 10, 10});
  std::vector<bool> finished;
  View::animate(0.5, 0, 1.0, 0.5, AnimationOptions::None, [&] { view->setAlpha(0); },
                [&](bool done) { finished.push_back(done); });
  EXPECT_EQ(view->alpha(), 0);
  // Running the queue without moving the clock shows that the completion waits for time to pass,
  // not merely for the next turn. It comes due at 0.49 + 0.01 = 0.5 s.
  kit::runPendingTasks();
  EXPECT_TRUE(finished.empty());
  kit::advanceClock(0.49);
  EXPECT_TRUE(finished.empty());
  kit::advanceClock(0.01);
  EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(AnimationTest, DelayAddsToTheDuration) {
  std::vector<std::string> order;
  // Due at 0.5 + 1.0 = 1.5 s. The clock goes to 0.3, then to 1.49, where this completion is still
  // outstanding, and the last 0.01 releases it. A null animation block is accepted.
  View::animate(1.0, 0.5, AnimationOptions::None, nullptr, [&](bool) { order.push_back("late"); });
  View::animate(0.3, [] {}, [&](bool) { order.push_back("short"); });
  kit::advanceClock(0.3);
  EXPECT_EQ(order, std::vector<std::string>{"short"});
  kit::advanceClock(1.19);
  EXPECT_EQ(order, std::vector<std::string>{"short"});
  kit::advanceClock(0.01);
  EXPECT_EQ(order, (std::vector<std::string>{"short", "late"}));
}

TEST_F(AnimationTest, ZeroDurationCompletesOnTheNextTurnNotInline) {
  bool done = false;
  View::animate(0, [] {}, [&](bool finished) { done = finished; });
  // Code that follows animate can count on running before the completion, even when there is
  // nothing to wait for.
  EXPECT_FALSE(done);
  kit::runPendingTasks();
  EXPECT_TRUE(done);
}

TEST_F(AnimationTest, EveryCallIsRecordedWhileARecorderLives) {
  View::animate(0.5, 0, 1.0, 0.5, AnimationOptions::None, [] {}, nullptr);
  View::animate(1.0, 0, 0.55, 0.1, AnimationOptions::None, [] {}, [](bool) {});
  View::animate(0.25, 0.1, AnimationOptions::CurveEaseOut | AnimationOptions::BeginFromCurrentState, nullptr,
                nullptr);
  View::animate(0.2, [] {});
  // The last field says whether a completion was given, which only the second call did. The two
  // optional fields stay empty for the overloads that do not take those arguments, and the
  // shortest overload records a delay of 0 and no options.
  std::vector<AnimationRecord> expected(4);
  expected[0] = {0.5, 0, 1.0, 0.5, AnimationOptions::None, false};
  expected[1] = {1.0, 0, 0.55, 0.1, AnimationOptions::None, true};
  expected[2] = {0.25, 0.1, std::nullopt, std::nullopt,
                 AnimationOptions::CurveEaseOut | AnimationOptions::BeginFromCurrentState, false};
  expected[3] = {0.2, 0, std::nullopt, std::nullopt, AnimationOptions::None, false};
  EXPECT_EQ(recorder_.animations(), expected);
  EXPECT_EQ(recorder_.lastAnimation(), expected[3]);
  recorder_.clear();
  EXPECT_FALSE(recorder_.lastAnimation());

  // A recorder sees the calls from its making on; once none lives, nothing
  // is kept.
  {
    kit::TestRecorder late;
    View::animate(0.3, [] {});
    EXPECT_EQ(late.animations().size(), 1u);
  }
  // Both recorders received the 0.3 s call. This one was cleared before it, so that call is its
  // only record.
  EXPECT_EQ(recorder_.animations().size(), 1u);
}

TEST(AnimationRecordsTest, NothingIsKeptWithoutARecorder) {
  for (int i = 0; i < 100; ++i) View::animate(0, [] {});
  kit::runPendingTasks();
  kit::TestRecorder recorder;
  EXPECT_TRUE(recorder.animations().empty());
  View::animate(0.25, [] {});
  ASSERT_EQ(recorder.animations().size(), 1u);
  EXPECT_EQ(recorder.animations().front().duration, 0.25);
}

TEST_F(AnimationTest, AnimatedLayoutMovesAConstrainedPanelAtOnce) {
  auto wall = std::make_shared<View>(kit::Rect{0, 0, 375, 667});
  auto panel = std::make_shared<View>();
  wall->addSubview(panel);
  // A leading offset of 375 equals the wall's width, so the panel starts just beyond the right
  // edge.
  auto left = kit::LayoutConstraint::constraintWithItem(panel, kit::LayoutAttribute::Leading,
                                                        kit::LayoutRelation::Equal, wall,
                                                        kit::LayoutAttribute::Leading, 1, 375);
  left->setActive(true);
  kit::LayoutConstraint::activateConstraints(
      kit::LayoutConstraint::constraintsWithVisualFormat("V:|-80-[p]-0-|", {{"p", panel}}));
  wall->layoutIfNeeded();
  EXPECT_EQ(panel->frame().origin.x, 375);
  left->setConstant(0);
  bool closed = false;
  View::animate(0.5, 0, 1.0, 0.5, AnimationOptions::None, [&] { wall->layoutIfNeeded(); },
                [&](bool) { closed = true; });
  // The layout pass inside the block has already moved the panel although the clock stands still;
  // only the completion waits for the 0.5 s.
  EXPECT_EQ(panel->frame().origin.x, 0);
  kit::advanceClock(0.5);
  EXPECT_TRUE(closed);
}

}  // namespace
