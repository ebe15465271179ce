#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/FrameworkClassGroups.h"
#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"

namespace tavrin {

void registerHistoryClasses(kit::ClassRegistry& registry) { TNHistoryViewController::registerClass(registry); }

}  // namespace tavrin
