#pragma once
// A place that runs tasks: the main run loop or an OperationQueue.
//
// Threading: post() may be called from any thread; the task runs later on the
// queue's own thread(s), never inline inside post().
#include <functional>

#include "kit/KitExport.h"

namespace kit {

using Task = std::function<void()>;

class KIT_EXPORT TaskQueue {
 public:
  virtual ~TaskQueue() = default;
  virtual void post(Task task) = 0;
};

}  // namespace kit
