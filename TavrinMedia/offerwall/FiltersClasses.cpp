#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/FrameworkClassGroups.h"
#include "TavrinMedia/offerwall/TNFiltersViewController.h"

namespace tavrin {

void registerFiltersClasses(kit::ClassRegistry& registry) { TNFiltersViewController::registerClass(registry); }

}  // namespace tavrin
