/*
 * Passes an address between the field and the profile and lets Next follow it. On appearing, the
 * stored address fills the field and decides Next without a new check; from then on each edit
 * decides Next from the field's trimmed text.
 */
#include "TavrinMedia/marketresearch/TNEnterEmailViewController.h"

#include <utility>

#include "kit/foundation/Text.h"
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/Utility.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {

TNEnterEmailViewController::TNEnterEmailViewController(std::optional<std::string> nibName,
                                                       const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNEnterEmailViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNEnterEmailViewController>("TNEnterEmailViewController", "TNProfileBaseViewController")
      .weakOutlet("questionLabel", &TNEnterEmailViewController::questionLabel_)
      .weakOutlet("email", &TNEnterEmailViewController::email_)
      .action("textFieldDidChange:", &TNEnterEmailViewController::textFieldDidChange);
}

void TNEnterEmailViewController::viewWillAppear(bool animated) {
  TNProfileBaseViewController::viewWillAppear(animated);
  if (auto label = questionLabel()) label->setText(questionText().value_or(""));
  auto stored = profile();
  const auto address = stored ? stored->email() : std::nullopt;
  if (auto field = email()) field->setText(address.value_or(""));
  // A stored but empty text counts as no address.
  if (address && !address->empty())
    enableNextBtn();
  else
    disableNextBtn();
}

void TNEnterEmailViewController::textFieldDidChange(kit::Object*) {
  auto field = email();
  if (!field) return;
  // Each edit checks the whole text; the profile keeps the last one that passed.
  const std::string trimmed = kit::text::trimWhitespaceAndNewlines(field->text());
  if (Utility::isValidEmail(trimmed)) {
    if (auto stored = profile()) stored->setEmail(trimmed);
    enableNextBtn();
  } else {
    disableNextBtn();
  }
}

bool TNEnterEmailViewController::textFieldShouldReturn(kit::TextField&) {
  // Asking for the view only if it is loaded avoids loading it just to end editing.
  if (auto own = viewIfLoaded()) own->endEditing(true);
  return true;
}

void TNEnterEmailViewController::touchesBegan(const std::vector<kit::Touch>&) {
  if (auto field = email()) field->resignFirstResponder();
}

}  // namespace tavrin
