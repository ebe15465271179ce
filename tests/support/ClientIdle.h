#pragma once
// The event that a test waits on before it says that nothing more was asked
// for or called back: every transfer of the process has ended and the shared
// client has read every reply it got. The stand-in records a request before
// it answers, so by then whatever was sent has been received, and the
// replies' callbacks are on the main queue.
//
//   ASSERT_TRUE(screen.pumpUntil(tavrin::testing::clientIsIdle));
//   EXPECT_TRUE(service().requestsTo(path).empty());
//
//   ASSERT_TRUE(tavrin::testing::pumpUntilClientIsIdle());
//   EXPECT_EQ(outcome.total(), 1);  // a second callback would have run
#include <chrono>
#include <thread>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/URLLoader.h"
#include "TavrinMedia/client/TavrinRestAPI.h"

namespace tavrin::testing {

inline bool clientIsIdle() {
  return kit::URLLoader::shared().activeTransfers() == 0 &&
         TavrinRestAPI::sharedInstance().connectionQueue().operationCount() == 0;
}

// Pumps the main run loop until the client is idle and nothing on the main
// queue is ready any more, so that every callback posted has run (and any
// request a callback started has ended too). False on the time-out.
inline bool pumpUntilClientIsIdle(kit::Duration timeout = std::chrono::seconds(30)) {
  auto& loop = kit::RunLoop::main();
  for (;;) {
    if (!loop.runUntil(clientIsIdle, timeout)) return false;
    if (loop.runOnce() == 0 && clientIsIdle()) return true;
  }
}

// Waits without running the main queue until the client is idle: every
// reply has been read and its callback posted, none run yet. False on the
// time-out.
inline bool waitOffMainUntilClientIsIdle(kit::Duration timeout = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!clientIsIdle()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace tavrin::testing
