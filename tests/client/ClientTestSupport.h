#pragma once
// Helpers for the client's tests: the outcome of one request, pumped on the
// main run loop until it has called back and the client is idle again, so
// that a second callback would show.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/RunLoop.h"
#include "kit/system/Device.h"
#include "tests/support/ClientIdle.h"

namespace tavrin::testing {

using namespace std::chrono_literals;

// What the callbacks of one request saw.
struct Outcome {
  int callbacks = 0;
  int failures = 0;
  bool allOnMainThread = true;

  int total() const { return callbacks + failures; }
  void success() { ++callbacks; note(); }
  void failure() { ++failures; note(); }
  void note() { allOnMainThread = allOnMainThread && kit::isMainThread(); }
};

// Pumps until the first callback, then until the client is idle and the
// main queue drained, so that a second callback would have run.
inline void settle(const Outcome& outcome) {
  EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return outcome.total() > 0; }, 30s)) << "no callback";
  EXPECT_TRUE(pumpUntilClientIsIdle()) << "the client never became idle";
}

// The host identity that the User-Agent reads; the client keeps the first
// values it reads, so every test sets the same ones.
inline constexpr const char* kTestAppName = "TestHost";
inline constexpr const char* kTestDeviceModel = "iPhone";

inline void useTestHost() {
  kit::Bundle::mainBundle().setName(std::string(kTestAppName));
  kit::Device::current().setModel(kTestDeviceModel);
}

}  // namespace tavrin::testing
