#pragma once
// The date-of-birth question: the date button fades in a picker panel; Done
// accepts the picked date only when the user is at least 14 full years old,
// stores it as the profile's dob, shows it as "MM/dd/yy" and enables Next. A
// younger (or future) date keeps the picker open, clears the stored date and
// shows an alert.
//
// Threading: main thread only; the fades run on the main run loop's clock.
//
//   screen->setProfile(profile);
//   screen->onDatePressed(nullptr);      // the panel fades in
//   screen->onDateDonePressed(nullptr);  // accepted or refused
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Dates.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNDateOfBirthViewController : public TNProfileBaseViewController {
 public:
  static constexpr double kPickerFadeDuration = 0.2;
  // Whole years from the picked date to now must be more than this.
  static constexpr int kYoungestAllowedAge = 13;
  static constexpr const char* kNoDateTitle = "MM/DD/YY";
  // kit's date formatting keeps no state, so the field's formatter is its pattern.
  static constexpr const char* kFieldDateFormat = "MM/dd/yy";
  static constexpr const char* kTooYoungTitle = "Error";
  static constexpr const char* kTooYoungMessage = "You should be atleast 14 years of age.";

  explicit TNDateOfBirthViewController(std::optional<std::string> nibName = std::string("TNDateOfBirthViewController"),
                                       const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNDateOfBirthViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // The question, and the stored date with Next enabled (Next disabled
  // without one).
  void viewWillAppear(bool animated) override;

  // The date button: the picker panel fades in.
  void onDatePressed(kit::Object* sender);
  // The picker's Done: stores an allowed date, refuses any other.
  void onDateDonePressed(kit::Object* sender);
  // More than 13 whole calendar years from the picker's date to now.
  bool isDOBValid() const;
  // The date button shows the stored date (Next enabled) or "MM/DD/YY"
  // (Next disabled).
  void setDOB();

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  std::shared_ptr<kit::View> datePickerView() const { return datePickerView_.lock(); }
  std::shared_ptr<kit::DatePicker> uiDatePicker() const { return uiDatePicker_.lock(); }
  std::shared_ptr<kit::Button> dateBtn() const { return dateBtn_.lock(); }

 private:
  friend class TNDateOfBirthViewControllerTestPeer;
  // The present moment the age is counted to; a test fixes it (none: the
  // system clock).
  TAVRIN_NO_EXPORT static std::optional<kit::Date>& fixedNowForTesting();

  std::weak_ptr<kit::Label> questionLabel_;
  std::weak_ptr<kit::View> datePickerView_;
  std::weak_ptr<kit::DatePicker> uiDatePicker_;
  std::weak_ptr<kit::Button> dateBtn_;
};

}  // namespace tavrin
