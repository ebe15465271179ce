#include "TavrinMedia/marketresearch/TNMailingAddressViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNMailingAddressViewController::TNMailingAddressViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNMailingAddressViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNMailingAddressViewController>("TNMailingAddressViewController", "TNProfileBaseViewController")
      .weakOutlet("scrollView", &TNMailingAddressViewController::scrollView_)
      .weakOutlet("questionLabel", &TNMailingAddressViewController::questionLabel_)
      .weakOutlet("address1", &TNMailingAddressViewController::address1_)
      .weakOutlet("address2", &TNMailingAddressViewController::address2_)
      .weakOutlet("city", &TNMailingAddressViewController::city_)
      .weakOutlet("state", &TNMailingAddressViewController::state_)
      .weakOutlet("zip", &TNMailingAddressViewController::zip_);
}

}  // namespace tavrin
