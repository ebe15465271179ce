#include "TavrinMedia/marketresearch/TNNameViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNNameViewController::TNNameViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNNameViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNNameViewController>("TNNameViewController", "TNProfileBaseViewController")
      .weakOutlet("scrollView", &TNNameViewController::scrollView_)
      .weakOutlet("questionLabel", &TNNameViewController::questionLabel_)
      .weakOutlet("firstname", &TNNameViewController::firstname_)
      .weakOutlet("lastname", &TNNameViewController::lastname_);
}

}  // namespace tavrin
