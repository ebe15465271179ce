/*
 * Registers the Cancel view and binds its outlet as a weak pointer, so btnCancel() gives null once
 * the button has gone.
 */
#include "TavrinMedia/offerwall/support/TNCancelButtonView.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

std::string TNCancelButtonView::identifier() { return "TNCancelButtonView"; }

void TNCancelButtonView::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNCancelButtonView>("TNCancelButtonView", "View")
      .weakOutlet("btnCancel", &TNCancelButtonView::btnCancel_);
}

}  // namespace tavrin
