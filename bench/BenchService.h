#pragma once
// The stand-in service for benchmarks: started once, real host names routed
// to it, its test authority trusted.
#include <benchmark/benchmark.h>

#include <atomic>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/URLLoader.h"
#include "service/StandInService.h"

namespace bench {

inline tavrin::service::StandInService& service() {
  static tavrin::service::StandInService* running = [] {
    static tavrin::service::StandInService instance;  // lives for the whole run
    instance.start();
    for (const auto& [from, to] : instance.routes()) kit::URLLoader::addRoute(from, to);
    kit::settings::set("KIT_CA_FILE", tavrin::service::StandInService::caFile());
    return &instance;
  }();
  return *running;
}

// Pumps the main run loop until `done` holds (10 s at most); whether it did.
template <class Predicate>
bool pumpUntil(Predicate done) {
  return kit::RunLoop::main().runUntil([&] { return done(); }, kit::Duration(10));
}

}  // namespace bench
