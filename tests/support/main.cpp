// Test entry point: the thread that runs main() is the main thread of kit's
// run loop, as it is for a host app.
#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "tests/support/ClientIdle.h"
#include "tests/support/ServiceFixture.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kit::RunLoop::main().bindToCurrentThread();
  int result = RUN_ALL_TESTS();
  // What the last test still asks fails at once without the stand-in; its
  // callbacks then run here, so that a screen a late reply holds goes on the
  // main thread and not among the statics at exit.
  tavrin::testing::stopStandInService();
  tavrin::testing::pumpUntilClientIsIdle(std::chrono::seconds(10));
  return result;
}
