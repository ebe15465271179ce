#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

void TNHistoryViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNHistoryViewController>("TNHistoryViewController", "ViewController");
}

}  // namespace tavrin
