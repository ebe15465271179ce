#pragma once
// Where one request's time goes, for the benchmarks: kit and the client mark
// each stage of a request's way (handed to the network thread, picked up,
// transfer done, completion started on its queue, reply read, delivered on
// the main queue) with a steady-clock time. Without a sink a mark costs one
// call and one relaxed atomic load, so the marks stay in every build.
//
//   kit::probe::setSink([](kit::probe::Stage stage, kit::probe::Time at) { ... });
//
// Threading: marks come from any thread; the sink must be thread-safe. A mark
// carries no request identity: a sink reads one request at a time.
#include <chrono>

#include "kit/KitExport.h"

namespace kit::probe {

using Time = std::chrono::steady_clock::time_point;

enum class Stage {
  Handed,             // given to the loader (the caller's thread)
  PickedUp,           // taken by the network thread
  TransferDone,       // the transfer ended (network thread)
  CompletionStarted,  // the completion began on the caller's queue
  ReplyRead,          // the reply's values are built (the caller's queue)
  Delivered,          // the reply reached the main queue
};
inline constexpr int kStageCount = 6;

using Sink = void (*)(Stage stage, Time at);

// nullptr removes the sink.
KIT_EXPORT void setSink(Sink sink);
KIT_EXPORT void mark(Stage stage);

}  // namespace kit::probe
