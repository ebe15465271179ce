/*
 * Hands the registry to the support screen, the FAQ screen and the two question cells in turn;
 * each type supplies its own entry through a static registerClass, and no state is kept here.
 */
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"
#include "TavrinMedia/offerwall/support/TNFAQViewController.h"
#include "TavrinMedia/offerwall/support/TNQACollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNQuestionCollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"

namespace tavrin {

void registerSupportClasses(kit::ClassRegistry& registry) {
  TNSupportViewController::registerClass(registry);
  TNFAQViewController::registerClass(registry);
  TNQuestionCollectionViewCell::registerClass(registry);
  TNQACollectionViewCell::registerClass(registry);
}

}  // namespace tavrin
