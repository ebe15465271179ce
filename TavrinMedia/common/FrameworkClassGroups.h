#pragma once
// Registration of each screen area's classes; registerFrameworkClasses()
// calls every one of them once.
namespace kit {
class ClassRegistry;
}

namespace tavrin {

void registerFiltersClasses(kit::ClassRegistry& registry);
void registerSupportClasses(kit::ClassRegistry& registry);
void registerHistoryClasses(kit::ClassRegistry& registry);
void registerTicketFormClasses(kit::ClassRegistry& registry);
void registerMarketResearchClasses(kit::ClassRegistry& registry);

}  // namespace tavrin
