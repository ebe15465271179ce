#include "TavrinMedia/offerwall/support/TNSupportViewController.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

void TNSupportViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNSupportViewController>("TNSupportViewController", "ViewController");
}

}  // namespace tavrin
