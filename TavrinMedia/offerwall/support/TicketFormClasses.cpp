#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/FrameworkClassGroups.h"
#include "TavrinMedia/offerwall/support/TNEmailViewController.h"

namespace tavrin {

void registerTicketFormClasses(kit::ClassRegistry& registry) { TNEmailViewController::registerClass(registry); }

}  // namespace tavrin
