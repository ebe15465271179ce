#pragma once
// What the mailing-address and name questions share: a scroll view of text
// fields whose every edit is copied, trimmed of blanks and line breaks, into
// the profile's text of the same name; Next enabled only while every
// required field holds text; the keyboard closed on Return or by a drag of
// the form downwards; and a bottom inset of the keyboard's height on the
// scroll view while the keyboard is up.
//
// A subclass names its fields in order (formFields) and its nib connects
// each field's editing-changed event to textFieldDidChange:, makes the
// screen the delegate of the fields and of the scroll view.
//
// Threading: main thread only; the keyboard notifications are observed
// from viewDidLoad until the screen is released.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT ProfileFormViewController : public TNProfileBaseViewController,
                                  public kit::TextFieldDelegate,
                                  public kit::TextFieldShouldReturn,
                                  public kit::ScrollViewDelegate,
                                  public kit::ScrollViewDidScroll {
 public:
  // A drag of the content downwards by more than this between two scroll
  // callbacks closes the keyboard.
  static constexpr double kDismissKeyboardDragDistance = 10.0;

  // One text field of the form and the profile text it fills.
  struct FormField {
    std::shared_ptr<kit::TextField> field;
    std::string key;  // the profile's property of the same name
    bool required;
  };

  using TNProfileBaseViewController::TNProfileBaseViewController;
  std::string className() const override { return "ProfileFormViewController"; }
  // The form's outlets and action, for the two screens to name as their
  // base; no nib makes the class itself.
  static void registerClass(kit::ClassRegistry& registry);

  void viewDidLoad() override;
  // The question, the stored texts in the fields, Next from the stored texts.
  void viewWillAppear(bool animated) override;

  // Any field's edit: every field stored trimmed (the fields keep what was
  // typed), then Next from the stored texts.
  void textFieldDidChange(kit::Object* sender);
  // Ends editing in the screen and lets the field return.
  bool textFieldShouldReturn(kit::TextField& field) override;
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  // Insets of the keyboard's height (its begin frame) at the bottom.
  virtual void keyboardDidShow(const kit::Notification& notification);
  // Both insets back to zero.
  virtual void keyboardWillBeHidden(const kit::Notification& notification);

  std::shared_ptr<kit::ScrollView> scrollView() const { return scrollView_.lock(); }
  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  double lastContentOffsetY() const { return lastContentOffsetY_; }

 protected:
  // The fields in the order they are filled and stored.
  virtual std::vector<FormField> formFields() const = 0;

 private:
  // Next from the profile: every required text at least one character long.
  void applyNextRule();

  std::weak_ptr<kit::ScrollView> scrollView_;
  std::weak_ptr<kit::Label> questionLabel_;
  double lastContentOffsetY_ = 0;
};

}  // namespace tavrin
