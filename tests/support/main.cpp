// Test entry point: the thread that runs main() is the main thread of kit's
// run loop, as it is for a host app.
#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "tests/support/ServiceFixture.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kit::RunLoop::main().bindToCurrentThread();
  int result = RUN_ALL_TESTS();
  tavrin::testing::stopStandInService();
  return result;
}
