#include "TavrinMedia/marketresearch/TNDateOfBirthViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNDateOfBirthViewController::TNDateOfBirthViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNDateOfBirthViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNDateOfBirthViewController>("TNDateOfBirthViewController", "TNProfileBaseViewController")
      .weakOutlet("questionLabel", &TNDateOfBirthViewController::questionLabel_)
      .weakOutlet("datePickerView", &TNDateOfBirthViewController::datePickerView_)
      .weakOutlet("uiDatePicker", &TNDateOfBirthViewController::uiDatePicker_)
      .weakOutlet("dateBtn", &TNDateOfBirthViewController::dateBtn_);
}

}  // namespace tavrin
