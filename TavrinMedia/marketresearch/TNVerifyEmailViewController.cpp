#include "TavrinMedia/marketresearch/TNVerifyEmailViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNVerifyEmailViewController::TNVerifyEmailViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNVerifyEmailViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNVerifyEmailViewController>("TNVerifyEmailViewController", "TNProfileBaseViewController")
      .weakOutlet("lblEmailNote", &TNVerifyEmailViewController::lblEmailNote_)
      .weakOutlet("btnResendEmail", &TNVerifyEmailViewController::btnResendEmail_)
      .weakOutlet("contentView", &TNVerifyEmailViewController::contentView_)
      .weakOutlet("bottomView", &TNVerifyEmailViewController::bottomView_)
      .weakOutlet("activityView", &TNVerifyEmailViewController::activityView_)
      .weakOutlet("widthConstant", &TNVerifyEmailViewController::widthConstant_)
      .weakOutlet("heightConstant", &TNVerifyEmailViewController::heightConstant_);
}

}  // namespace tavrin
