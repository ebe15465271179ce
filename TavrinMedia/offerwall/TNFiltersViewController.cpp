#include "TavrinMedia/offerwall/TNFiltersViewController.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

void TNFiltersViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNFiltersViewController>("TNFiltersViewController", "ViewController");
}

}  // namespace tavrin
