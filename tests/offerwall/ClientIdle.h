#pragma once
// The event that a screen test waits on before it says that nothing more
// was asked for: every transfer of the process has ended and the shared
// client has read every reply it got. The stand-in records a request before
// it answers, so by then whatever was sent has been received.
//
//   ASSERT_TRUE(screen.pumpUntil(tavrin::testing::clientIsIdle));
//   EXPECT_TRUE(service().requestsTo(path).empty());
#include "kit/foundation/URLLoader.h"
#include "TavrinMedia/client/TavrinRestAPI.h"

namespace tavrin::testing {

inline bool clientIsIdle() {
  return kit::URLLoader::shared().activeTransfers() == 0 &&
         TavrinRestAPI::sharedInstance().connectionQueue().operationCount() == 0;
}

}  // namespace tavrin::testing
