/*
 * Registers the Send button's view with its one outlet and rounds the button once the nib has
 * loaded.
 */
#include "TavrinMedia/offerwall/support/TNSupportSendButtonView.h"

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/ViewRounded.h"

namespace tavrin {

std::string TNSupportSendButtonView::identifier() { return "TNSupportSendButtonView"; }

void TNSupportSendButtonView::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNSupportSendButtonView>("TNSupportSendButtonView", "View")
      .weakOutlet("sendBtn", &TNSupportSendButtonView::sendBtn_);
}

void TNSupportSendButtonView::awakeFromNib() {
  kit::View::awakeFromNib();
  // The outlet is weak, so when no button is connected the rounding is skipped.
  if (auto button = sendBtn()) makeRoundedCorner(*button, kCornerRadius);
}

}  // namespace tavrin
