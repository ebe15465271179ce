#include "kit/foundation/OperationQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"

using namespace std::chrono_literals;

namespace {

// A gate that operations wait at until the test opens it.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return open_; });
  }
  bool isOpen() {
    std::lock_guard lock(mutex_);
    return open_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// A count that operations raise and the test waits on; the time-out only
// turns a hang into a failure.
class Signal {
 public:
  // Notifies under the lock: a waiter that sees the count may destroy the
  // signal at once.
  void raise() {
    std::lock_guard lock(mutex_);
    ++count_;
    cv_.notify_all();
  }
  bool waitFor(int count) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, 20s, [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_ = 0;
};

TEST(OperationQueueTest, TheDefaultBoundIsFixedAndAtLeastFour) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  EXPECT_EQ(kit::OperationQueue::defaultMaxConcurrentOperationCount(), std::max(4, 2 * cores));
  kit::OperationQueue queue("q");
  EXPECT_EQ(queue.maxConcurrentOperationCount(), -1);
  queue.setMaxConcurrentOperationCount(3);
  EXPECT_EQ(queue.maxConcurrentOperationCount(), 3);
  queue.setMaxConcurrentOperationCount(-1);
  EXPECT_EQ(queue.maxConcurrentOperationCount(), -1);
  EXPECT_EQ(queue.name(), "q");
}

TEST(OperationQueueTest, NeverRunsMoreThanTheBoundAtOnce) {
  for (int bound : {1, 2, 3}) {
    kit::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(bound);
    Gate gate;
    Signal startedSignal;
    std::atomic<int> running{0}, highest{0}, started{0}, startedWhileHeld{0};
    for (int i = 0; i < 10; ++i) {
      queue.addOperationWithBlock([&] {
        const int now = ++running;
        int seen = highest.load();
        while (now > seen && !highest.compare_exchange_weak(seen, now)) {
        }
        // Within the bound, only the first ones can start before the gate
        // opens; the rest wait for one of them to return.
        if (!gate.isOpen()) ++startedWhileHeld;
        ++started;
        startedSignal.raise();
        gate.wait();
        --running;
      });
    }
    ASSERT_TRUE(startedSignal.waitFor(bound));
    EXPECT_EQ(started.load(), bound);
    EXPECT_EQ(queue.operationCount(), 10u);
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(started.load(), 10);
    EXPECT_EQ(startedWhileHeld.load(), bound) << "bound " << bound;
    EXPECT_EQ(highest.load(), bound) << "bound " << bound;
    EXPECT_EQ(queue.operationCount(), 0u);
  }
}

TEST(OperationQueueTest, ACancelledOperationThatHasNotStartedIsSkippedButFinishes) {
  kit::OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  Gate gate;
  Signal firstStarted;
  std::atomic<bool> secondRan{false};
  auto first = queue.addOperation([&](const kit::Operation&) {
    firstStarted.raise();
    gate.wait();
  });
  auto second = queue.addOperation([&](const kit::Operation&) { secondRan = true; });
  ASSERT_TRUE(firstStarted.waitFor(1));
  ASSERT_TRUE(first->isExecuting());
  second->cancel();
  gate.open();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_FALSE(secondRan.load());
  EXPECT_TRUE(second->isCancelled());
  EXPECT_TRUE(second->isFinished());
  EXPECT_FALSE(second->isExecuting());
  EXPECT_TRUE(first->isFinished());
  EXPECT_FALSE(first->isCancelled());
}

TEST(OperationQueueTest, CancelAllReachesRunningAndQueuedOperations) {
  kit::OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  Gate gate;
  Signal started;
  std::atomic<bool> sawCancel{false}, queuedRan{false};
  auto running = queue.addOperation([&](const kit::Operation& self) {
    started.raise();
    gate.wait();
    sawCancel = self.isCancelled();
  });
  queue.addOperationWithBlock([&] { queuedRan = true; });
  ASSERT_TRUE(started.waitFor(1));
  ASSERT_TRUE(running->isExecuting());
  queue.cancelAllOperations();
  gate.open();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(sawCancel.load());
  EXPECT_FALSE(queuedRan.load());
}

TEST(OperationQueueTest, DestructionWaitsForTheRunningOperationAndDropsTheQueued) {
  Gate gate;
  Signal firstStarted;
  std::atomic<bool> firstCompleted{false}, secondRan{false}, cancelledBeforeRelease{false};
  std::shared_ptr<kit::Operation> first, second;
  std::thread opener;
  {
    kit::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    first = queue.addOperation([&](const kit::Operation&) {
      firstStarted.raise();
      gate.wait();
      firstCompleted = true;
    });
    second = queue.addOperation([&](const kit::Operation&) { secondRan = true; });
    ASSERT_TRUE(firstStarted.waitFor(1));
    ASSERT_TRUE(first->isExecuting());
    // The queue's destructor cancels what is queued and wakes its waiters
    // (the first still runs, so nothing else does); only then let the first go.
    opener = std::thread([&] {
      queue.waitUntilAllOperationsAreFinished();
      cancelledBeforeRelease = second->isCancelled();
      gate.open();
    });
  }
  opener.join();
  EXPECT_TRUE(cancelledBeforeRelease.load());
  EXPECT_TRUE(firstCompleted.load());
  EXPECT_FALSE(secondRan.load());
  EXPECT_TRUE(second->isFinished());
}

TEST(OperationQueueTest, RunsOperationsOnItsWorkersAndSubclassesToo) {
  struct Counting : kit::Operation {
    std::atomic<int>* count;
    explicit Counting(std::atomic<int>* c) : count(c) {}
    void main() override { ++*count; }
  };
  kit::OperationQueue queue;
  std::atomic<int> count{0};
  std::atomic<bool> offThread{false};
  const auto caller = std::this_thread::get_id();
  for (int i = 0; i < 20; ++i) queue.addOperation(std::make_shared<Counting>(&count));
  kit::TaskQueue& asTaskQueue = queue;
  asTaskQueue.post([&] { offThread = std::this_thread::get_id() != caller; });
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(count.load(), 20);
  EXPECT_TRUE(offThread.load());
}

TEST(OperationQueueTest, AThrowingOperationIsLoggedAndTheQueueGoesOn) {
  kit::LogCapture capture;
  kit::OperationQueue queue;
  std::atomic<bool> after{false};
  queue.addOperationWithBlock([] { throw std::runtime_error("boom"); });
  queue.addOperationWithBlock([&] { after = true; });
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(after.load());
  EXPECT_TRUE(capture.contains("kit: an operation threw: boom"));
}

TEST(OperationQueueTest, TheGlobalQueueRunsWork) {
  std::atomic<int> done{0};
  Signal ran;
  for (int i = 0; i < 8; ++i) kit::globalQueue().post([&] {
    ++done;
    ran.raise();
  });
  EXPECT_TRUE(ran.waitFor(8));
  EXPECT_EQ(done.load(), 8);
  EXPECT_EQ(&kit::globalQueue(), &kit::globalQueue());
}

// The last owner of a queue may be one of its own operations (a controller
// whose queue a completion releases): the worker goes back to a state that
// is still there and leaves, and the other workers finish first.
TEST(OperationQueueTest, AQueueDestroyedByItsOwnOperationIsSafe) {
  // Outlives the loop: a detached worker raises it as its last step.
  Signal destroyedSignal;
  int rounds = 0;
  for (const int bound : {1, 3}) {
    SCOPED_TRACE(bound);
    ++rounds;
    auto queue = std::make_shared<std::unique_ptr<kit::OperationQueue>>(std::make_unique<kit::OperationQueue>("self"));
    (*queue)->setMaxConcurrentOperationCount(bound);
    Gate go;
    std::atomic<int> othersFinished{0}, skipped{0};
    std::atomic<bool> destroyed{false};
    std::shared_ptr<kit::Operation> queued;
    for (int i = 1; i < bound; ++i) {
      // Busy until the destruction has dropped what is queued, so that none
      // of these workers takes it first.
      (*queue)->addOperationWithBlock([&] {
        go.wait();
        while (!queued->isCancelled()) std::this_thread::yield();
        ++othersFinished;
      });
    }
    (*queue)->addOperationWithBlock([queue, &go, &destroyed, &destroyedSignal, &othersFinished, bound] {
      go.wait();
      queue->reset();  // joins the other workers, detaches this one
      EXPECT_EQ(othersFinished.load(), bound - 1);
      destroyed = true;
      destroyedSignal.raise();
    });
    queued = (*queue)->addOperation([&](const kit::Operation&) { ++skipped; });
    go.open();
    ASSERT_TRUE(destroyedSignal.waitFor(rounds));
    EXPECT_TRUE(destroyed.load());
    EXPECT_TRUE(queued->isFinished());
    EXPECT_TRUE(queued->isCancelled());
    EXPECT_EQ(skipped.load(), 0);
  }
}

}  // namespace
