/*
 * Keeps the date button, Next and the profile's date of birth in step. Done checks the picker's
 * date with isDOBValid, writes the date to the profile or clears it there, and then calls setDOB,
 * which reads the profile again and sets the button and Next from it. The profile must therefore
 * be written before setDOB runs. The panel is shown and hidden through its alpha alone.
 */
#include "TavrinMedia/marketresearch/TNDateOfBirthViewController.h"

#include <chrono>
#include <utility>

#include "kit/ui/Animation.h"
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/ViewControllerUtility.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {

TNDateOfBirthViewController::TNDateOfBirthViewController(std::optional<std::string> nibName,
                                                         const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNDateOfBirthViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNDateOfBirthViewController>("TNDateOfBirthViewController", "TNProfileBaseViewController")
      .weakOutlet("questionLabel", &TNDateOfBirthViewController::questionLabel_)
      .weakOutlet("datePickerView", &TNDateOfBirthViewController::datePickerView_)
      .weakOutlet("uiDatePicker", &TNDateOfBirthViewController::uiDatePicker_)
      .weakOutlet("dateBtn", &TNDateOfBirthViewController::dateBtn_)
      .action("onDatePressed:", &TNDateOfBirthViewController::onDatePressed)
      .action("onDateDonePressed:", &TNDateOfBirthViewController::onDateDonePressed);
}

std::optional<kit::Date>& TNDateOfBirthViewController::fixedNowForTesting() {
  static std::optional<kit::Date> now;
  return now;
}

void TNDateOfBirthViewController::viewWillAppear(bool animated) {
  TNProfileBaseViewController::viewWillAppear(animated);
  if (auto label = questionLabel()) label->setText(questionText().value_or(""));
  auto owner = profile();
  if (owner && owner->dob())
    setDOB();
  else
    disableNextBtn();  // the button keeps the nib's title
}

void TNDateOfBirthViewController::onDatePressed(kit::Object*) {
  // The block holds the panel weakly, so a running fade does not keep it alive once the screen is
  // gone.
  std::weak_ptr<kit::View> panel = datePickerView_;
  kit::View::animate(kPickerFadeDuration, [panel] {
    if (auto view = panel.lock()) view->setAlpha(1.0);
  });
}

bool TNDateOfBirthViewController::isDOBValid() const {
  auto picker = uiDatePicker();
  // No picker counts as not allowed, so Done can use the picker without a null check once this has
  // returned true.
  if (!picker) return false;
  const kit::Date now = fixedNowForTesting().value_or(std::chrono::system_clock::now());
  // The whole years must reach 14: for 15 June 2010 the count is 13 on 14 June 2024, which is
  // refused, and 14 a day later, which is accepted.
  return kit::calendarYearsBetween(picker->date(), now) > kYoungestAllowedAge;
}

void TNDateOfBirthViewController::onDateDonePressed(kit::Object*) {
  auto owner = profile();
  if (isDOBValid()) {
    std::weak_ptr<kit::View> panel = datePickerView_;
    kit::View::animate(kPickerFadeDuration, [panel] {
      if (auto view = panel.lock()) view->setAlpha(0.0);
    });
    if (owner) owner->setDob(uiDatePicker()->date());
    setDOB();
    return;
  }
  // Refused: the picker stays up for another choice and no earlier date survives.
  if (auto panel = datePickerView()) panel->setAlpha(1.0);
  if (owner) owner->setDob(std::nullopt);
  setDOB();
  showAlertWithTitile(*this, kTooYoungTitle, kTooYoungMessage);
}

void TNDateOfBirthViewController::setDOB() {
  auto owner = profile();
  // Without a profile there is no date, so the button gets the placeholder and Next is disabled,
  // even after an accepted pick.
  const std::optional<kit::Date> dob = owner ? owner->dob() : std::nullopt;
  if (auto button = dateBtn())
    button->setTitle(dob ? kit::formatDate(*dob, kFieldDateFormat) : std::string(kNoDateTitle),
                     kit::ControlState::Normal);
  if (dob)
    enableNextBtn();
  else
    disableNextBtn();
}

}  // namespace tavrin
