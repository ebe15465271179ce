#include "TavrinMedia/marketresearch/TNEmailVerficationRequiredViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNEmailVerficationRequiredViewController::TNEmailVerficationRequiredViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNEmailVerficationRequiredViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNEmailVerficationRequiredViewController>("TNEmailVerficationRequiredViewController", "TNProfileBaseViewController")
      .weakOutlet("lblNote", &TNEmailVerficationRequiredViewController::lblNote_)
      .weakOutlet("btnResendEmail", &TNEmailVerficationRequiredViewController::btnResendEmail_)
      .weakOutlet("activityView", &TNEmailVerficationRequiredViewController::activityView_);
}

}  // namespace tavrin
