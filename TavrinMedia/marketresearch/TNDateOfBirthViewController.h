#pragma once
// The date-of-birth question: a date button opens a picker; a date that makes
// the user at least 14 full years old is stored as the profile's dob.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"

namespace tavrin {

class TNDateOfBirthViewController : public TNProfileBaseViewController {
 public:
  explicit TNDateOfBirthViewController(std::optional<std::string> nibName = std::string("TNDateOfBirthViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNDateOfBirthViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  std::shared_ptr<kit::View> datePickerView() const { return datePickerView_.lock(); }
  std::shared_ptr<kit::DatePicker> uiDatePicker() const { return uiDatePicker_.lock(); }
  std::shared_ptr<kit::Button> dateBtn() const { return dateBtn_.lock(); }

 private:
  std::weak_ptr<kit::Label> questionLabel_;
  std::weak_ptr<kit::View> datePickerView_;
  std::weak_ptr<kit::DatePicker> uiDatePicker_;
  std::weak_ptr<kit::Button> dateBtn_;
};

}  // namespace tavrin
