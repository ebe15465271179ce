/*
 * Adds no behaviour of its own: the nib name and bundle go straight to
 * TNProfileBaseViewController, and the class is registered by name under that base without outlets
 * or actions.
 */
#include "TavrinMedia/marketresearch/TNGetStartedViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNGetStartedViewController::TNGetStartedViewController(std::optional<std::string> nibName,
                                                       const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNGetStartedViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNGetStartedViewController>("TNGetStartedViewController", "TNProfileBaseViewController");
}

}  // namespace tavrin
