/*
 * Swaps a date row's icon between the normal and the error image; the caller decides whether the
 * date is valid, and this code checks nothing and stores no flag.
 */
#include "TavrinMedia/offerwall/TNOfferDateCompletedView.h"

#include "kit/foundation/Bundle.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Image.h"

namespace tavrin {

std::string TNOfferDateCompletedView::identifier() { return "TNOfferDateCompletedView"; }

void TNOfferDateCompletedView::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNOfferDateCompletedView>("TNOfferDateCompletedView", "View")
      .weakOutlet("dateBtn", &TNOfferDateCompletedView::dateBtn_)
      .weakOutlet("dateIcon", &TNOfferDateCompletedView::dateIcon_);
}

// The error image stays until dateValidated is called; without a connected icon neither call has
// an effect.
void TNOfferDateCompletedView::notValid() {
  if (auto icon = dateIcon()) icon->setImage(kit::Image::imageNamed("date_field_error", kit::Bundle::bundleForClass()));
}

void TNOfferDateCompletedView::dateValidated() {
  if (auto icon = dateIcon()) icon->setImage(kit::Image::imageNamed("date_field_icon", kit::Bundle::bundleForClass()));
}

}  // namespace tavrin
