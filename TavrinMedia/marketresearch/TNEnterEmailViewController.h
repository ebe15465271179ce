#pragma once
// The e-mail question (view index 18, the last question): the profile keeps
// the last valid address typed, trimmed; Next is enabled while it holds one.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNEnterEmailViewController : public TNProfileBaseViewController,
                                   public kit::TextFieldDelegate,
                                   public kit::TextFieldShouldReturn {
 public:
  explicit TNEnterEmailViewController(std::optional<std::string> nibName = std::string("TNEnterEmailViewController"),
                                      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNEnterEmailViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Fills the question and the stored address; Next follows the profile.
  void viewWillAppear(bool animated) override;
  // The field's editing-changed action: a valid trimmed address is stored.
  void textFieldDidChange(kit::Object* sender);
  // Return ends editing.
  bool textFieldShouldReturn(kit::TextField& field) override;
  // A tap beside the field closes the keyboard.
  void touchesBegan(const std::vector<kit::Touch>& touches) override;

  // --- outlets -------------------------------------------------------------------
  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  std::shared_ptr<kit::TextField> email() const { return email_.lock(); }

 private:
  std::weak_ptr<kit::Label> questionLabel_;
  std::weak_ptr<kit::TextField> email_;
};

}  // namespace tavrin
