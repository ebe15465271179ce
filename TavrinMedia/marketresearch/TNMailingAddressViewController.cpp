/*
 * Ties the mailing-address form to ProfileFormViewController. registerClass names the weak
 * outlets, and formFields hands the controls behind them to the base class, each with its key and
 * a flag that says whether it must be filled. The class adds no editing code of its own.
 */
#include "TavrinMedia/marketresearch/TNMailingAddressViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNMailingAddressViewController::TNMailingAddressViewController(std::optional<std::string> nibName,
                                                               const kit::Bundle* nibBundle)
    : ProfileFormViewController(std::move(nibName), nibBundle) {}

void TNMailingAddressViewController::registerClass(kit::ClassRegistry& registry) {
  ProfileFormViewController::registerClass(registry);
  registry.registerClass<TNMailingAddressViewController>("TNMailingAddressViewController", "ProfileFormViewController")
      .weakOutlet("address1", &TNMailingAddressViewController::address1_)
      .weakOutlet("address2", &TNMailingAddressViewController::address2_)
      .weakOutlet("city", &TNMailingAddressViewController::city_)
      .weakOutlet("state", &TNMailingAddressViewController::state_)
      .weakOutlet("zip", &TNMailingAddressViewController::zip_);
}

// The list is made anew at each call from the weak outlets, so an entry's control is null while
// its text field does not exist.
std::vector<ProfileFormViewController::FormField> TNMailingAddressViewController::formFields() const {
  return {{address1(), "address1", true},
          {address2(), "address2", false},
          {city(), "city", true},
          {state(), "state", true},
          {zip(), "zip", true}};
}

}  // namespace tavrin
