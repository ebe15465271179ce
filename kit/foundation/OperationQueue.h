#pragma once
// A bounded pool of worker threads, standing in for NSOperationQueue.
//
// Threading: every member may be called from any thread. Operations run on
// the queue's workers, several at once up to maxConcurrentOperationCount.
// Cancellation is a flag that the operation's body reads; a cancelled
// operation that has not started is skipped.
//
//   kit::OperationQueue queue("images");
//   auto op = queue.addOperation([](const kit::Operation& self) {
//     if (self.isCancelled()) return;
//     ...
//   });
//   op->cancel();
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/TaskQueue.h"

namespace kit {

class Operation {
 public:
  virtual ~Operation() = default;
  void cancel() { cancelled_.store(true); }
  bool isCancelled() const { return cancelled_.load(); }
  bool isFinished() const { return finished_.load(); }
  bool isExecuting() const { return executing_.load(); }

 protected:
  virtual void main() = 0;

 private:
  friend class OperationQueue;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> executing_{false};
};

// An operation whose body is a function given the operation itself.
class BlockOperation : public Operation {
 public:
  explicit BlockOperation(std::function<void(const Operation&)> body) : body_(std::move(body)) {}

 protected:
  void main() override { body_(*this); }

 private:
  std::function<void(const Operation&)> body_;
};

class OperationQueue : public TaskQueue {
 public:
  // The bound that -1 ("the platform default") stands for: fixed, never unbounded.
  static int defaultMaxConcurrentOperationCount();

  explicit OperationQueue(std::string name = {});
  ~OperationQueue() override;  // waits for running operations; skips queued ones
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  void setMaxConcurrentOperationCount(int count);  // -1 = the default
  int maxConcurrentOperationCount() const;

  void addOperation(std::shared_ptr<Operation> operation);
  std::shared_ptr<Operation> addOperation(std::function<void(const Operation&)> body);
  void addOperationWithBlock(std::function<void()> block);
  void post(Task task) override { addOperationWithBlock(std::move(task)); }

  void cancelAllOperations();
  void waitUntilAllOperationsAreFinished();
  size_t operationCount() const;
  const std::string& name() const { return name_; }

 private:
  void workerLoop();
  void spawnIfNeeded();  // with mutex_ held
  int effectiveMaxLocked() const;

  std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<Operation>> pending_;
  std::vector<std::shared_ptr<Operation>> executing_;  // for cancelAllOperations
  std::vector<std::thread> workers_;
  int maxCount_;
  int running_ = 0;
  int idleWorkers_ = 0;
  bool shuttingDown_ = false;
};

// dispatch_get_global_queue(): a process-wide background queue.
OperationQueue& globalQueue();

}  // namespace kit
