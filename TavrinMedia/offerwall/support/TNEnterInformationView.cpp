/*
 * Shows and clears the error look of the name and e-mail fields. The form calls notValid for a
 * rejected field, which swaps its icon and lowers isUIRestored_; the next edit or clear then goes
 * through restoreUI, which also posts the notification that hides the banner. The flag starts
 * false, so the first edit posts it even if nothing was rejected.
 */
#include "TavrinMedia/offerwall/support/TNEnterInformationView.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Image.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/offerwall/support/HideErrorMessageNotification.h"

namespace tavrin {

namespace {

void showIcon(const std::shared_ptr<kit::ImageView>& icon, const char* name) {
  if (icon) icon->setImage(kit::Image::imageNamed(name, kit::Bundle::bundleForClass()));
}

}  // namespace

std::string TNEnterInformationView::identifier() { return "TNEnterInformationView"; }

void TNEnterInformationView::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNEnterInformationView>("TNEnterInformationView", "View")
      .weakOutlet("nameTextField", &TNEnterInformationView::nameTextField_)
      .weakOutlet("emailTextField", &TNEnterInformationView::emailTextField_)
      .weakOutlet("contentView", &TNEnterInformationView::contentView_)
      .weakOutlet("nameIcon", &TNEnterInformationView::nameIcon_)
      .weakOutlet("emailIcon", &TNEnterInformationView::emailIcon_);
}

void TNEnterInformationView::notValid(const kit::TextField* field) {
  if (field && field == nameTextField().get()) {
    // A bad name changes only its icon; a bad address also gets coloured text.
    showIcon(nameIcon(), "name_field_error");
  } else if (auto email = emailTextField(); field && field == email.get()) {
    showIcon(emailIcon(), "email_field_error");
    // Plain red stands in when the hex string yields no colour.
    email->setTextColor(colorFromHex(std::string(kErrorTextColor)).value_or(kit::Color::redColor()));
  }
  isUIRestored_ = false;
}

void TNEnterInformationView::restoreUI(const kit::TextField* field) {
  kit::NotificationCenter::defaultCenter().post(kHideErrorMessageNotification, this);
  // The sender is matched by address, so a null or foreign field changes no icon, though the
  // notification has already gone out.
  if (field && field == nameTextField().get()) {
    showIcon(nameIcon(), "name_field_icon");
  } else if (auto email = emailTextField(); field && field == email.get()) {
    showIcon(emailIcon(), "email_field_icon");
    email->setTextColor(kit::Color::blackColor());
  }
  isUIRestored_ = true;
}

bool TNEnterInformationView::textFieldShouldChangeCharactersInRange(kit::TextField& field, kit::TextRange,
                                                                    const std::string&) {
  // Runs before the new text is in place and never blocks it: the answer is always true, and the
  // content is judged only when Send is pressed.
  if (!isUIRestored_) restoreUI(&field);
  return true;
}

bool TNEnterInformationView::textFieldShouldClear(kit::TextField& field) {
  // Clearing counts as a correction too and resets the error look in the same way as typing.
  if (!isUIRestored_) restoreUI(&field);
  return true;
}

}  // namespace tavrin
