#pragma once
// Tests that send requests through kit's URL loading to the stand-in web
// service. One service runs per test process, started at first use; every
// test begins with the real host names routed to it, its test authority
// trusted, and no scripts, recorded requests or profiles left by another
// test.
//
//   class OffersTest : public tavrin::testing::ServiceTest {};
//   TEST_F(OffersTest, ...) { service().script("GET", ..., {.status = 500}); ... }
//
// Threading: set-up and tear-down run on the test's main thread; the service
// itself answers on its own workers.
#include <gtest/gtest.h>

#include "service/StandInService.h"

namespace tavrin::testing {

// The process-wide service, started at first use (throws when it cannot start).
service::StandInService& standInService();

// Stops the shared service, if one was started, joining its threads. main()
// calls it before returning: at exit the library's own statics go while a
// late request of the last test might still be served.
void stopStandInService();

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  service::StandInService& service() { return standInService(); }
};

}  // namespace tavrin::testing
