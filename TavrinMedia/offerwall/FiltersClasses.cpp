/*
 * Registers the filters screen with its cell and header by calling the registerClass of each on
 * the registry passed in.
 */
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"
#include "TavrinMedia/offerwall/TNFilterUICollectionViewCell.h"
#include "TavrinMedia/offerwall/TNFilterUICollectionViewHeader.h"
#include "TavrinMedia/offerwall/TNFiltersViewController.h"

namespace tavrin {

// A class added to this group needs its own line here.
void registerFiltersClasses(kit::ClassRegistry& registry) {
  TNFilterUICollectionViewCell::registerClass(registry);
  TNFilterUICollectionViewHeader::registerClass(registry);
  TNFiltersViewController::registerClass(registry);
}

}  // namespace tavrin
