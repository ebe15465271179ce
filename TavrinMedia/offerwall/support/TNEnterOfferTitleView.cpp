/*
 * Swaps the offer title field's icon between an error and a normal image, and tells listeners when
 * the error look ends. notValid sets the error icon and lowers a flag. The two field delegate
 * messages call restoreUI while that flag is down; it posts the notification, puts the normal icon
 * back and raises the flag, so later edits pass straight through until the next notValid.
 */
#include "TavrinMedia/offerwall/support/TNEnterOfferTitleView.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Image.h"
#include "TavrinMedia/offerwall/support/HideErrorMessageNotification.h"

namespace tavrin {

std::string TNEnterOfferTitleView::identifier() { return "TNEnterOfferTitleView"; }

void TNEnterOfferTitleView::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNEnterOfferTitleView>("TNEnterOfferTitleView", "View")
      .weakOutlet("offerNameField", &TNEnterOfferTitleView::offerNameField_)
      .weakOutlet("nameIcon", &TNEnterOfferTitleView::nameIcon_);
}

void TNEnterOfferTitleView::notValid(const kit::TextField* field) {
  if (auto icon = nameIcon(); icon && field && field == offerNameField().get())
    icon->setImage(kit::Image::imageNamed("title_field_error", kit::Bundle::bundleForClass()));
  // Lowered even when the field is null or another one, so the next edit posts the notification in
  // that case too.
  isUIRestored_ = false;
}

void TNEnterOfferTitleView::restoreUI(const kit::TextField* field) {
  kit::NotificationCenter::defaultCenter().post(kHideErrorMessageNotification, this);
  if (auto icon = nameIcon(); icon && field && field == offerNameField().get())
    icon->setImage(kit::Image::imageNamed("title_field_icon", kit::Bundle::bundleForClass()));
  isUIRestored_ = true;
}

bool TNEnterOfferTitleView::textFieldShouldChangeCharactersInRange(kit::TextField& field, kit::TextRange,
                                                                   const std::string&) {
  // The flag starts out false, so the very first edit also posts, even if notValid was never
  // called.
  if (!isUIRestored_) restoreUI(&field);
  return true;
}

bool TNEnterOfferTitleView::textFieldShouldClear(kit::TextField& field) {
  if (!isUIRestored_) restoreUI(&field);
  return true;
}

}  // namespace tavrin
