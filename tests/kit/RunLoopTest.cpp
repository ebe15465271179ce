/*
 * Checks the main run loop: task order, delays, waiting with a timeout, posts from other threads,
 * the hook after tasks, and stopping. All tests share that one loop, so the fixture empties it
 * around each test and puts the saved hook back. Tests of delays mostly install a manual clock,
 * which moves when told to, so due times are reached without sleeping. runOnce makes one turn and
 * returns how many tasks ran, while the other run calls keep turning until their own condition
 * ends them.
 */
#include "kit/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Every test starts and ends with an empty loop on the system clock.
class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHook = loop.afterTaskHook();  // kit/ui's layout pass, for later tests
    // Cleared before draining, so leftovers run without the hook.
    loop.setAfterTaskHook(nullptr);
    drain();
  }
  void TearDown() override {
    loop.setClock(nullptr);
    // Restored before draining, so a hook set by the test does not run for its leftovers. Those
    // run after the test's locals are gone, so a task left queued may touch fixture members but
    // not locals.
    loop.setAfterTaskHook(savedHook);
    drain();
    EXPECT_EQ(loop.pendingCount(), 0u);
  }
  std::shared_ptr<kit::ManualClock> installManualClock() {
    auto clock = std::make_shared<kit::ManualClock>();
    loop.setClock(clock);
    return clock;
  }
  void drain() {
    // Delayed leftovers of a test would run in the next one; push them out.
    auto clock = std::make_shared<kit::ManualClock>();
    loop.setClock(clock);
    // Far beyond the longest delay used in these tests, which is 30 s.
    clock->advance(1.0e6s);
    // Repeats until a turn runs nothing, because a drained task may post another that waits for
    // the next turn.
    while (loop.runOnce() > 0) {
    }
    loop.setClock(nullptr);
  }

  kit::RunLoop& loop = kit::RunLoop::main();
  std::function<void()> savedHook;
  std::vector<std::string> order;
};

TEST_F(RunLoopTest, RunsPostedTasksInOrderAndNestedPostsOnALaterTurn) {
  loop.post([&] {
    order.push_back("a");
    kit::mainQueue().post([&] { order.push_back("c"); });
  });
  loop.post([&] { order.push_back("b"); });

  // A turn takes the tasks that were ready when it began. "c" is posted while "a" runs, so it is
  // left for the next turn: 2 tasks, then 1, then 0.
  EXPECT_EQ(loop.runOnce(), 2);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(loop.pendingCount(), 1u);
  EXPECT_EQ(loop.runOnce(), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(loop.runOnce(), 0);
}

TEST_F(RunLoopTest, DelayedTasksRunInDueOrderOnlyWhenTheManualClockReachesThem) {
  auto clock = installManualClock();
  // Posted out of due order on purpose. The two one-second tasks fall due together and must keep
  // their posting order.
  loop.postAfter(2s, [&] { order.push_back("2s"); });
  loop.postAfter(1s, [&] { order.push_back("1s first"); });
  loop.postAfter(0.5s, [&] { order.push_back("0.5s"); });
  loop.postAfter(1s, [&] { order.push_back("1s second"); });
  loop.postAfter(0s, [&] { order.push_back("now"); });

  EXPECT_EQ(loop.runOnce(), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"now"}));

  clock->advance(0.999s);
  EXPECT_EQ(loop.runOnce(), 1);  // only the half second one
  // Reaching the due time exactly is enough: 0.999 s and 0.001 s make 1 s, and both one-second
  // tasks run in the same turn.
  clock->advance(0.001s);
  EXPECT_EQ(loop.runOnce(), 2);
  EXPECT_EQ(order, (std::vector<std::string>{"now", "0.5s", "1s first", "1s second"}));
  EXPECT_EQ(loop.pendingCount(), 1u);

  clock->advance(5s);
  EXPECT_EQ(loop.runOnce(), 1);
  EXPECT_EQ(order.back(), "2s");
}

TEST_F(RunLoopTest, RunUntilNoticesAClockAdvancedFromATask) {
  auto clock = installManualClock();
  bool fired = false;
  loop.postAfter(30s, [&] { fired = true; });
  loop.post([&] { clock->advance(30s); });
  // The 10 s limit is real time. The task is due after 30 s, so it can fire in time only if the
  // loop looks at the manual clock again after running a task.
  EXPECT_TRUE(loop.runUntil([&] { return fired; }, 10s));
}

