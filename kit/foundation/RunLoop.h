#pragma once
// The host's main run loop: FIFO posted tasks, delayed tasks and timers, on
// the main thread. It stands in for the main dispatch queue and the main
// NSRunLoop.
//
// Threading: post()/postAfter() from any thread. run(), runUntil(), runFor()
// and runOnce() only on the main thread (the thread that loaded kit, unless a
// test rebinds it with bindToCurrentThread()). A task posted from inside a
// task runs on a later turn, never inline.
//
// Time: delayed tasks read the installed Clock (the system's steady clock by
// default; a ManualClock in tests). runUntil's timeout is always real time,
// since waiting for the network takes real time.
//
//   kit::mainQueue().post([] { ... });                        // dispatch_async
//   kit::RunLoop::main().postAfter(0.2s, [] { ... });         // dispatch_after
//   kit::RunLoop::main().runUntil([&] { return done; }, 5s);  // in a test
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/foundation/TaskQueue.h"
#include "kit/KitExport.h"

namespace kit {

using Duration = std::chrono::duration<double>;  // seconds
using TimePoint = std::chrono::steady_clock::time_point;

class KIT_EXPORT Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
};

class KIT_EXPORT SystemClock : public Clock {
 public:
  TimePoint now() const override;
};

// A clock that only moves when a test advances it.
class KIT_EXPORT ManualClock : public Clock {
 public:
  ManualClock();
  TimePoint now() const override;
  // Also wakes the main run loop, so that a waiting runUntil() sees the
  // timers that became due.
  void advance(Duration by);

 private:
  mutable std::mutex mutex_;
  TimePoint now_;
};

class KIT_EXPORT RunLoop : public TaskQueue {
 public:
  static RunLoop& main();

  void post(Task task) override;
  void postAfter(Duration delay, Task task);

  // Runs tasks until the predicate holds or the real-time timeout passes.
  // Returns the predicate's last value.
  bool runUntil(const std::function<bool()>& predicate, Duration timeout);
  // Runs tasks for a span of real time.
  void runFor(Duration span);
  // Runs every task that is ready now (and due timers), once. Returns how
  // many ran.
  int runOnce();
  // For the host: runs until stop() is called.
  void run();
  void stop();

  bool isMainThread() const;
  void bindToCurrentThread();

  void setClock(std::shared_ptr<Clock> clock);  // nullptr restores the system clock
  Clock& clock() const;
  TimePoint now() const;

  // Called after every task that the loop runs (kit/ui's layout pass).
  void setAfterTaskHook(std::function<void()> hook);
  std::function<void()> afterTaskHook() const;

  // Pending work, for tests that check that nothing is left.
  size_t pendingCount() const;

 private:
  friend class ManualClock;
  RunLoop();
  // Runs the tasks that are ready at the start of the turn (due timers
  // included); stops early once `stopWhen` holds. Returns how many ran.
  int runTurn(const std::function<bool()>* stopWhen);
  // Blocks until there may be work, the clock moved, stop() or `deadline`.
  void waitForWork(TimePoint deadline);
  void moveDueTimersLocked(TimePoint now);
  void clockAdvanced();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> ready_;
  std::multimap<TimePoint, Task> delayed_;
  std::shared_ptr<Clock> clock_;
  std::function<void()> afterTask_;
  std::thread::id mainThread_;
  bool stopped_ = false;
  unsigned long clockGeneration_ = 0;  // bumped by ManualClock::advance
};

// dispatch_get_main_queue()
KIT_EXPORT TaskQueue& mainQueue();
inline bool isMainThread() { return RunLoop::main().isMainThread(); }

}  // namespace kit
