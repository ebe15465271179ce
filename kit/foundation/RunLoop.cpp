#include "kit/foundation/RunLoop.h"

#include <algorithm>

#include <new>

namespace kit {
namespace {

// The run loop waits at most this long at a time, so that a clock it cannot
// observe (a test's own Clock) is still looked at now and then.
constexpr std::chrono::milliseconds kPollForForeignClock{10};
constexpr std::chrono::hours kLongestWait{1};
constexpr std::chrono::milliseconds kPredicatePoll{10};

TimePoint realDeadline(Duration timeout) {
  // Clamp, so that a "forever" timeout cannot overflow the clock's range.
  const double seconds = std::clamp(timeout.count(), 0.0, 1.0e9);
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(Duration(seconds));
}

}  // namespace

TimePoint SystemClock::now() const { return std::chrono::steady_clock::now(); }

ManualClock::ManualClock() : now_(std::chrono::steady_clock::now()) {}

TimePoint ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ManualClock::advance(Duration by) {
  {
    std::lock_guard lock(mutex_);
    now_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(by);
  }
  RunLoop::main().clockAdvanced();
}

RunLoop::RunLoop() : clock_(std::make_shared<SystemClock>()), mainThread_(std::this_thread::get_id()) {}

RunLoop& RunLoop::main() {
  // Never destroyed: post() stays safe from static destructors and from
  // threads that outlive main().
  alignas(RunLoop) static unsigned char storage[sizeof(RunLoop)];
  static RunLoop* const loop = ::new (static_cast<void*>(storage)) RunLoop();
  return *loop;
}

namespace {
// The thread that loads kit is the main thread, as it is for an app.
[[maybe_unused]] const bool kMainThreadCaptured = (RunLoop::main(), true);
}  // namespace

void RunLoop::post(Task task) {
  if (!task) return;
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(task));
  }
  wake_.notify_all();
}

void RunLoop::postAfter(Duration delay, Task task) {
  if (!task) return;
  {
    std::lock_guard lock(mutex_);
    const double seconds = std::clamp(delay.count(), 0.0, 1.0e9);
    const TimePoint due =
        clock_->now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(Duration(seconds));
    // Equal due times keep their post order: a multimap inserts after equal keys.
    delayed_.emplace(due, std::move(task));
  }
  wake_.notify_all();
}

void RunLoop::moveDueTimersLocked(TimePoint now) {
  while (!delayed_.empty() && delayed_.begin()->first <= now) {
    ready_.push_back(std::move(delayed_.begin()->second));
    delayed_.erase(delayed_.begin());
  }
}

int RunLoop::runTurn(const std::function<bool()>* stopWhen) {
  size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    moveDueTimersLocked(clock_->now());
    count = ready_.size();  // what is posted during this turn waits for the next
  }
  int ran = 0;
  for (size_t i = 0; i < count; ++i) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (ready_.empty()) break;
      task = std::move(ready_.front());
      ready_.pop_front();
    }
    task();
    task = nullptr;  // what the task held goes away before the hook runs
    ++ran;
    std::function<void()> hook;
    {
      std::lock_guard lock(mutex_);
      hook = afterTask_;
    }
    if (hook) hook();
    if (stopWhen && (*stopWhen)()) break;
  }
  return ran;
}

void RunLoop::waitForWork(TimePoint deadline) {
  std::unique_lock lock(mutex_);
  if (!ready_.empty() || stopped_) return;
  TimePoint wakeAt = std::min(deadline, std::chrono::steady_clock::now() + kLongestWait);
  if (!delayed_.empty()) {
    const TimePoint due = delayed_.begin()->first;
    const TimePoint clockNow = clock_->now();
    if (due <= clockNow) return;
    if (dynamic_cast<SystemClock*>(clock_.get())) {
      wakeAt = std::min(wakeAt, due);
    } else if (!dynamic_cast<ManualClock*>(clock_.get())) {
      wakeAt = std::min(wakeAt, std::chrono::steady_clock::now() +
                                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        kPollForForeignClock));
    }
    // A ManualClock wakes us itself when it is advanced.
  }
  const unsigned long generation = clockGeneration_;
  wake_.wait_until(lock, wakeAt,
                   [&] { return !ready_.empty() || stopped_ || clockGeneration_ != generation; });
}

void RunLoop::clockAdvanced() {
  {
    std::lock_guard lock(mutex_);
    ++clockGeneration_;
  }
  wake_.notify_all();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, Duration timeout) {
  const TimePoint deadline = realDeadline(timeout);
  for (;;) {
    if (predicate()) return true;
    if (runTurn(&predicate) > 0) continue;
    const TimePoint now = std::chrono::steady_clock::now();
    if (now >= deadline) return predicate();
    // A predicate may be made true by another thread without posting to
    // the loop, so look at it again now and then.
    waitForWork(std::min(deadline, now + kPredicatePoll));
  }
}

void RunLoop::runFor(Duration span) {
  runUntil([] { return false; }, span);
}

int RunLoop::runOnce() { return runTurn(nullptr); }

void RunLoop::run() {
  const std::function<bool()> stopRequested = [this] {
    std::lock_guard lock(mutex_);
    return stopped_;
  };
  for (;;) {
    if (stopRequested()) break;
    if (runTurn(&stopRequested) == 0) waitForWork(TimePoint::max());
  }
  std::lock_guard lock(mutex_);
  stopped_ = false;  // the host may run the loop again
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

bool RunLoop::isMainThread() const {
  std::lock_guard lock(mutex_);
  return std::this_thread::get_id() == mainThread_;
}

void RunLoop::bindToCurrentThread() {
  std::lock_guard lock(mutex_);
  mainThread_ = std::this_thread::get_id();
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
  {
    std::lock_guard lock(mutex_);
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
  }
  wake_.notify_all();
}

Clock& RunLoop::clock() const {
  std::lock_guard lock(mutex_);
  return *clock_;
}

TimePoint RunLoop::now() const {
  std::shared_ptr<Clock> clock;
  {
    std::lock_guard lock(mutex_);
    clock = clock_;
  }
  return clock->now();
}

void RunLoop::setAfterTaskHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  afterTask_ = std::move(hook);
}

std::function<void()> RunLoop::afterTaskHook() const {
  std::lock_guard lock(mutex_);
  return afterTask_;
}

size_t RunLoop::pendingCount() const {
  std::lock_guard lock(mutex_);
  return ready_.size() + delayed_.size();
}

TaskQueue& mainQueue() { return RunLoop::main(); }

}  // namespace kit
