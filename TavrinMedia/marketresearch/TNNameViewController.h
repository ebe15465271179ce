#pragma once
// The name question: first and last name copied, trimmed, into the profile
// at every edit; Next needs both. Keyboard, Return and drags as
// ProfileFormViewController says; the keyboard's moves are logged
// ("keyboardDidShow", "keyboardWillBeHidden").
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/ProfileFormViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNNameViewController : public ProfileFormViewController {
 public:
  explicit TNNameViewController(std::optional<std::string> nibName = std::string("TNNameViewController"),
                                const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNNameViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  void keyboardDidShow(const kit::Notification& notification) override;
  void keyboardWillBeHidden(const kit::Notification& notification) override;

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::TextField> firstname() const { return firstname_.lock(); }
  std::shared_ptr<kit::TextField> lastname() const { return lastname_.lock(); }

 protected:
  std::vector<FormField> formFields() const override;

 private:
  std::weak_ptr<kit::TextField> firstname_;
  std::weak_ptr<kit::TextField> lastname_;
};

}  // namespace tavrin
