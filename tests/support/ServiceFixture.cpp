#include "tests/support/ServiceFixture.h"

#include <mutex>

#include "kit/foundation/Settings.h"
#include "kit/foundation/URLLoader.h"

namespace tavrin::testing {

namespace {
service::StandInService* running = nullptr;  // main thread only
}  // namespace

service::StandInService& standInService() {
  static service::StandInService instance;
  static std::once_flag started;
  std::call_once(started, [] {
    instance.start();  // a throw lets the next caller retry
    running = &instance;
  });
  return instance;
}

void stopStandInService() {
  if (running) running->stop();
}

void ServiceTest::SetUp() {
  auto& svc = standInService();
  svc.clearScripts();
  svc.clearRequests();
  svc.resetState();
  kit::URLLoader::clearRoutes();
  for (const auto& [from, to] : svc.routes()) kit::URLLoader::addRoute(from, to);
  kit::settings::set("KIT_CA_FILE", service::StandInService::caFile());
}

void ServiceTest::TearDown() {
  // Scripts must not leak into the next test, not even into a late request
  // of this one.
  standInService().clearScripts();
}

}  // namespace tavrin::testing
