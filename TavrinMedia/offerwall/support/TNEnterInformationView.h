#pragma once
// The ticket form's name and e-mail piece. The form flags a field it finds
// invalid with notValid; the first edit (or clearing) after that restores
// the edited field's look and posts "HideErrorMessageNotification", so the
// support screen hides its banner. The flag is one for the whole piece:
// the other field keeps its error look until it is flagged and edited again.
//
// Threading: main thread only; the fields' delegate messages run inline.
#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNEnterInformationView : public kit::View,
                               public kit::TextFieldDelegate,
                               public kit::TextFieldShouldChangeCharacters,
                               public kit::TextFieldShouldClear {
 public:
  using kit::View::View;
  std::string className() const override { return "TNEnterInformationView"; }
  // The nib name.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  // The error look of one of the two fields; any other field changes no view.
  void notValid(const kit::TextField* field);
  // Posts "HideErrorMessageNotification", then the normal look of the field.
  void restoreUI(const kit::TextField* field);
  bool isUIRestored() const { return isUIRestored_; }

  bool textFieldShouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                              const std::string& replacement) override;
  bool textFieldShouldClear(kit::TextField& field) override;

  std::shared_ptr<kit::TextField> nameTextField() const { return nameTextField_.lock(); }
  std::shared_ptr<kit::TextField> emailTextField() const { return emailTextField_.lock(); }
  std::shared_ptr<kit::View> contentView() const { return contentView_.lock(); }
  std::shared_ptr<kit::ImageView> nameIcon() const { return nameIcon_.lock(); }
  std::shared_ptr<kit::ImageView> emailIcon() const { return emailIcon_.lock(); }

  static constexpr const char* kErrorTextColor = "#A53838";

 private:
  std::weak_ptr<kit::TextField> nameTextField_;
  std::weak_ptr<kit::TextField> emailTextField_;
  std::weak_ptr<kit::View> contentView_;
  std::weak_ptr<kit::ImageView> nameIcon_;
  std::weak_ptr<kit::ImageView> emailIcon_;
  bool isUIRestored_ = false;
};

}  // namespace tavrin
