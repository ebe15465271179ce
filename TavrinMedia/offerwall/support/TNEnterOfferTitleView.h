#pragma once
// An offer-title entry piece, kept beside the ticket form's pieces; nothing
// in the framework shows it today. It behaves as the name field of
// TNEnterInformationView, with its own icons and no colour change.
//
// Threading: main thread only; the field's delegate messages run inline.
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

class TAVRIN_EXPORT TNEnterOfferTitleView : public kit::View,
                              public kit::TextFieldDelegate,
                              public kit::TextFieldShouldChangeCharacters,
                              public kit::TextFieldShouldClear {
 public:
  using kit::View::View;
  std::string className() const override { return "TNEnterOfferTitleView"; }
  // The nib name.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  void notValid(const kit::TextField* field);
  // Posts "HideErrorMessageNotification", then the normal icon.
  void restoreUI(const kit::TextField* field);
  bool isUIRestored() const { return isUIRestored_; }

  bool textFieldShouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                              const std::string& replacement) override;
  bool textFieldShouldClear(kit::TextField& field) override;

  std::shared_ptr<kit::TextField> offerNameField() const { return offerNameField_.lock(); }
  std::shared_ptr<kit::ImageView> nameIcon() const { return nameIcon_.lock(); }

 private:
  std::weak_ptr<kit::TextField> offerNameField_;
  std::weak_ptr<kit::ImageView> nameIcon_;
  bool isUIRestored_ = false;
};

}  // namespace tavrin
