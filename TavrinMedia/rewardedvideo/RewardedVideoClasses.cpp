/*
 * Gathers the registration of the two rewarded-video controllers and their two cells into one
 * call. The outlets and actions are declared by the classes themselves, so a class added to this
 * group needs its own line.
 */
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoAppCollectionViewCell.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoCollectionViewCell.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoOfferViewController.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoViewController.h"

namespace tavrin {

void registerRewardedVideoClasses(kit::ClassRegistry& registry) {
  TNRewardedVideoViewController::registerClass(registry);
  TNRewardedVideoOfferViewController::registerClass(registry);
  TNRewardedVideoCollectionViewCell::registerClass(registry);
  TNRewardedVideoAppCollectionViewCell::registerClass(registry);
}

}  // namespace tavrin
