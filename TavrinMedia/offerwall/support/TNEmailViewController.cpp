#include "TavrinMedia/offerwall/support/TNEmailViewController.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

void TNEmailViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNEmailViewController>("TNEmailViewController", "ViewController");
}

}  // namespace tavrin
