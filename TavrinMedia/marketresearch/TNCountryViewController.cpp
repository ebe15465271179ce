#include "TavrinMedia/marketresearch/TNCountryViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNCountryViewController::TNCountryViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNCountryViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNCountryViewController>("TNCountryViewController", "TNProfileBaseViewController")
      .weakOutlet("questionLabel", &TNCountryViewController::questionLabel_)
      .weakOutlet("tableView", &TNCountryViewController::tableView_)
      .weakOutlet("inputField", &TNCountryViewController::inputField_);
}

}  // namespace tavrin
