#include "kit/foundation/OperationQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/NoDestructor.h"

namespace kit {

struct OperationQueue::State : std::enable_shared_from_this<State> {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::shared_ptr<Operation>> pending;
  std::vector<std::shared_ptr<Operation>> executing;  // for cancelAllOperations
  std::vector<std::thread> workers;
  int maxCount = -1;
  int running = 0;
  int idleWorkers = 0;
  bool shuttingDown = false;

  int effectiveMaxLocked() const { return maxCount == -1 ? defaultMaxConcurrentOperationCount() : maxCount; }
  void spawnIfNeeded();  // with mutex held
  void workerLoop();
};

int OperationQueue::defaultMaxConcurrentOperationCount() {
  // Read once: the core count is a file read, and every wake-up of a worker
  // looks at the bound.
  static const int bound = std::max(4, 2 * static_cast<int>(std::thread::hardware_concurrency()));
  return bound;
}

OperationQueue::OperationQueue(std::string name) : name_(std::move(name)), state_(std::make_shared<State>()) {}

OperationQueue::~OperationQueue() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(state_->mutex);
    state_->shuttingDown = true;
    // Queued operations never run; they are done as far as anyone waiting knows.
    for (auto& op : state_->pending) {
      op->cancelled_.store(true);
      op->finished_.store(true);
    }
    state_->pending.clear();
    workers.swap(state_->workers);
  }
  state_->wake.notify_all();
  state_->idle.notify_all();
  for (auto& worker : workers) {
    if (worker.get_id() == std::this_thread::get_id()) {
      // Destroyed by one of its own operations: this worker holds the state
      // and leaves when the operation returns.
      worker.detach();
    } else {
      worker.join();
    }
  }
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
  std::lock_guard lock(state_->mutex);
  state_->maxCount = count < 0 ? -1 : std::max(1, count);  // 0 would never run anything
  state_->spawnIfNeeded();
  state_->wake.notify_all();
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->maxCount;
}

void OperationQueue::State::spawnIfNeeded() {
  if (shuttingDown) return;
  const size_t bound = static_cast<size_t>(effectiveMaxLocked());
  // One new worker per queued operation that no idle worker will take,
  // never more workers than the bound.
  const size_t untaken = pending.size() > static_cast<size_t>(idleWorkers) ? pending.size() - idleWorkers : 0;
  const size_t wanted = std::min(bound, workers.size() + untaken);
  while (workers.size() < wanted) {
    workers.emplace_back([self = shared_from_this()] { self->workerLoop(); });
  }
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
  if (!operation) return;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->shuttingDown) return;
    state_->pending.push_back(std::move(operation));
    state_->spawnIfNeeded();
  }
  // After the unlock: a worker woken under the lock would at once block on it.
  state_->wake.notify_one();
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void(const Operation&)> body) {
  auto op = std::make_shared<BlockOperation>(std::move(body));
  addOperation(std::static_pointer_cast<Operation>(op));
  return op;
}

void OperationQueue::addOperationWithBlock(std::function<void()> block) {
  if (!block) return;
  addOperation([block = std::move(block)](const Operation&) { block(); });
}

void OperationQueue::cancelAllOperations() {
  std::lock_guard lock(state_->mutex);
  for (auto& op : state_->pending) op->cancel();
  for (auto& op : state_->executing) op->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  State& state = *state_;
  std::unique_lock lock(state.mutex);
  state.idle.wait(lock, [&state] { return (state.pending.empty() && state.running == 0) || state.shuttingDown; });
}

size_t OperationQueue::operationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->pending.size() + static_cast<size_t>(state_->running);
}

void OperationQueue::State::workerLoop() {
  std::unique_lock lock(mutex);
  for (;;) {
    ++idleWorkers;
    wake.wait(lock, [this] { return shuttingDown || (!pending.empty() && running < effectiveMaxLocked()); });
    --idleWorkers;
    if (shuttingDown) return;

    std::shared_ptr<Operation> op = std::move(pending.front());
    pending.pop_front();
    if (op->isCancelled()) {
      // Skipped, but finished: waiters must not wait for it.
      op->finished_.store(true);
      if (pending.empty() && running == 0) idle.notify_all();
      continue;
    }
    ++running;
    executing.push_back(op);
    op->executing_.store(true);
    lock.unlock();
    try {
      op->main();
    } catch (const std::exception& e) {
      log(std::string("kit: an operation threw: ") + e.what());
    } catch (...) {
      log("kit: an operation threw");
    }
    lock.lock();
    op->executing_.store(false);
    op->finished_.store(true);
    executing.erase(std::find(executing.begin(), executing.end(), op));
    --running;
    const bool nowIdle = pending.empty() && running == 0;
    const bool heldBack = !pending.empty();  // a worker may be waiting for the bound
    // The operation's last reference may be ours: let it go without the lock.
    lock.unlock();
    op.reset();
    if (nowIdle) idle.notify_all();
    if (heldBack) wake.notify_one();
    lock.lock();
  }
}

OperationQueue& globalQueue() {
  // Never destroyed: work may still be posted while the process exits.
  static NoDestructor<OperationQueue> queue("kit.global");
  return *queue;
}

}  // namespace kit
