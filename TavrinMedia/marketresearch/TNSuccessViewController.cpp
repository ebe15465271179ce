/*
 * Adds to the base screen only its own nib name and a registration that names
 * TNProfileBaseViewController as base, where the Next and Previous outlets and actions are
 * registered.
 */
#include "TavrinMedia/marketresearch/TNSuccessViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNSuccessViewController::TNSuccessViewController(std::optional<std::string> nibName,
                                                       const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNSuccessViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNSuccessViewController>("TNSuccessViewController", "TNProfileBaseViewController");
}

}  // namespace tavrin
