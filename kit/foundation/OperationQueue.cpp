#include "kit/foundation/OperationQueue.h"

#include <algorithm>
#include <exception>

#include "kit/foundation/Log.h"
#include "kit/foundation/NoDestructor.h"

namespace kit {

int OperationQueue::defaultMaxConcurrentOperationCount() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(4, 2 * cores);
}

OperationQueue::OperationQueue(std::string name) : name_(std::move(name)), maxCount_(-1) {}

OperationQueue::~OperationQueue() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    shuttingDown_ = true;
    // Queued operations never run; they are done as far as anyone waiting knows.
    for (auto& op : pending_) {
      op->cancelled_.store(true);
      op->finished_.store(true);
    }
    pending_.clear();
    workers.swap(workers_);
  }
  wake_.notify_all();
  idle_.notify_all();
  for (auto& worker : workers) {
    if (worker.get_id() == std::this_thread::get_id()) {
      worker.detach();  // the queue is being destroyed by one of its own operations
    } else {
      worker.join();
    }
  }
}

int OperationQueue::effectiveMaxLocked() const {
  return maxCount_ == -1 ? defaultMaxConcurrentOperationCount() : maxCount_;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
  {
    std::lock_guard lock(mutex_);
    maxCount_ = count < 0 ? -1 : std::max(1, count);  // 0 would never run anything
    spawnIfNeeded();
    wake_.notify_all();
  }
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(mutex_);
  return maxCount_;
}

void OperationQueue::spawnIfNeeded() {
  if (shuttingDown_) return;
  const size_t bound = static_cast<size_t>(effectiveMaxLocked());
  // One new worker per queued operation that no idle worker will take,
  // never more workers than the bound.
  size_t wanted = std::min(bound, workers_.size() + (pending_.size() > static_cast<size_t>(idleWorkers_)
                                                         ? pending_.size() - idleWorkers_
                                                         : 0));
  while (workers_.size() < wanted) workers_.emplace_back([this] { workerLoop(); });
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
  if (!operation) return;
  {
    std::lock_guard lock(mutex_);
    if (shuttingDown_) return;
    pending_.push_back(std::move(operation));
    spawnIfNeeded();
    // Signalled under the lock: once the operation may have run, the queue
    // may be destroyed, and so may the condition variable.
    wake_.notify_one();
  }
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
  std::lock_guard lock(mutex_);
  for (auto& op : pending_) op->cancel();
  for (auto& op : executing_) op->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return (pending_.empty() && running_ == 0) || shuttingDown_; });
}

size_t OperationQueue::operationCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size() + static_cast<size_t>(running_);
}

void OperationQueue::workerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idleWorkers_;
    wake_.wait(lock, [this] {
      return shuttingDown_ || (!pending_.empty() && running_ < effectiveMaxLocked());
    });
    --idleWorkers_;
    if (shuttingDown_) return;

    std::shared_ptr<Operation> op = std::move(pending_.front());
    pending_.pop_front();
    if (op->isCancelled()) {
      // Skipped, but finished: waiters must not wait for it.
      op->finished_.store(true);
      if (pending_.empty() && running_ == 0) idle_.notify_all();
      continue;
    }
    ++running_;
    executing_.push_back(op);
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
    executing_.erase(std::find(executing_.begin(), executing_.end(), op));
    --running_;
    const bool idle = pending_.empty() && running_ == 0;
    // The operation's last reference may be ours: let it go without the lock.
    lock.unlock();
    op.reset();
    if (idle) idle_.notify_all();
    wake_.notify_one();  // a worker held back by the bound may go on
    lock.lock();
  }
}

OperationQueue& globalQueue() {
  // Never destroyed: work may still be posted while the process exits.
  static NoDestructor<OperationQueue> queue("kit.global");
  return *queue;
}

}  // namespace kit
