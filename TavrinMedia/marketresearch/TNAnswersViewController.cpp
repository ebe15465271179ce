#include "TavrinMedia/marketresearch/TNAnswersViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNAnswersViewController::TNAnswersViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNAnswersViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNAnswersViewController>("TNAnswersViewController", "TNProfileBaseViewController")
      .weakOutlet("collectionView", &TNAnswersViewController::collectionView_)
      .weakOutlet("datePickerView", &TNAnswersViewController::datePickerView_)
      .weakOutlet("uiDatePicker", &TNAnswersViewController::uiDatePicker_);
}

void TNAnswersViewController::viewDidLoad() {
  TNProfileBaseViewController::viewDidLoad();
  dateRowIndex_ = -1;
}

}  // namespace tavrin
