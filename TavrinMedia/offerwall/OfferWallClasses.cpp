/*
 * Registers the offer wall's controller, its cells and its completed-date and completed-time
 * views, passing one registry to the registerClass of each.
 */
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/FrameworkClassGroups.h"
#include "TavrinMedia/offerwall/TNOfferDateCompletedView.h"
#include "TavrinMedia/offerwall/TNOfferTimeCompletedView.h"
#include "TavrinMedia/offerwall/TNOfferUICollectionViewCell.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "TavrinMedia/offerwall/TNSeperateCellCollectionViewCell.h"

namespace tavrin {

// Nothing is discovered automatically: a class takes part only through its own call here.
void registerOfferWallClasses(kit::ClassRegistry& registry) {
  TNOfferUICollectionViewCell::registerClass(registry);
  TNSeperateCellCollectionViewCell::registerClass(registry);
  TNOfferDateCompletedView::registerClass(registry);
  TNOfferTimeCompletedView::registerClass(registry);
  TNOffersViewController::registerClass(registry);
}

}  // namespace tavrin
