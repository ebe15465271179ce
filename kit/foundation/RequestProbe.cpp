/*
 * Forwards each mark to the sink held in one atomic pointer, reading the clock only when one is
 * installed.
 */
#include "kit/foundation/RequestProbe.h"

#include <atomic>

namespace kit::probe {
namespace {

std::atomic<Sink> installed{nullptr};

}  // namespace

void setSink(Sink sink) { installed.store(sink, std::memory_order_release); }

void mark(Stage stage) {
  if (const Sink sink = installed.load(std::memory_order_acquire)) sink(stage, std::chrono::steady_clock::now());
}

}  // namespace kit::probe
