#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/FrameworkClassGroups.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"

namespace tavrin {

void registerSupportClasses(kit::ClassRegistry& registry) { TNSupportViewController::registerClass(registry); }

}  // namespace tavrin
