#pragma once
// A place that runs tasks: the main run loop or an OperationQueue.
//
// Threading: post() may be called from any thread; the task runs later on the
// queue's own thread(s), never inline inside post().
#include <functional>

namespace kit {

using Task = std::function<void()>;

class TaskQueue {
 public:
  virtual ~TaskQueue() = default;
  virtual void post(Task task) = 0;
};

}  // namespace kit
