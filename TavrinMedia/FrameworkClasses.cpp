#include "TavrinMedia/FrameworkClasses.h"

#include <mutex>

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"

namespace tavrin {

void registerFrameworkClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    kit::registerUIClasses();
    auto& registry = kit::ClassRegistry::shared();
    // In order: an area may extend the classes of one above it.
    registerCommonClasses(registry);
    registerMarketResearchClasses(registry);
    registerOfferWallClasses(registry);
    registerFiltersClasses(registry);
    registerSupportClasses(registry);
    registerHistoryClasses(registry);
    registerTicketFormClasses(registry);
    registerRewardedVideoClasses(registry);
  });
}

}  // namespace tavrin