TEST_F(RunLoopTest, RunUntilNoticesAClockAdvancedFromAnotherThread) {
  auto clock = installManualClock();
  std::atomic<bool> fired{false};
  loop.postAfter(3s, [&] { fired = true; });
  // The advance may come before runUntil starts or while it is already waiting; the loop must
  // notice it either way.
  std::thread advancer([&] { clock->advance(3s); });
  EXPECT_TRUE(loop.runUntil([&] { return fired.load(); }, 10s));
  advancer.join();
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterTheRealTimeout) {
  auto clock = installManualClock();
  bool fired = false;
  loop.postAfter(1s, [&] { fired = true; });  // the manual clock is not there yet
  // The manual clock stands still, so the timeout has to be measured in real time. Giving up
  // leaves the delayed task queued, and it fires once the clock moves.
  EXPECT_FALSE(loop.runUntil([&] { return fired; }, 0.05s));
  EXPECT_EQ(loop.pendingCount(), 1u);
  clock->advance(1s);
  EXPECT_TRUE(loop.runUntil([&] { return fired; }, 10s));
}

TEST_F(RunLoopTest, RunUntilStopsRightAfterTheTaskThatMadeThePredicateTrue) {
  bool done = false;
  loop.post([&] { done = true; });
  loop.post([&] { order.push_back("later"); });
  // Both tasks are ready in the same turn, so the predicate must be tested between tasks and not
  // just between turns.
  EXPECT_TRUE(loop.runUntil([&] { return done; }, 5s));
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(loop.pendingCount(), 1u);
}

TEST_F(RunLoopTest, TasksPostedFromOtherThreadsWakeTheLoop) {
  std::atomic<int> ran{0};
  std::vector<std::thread> posters;
  for (int i = 0; i < 4; ++i) {
    posters.emplace_back([&] {
      for (int k = 0; k < 50; ++k) kit::mainQueue().post([&] { ++ran; });
    });
  }
  // Four threads post 50 tasks each, 200 in all. The join comes afterwards, so the loop runs while
  // posts may still be arriving.
  EXPECT_TRUE(loop.runUntil([&] { return ran.load() == 200; }, 20s));
  for (auto& t : posters) t.join();
}

TEST_F(RunLoopTest, DelayedTasksOnTheSystemClockRunInRealTime) {
  bool fired = false;
  loop.postAfter(0.01s, [&] { fired = true; });
  EXPECT_TRUE(loop.runUntil([&] { return fired; }, 10s));
}

TEST_F(RunLoopTest, RunForRunsWhatBecomesReady) {
  int ran = 0;
  loop.post([&] { ++ran; });
  // The inner task does not exist until the loop is running, yet it must run too, although the
  // span is zero.
  loop.post([&] { kit::mainQueue().post([&] { ++ran; }); });
  // A span that has passed at once: whatever became ready still runs.
  loop.runFor(0s);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(RunLoopTest, TheHookRunsAfterEveryTask) {
  loop.setAfterTaskHook([&] { order.push_back("hook"); });
  loop.post([&] { order.push_back("a"); });
  loop.post([&] { order.push_back("b"); });
  loop.runOnce();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "hook", "b", "hook"}));
}

TEST_F(RunLoopTest, RunReturnsAfterStopAndCanRunAgain) {
  loop.post([&] { order.push_back("a"); });
  loop.post([&] { loop.stop(); });
  loop.post([&] { order.push_back("after stop"); });
  // stop takes effect after the current task, so "after stop" stays queued for the next run.
  loop.run();
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));

  // This stop is queued behind "after stop", so the second run executes that task first and then
  // returns. Without it, run would have nothing to end it.
  std::thread stopper([&] { kit::mainQueue().post([&] { loop.stop(); }); });
  loop.run();
  stopper.join();
  EXPECT_EQ(order.back(), "after stop");
}

TEST_F(RunLoopTest, TheMainThreadIsTheBoundOne) {
  EXPECT_TRUE(kit::isMainThread());
  bool elsewhere = true;
  std::thread([&] { elsewhere = kit::isMainThread(); }).join();
  EXPECT_FALSE(elsewhere);

  std::thread([&] {
    // Binding moves the role of main thread to the caller, so the test's own thread loses it until
    // it binds again. Leaving out that last step would break later tests.
    loop.bindToCurrentThread();
    elsewhere = kit::isMainThread();
  }).join();
  EXPECT_TRUE(elsewhere);
  EXPECT_FALSE(kit::isMainThread());
  loop.bindToCurrentThread();
  EXPECT_TRUE(kit::isMainThread());
}

TEST_F(RunLoopTest, TheLoopFollowsTheInstalledClock) {
  auto clock = installManualClock();
  const kit::TimePoint before = loop.now();
  clock->advance(90s);
  EXPECT_EQ(loop.now() - before, std::chrono::duration_cast<std::chrono::steady_clock::duration>(90s));
  EXPECT_EQ(&loop.clock(), clock.get());
}

}  // namespace
