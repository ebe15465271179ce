// Test entry point: the thread that runs main() is the main thread of kit's
// run loop, as it is for a host app.
#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kit::RunLoop::main().bindToCurrentThread();
  return RUN_ALL_TESTS();
}
