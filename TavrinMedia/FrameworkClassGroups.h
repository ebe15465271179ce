#pragma once
// Registration of each area's classes, each defined in its area's folder;
// registerFrameworkClasses() (FrameworkClasses.cpp) calls every one of them
// once. A new area adds its function here and one line there.
namespace kit {
class ClassRegistry;
}

namespace tavrin {

void registerCommonClasses(kit::ClassRegistry& registry);        // common/CommonClasses.cpp
void registerOfferWallClasses(kit::ClassRegistry& registry);     // offerwall/OfferWallClasses.cpp
void registerFiltersClasses(kit::ClassRegistry& registry);       // offerwall/FiltersClasses.cpp
void registerSupportClasses(kit::ClassRegistry& registry);       // offerwall/support/SupportClasses.cpp
void registerHistoryClasses(kit::ClassRegistry& registry);       // offerwall/support/HistoryClasses.cpp
void registerTicketFormClasses(kit::ClassRegistry& registry);    // offerwall/support/TicketFormClasses.cpp
void registerMarketResearchClasses(kit::ClassRegistry& registry);  // marketresearch/MarketResearchClasses.cpp
void registerRewardedVideoClasses(kit::ClassRegistry& registry);   // rewardedvideo/RewardedVideoClasses.cpp

}  // namespace tavrin
