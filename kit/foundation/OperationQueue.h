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
#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/TaskQueue.h"
#include "kit/KitExport.h"

namespace kit {

class KIT_EXPORT Operation {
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
class KIT_EXPORT BlockOperation : public Operation {
 public:
  explicit BlockOperation(std::function<void(const Operation&)> body) : body_(std::move(body)) {}

 protected:
  void main() override { body_(*this); }

 private:
  std::function<void(const Operation&)> body_;
};

class KIT_EXPORT OperationQueue : public TaskQueue {
 public:
  // The bound that -1 ("the platform default") stands for: fixed, never unbounded.
  static int defaultMaxConcurrentOperationCount();

  explicit OperationQueue(std::string name = {});
  // Waits for running operations and skips queued ones. One of the queue's
  // own operations may destroy it: the other workers are waited for, and
  // that operation's worker leaves once the operation returns.
  ~OperationQueue() override;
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
  // Shared with the workers, so that a worker whose operation destroyed the
  // queue still has a state to go back to and leave.
  struct State;

  std::string name_;
  std::shared_ptr<State> state_;
};

// dispatch_get_global_queue(): a process-wide background queue.
KIT_EXPORT OperationQueue& globalQueue();

}  // namespace kit
