#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoViewController.h"

namespace tavrin {

void registerRewardedVideoClasses(kit::ClassRegistry& registry) { TNRewardedVideoViewController::registerClass(registry); }

}  // namespace tavrin
