#pragma once
// A second verify-your-e-mail screen for existing users; nothing in the
// framework shows it.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNEmailVerficationRequiredViewController : public TNProfileBaseViewController {
 public:
  explicit TNEmailVerficationRequiredViewController(std::optional<std::string> nibName = std::string("TNEmailVerficationRequiredViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNEmailVerficationRequiredViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Rounds the base's buttons, then setupUI.
  void viewDidLoad() override;
  // Rounds the resend button and gives lblNote the one-line size of the
  // note at its origin; the note itself is not put into the label.
  void setupUI();
  // The fixed note, with a sample address.
  static std::string note();

  // As on the verification screen, with the failure "Email resent failed.".
  void didSelectResendEmail(kit::Object* sender);
  void didSelectDismiss(kit::Object* sender);
  void startActivity();
  void stopActivity();

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::Label> lblNote() const { return lblNote_.lock(); }
  std::shared_ptr<kit::Button> btnResendEmail() const { return btnResendEmail_.lock(); }
  std::shared_ptr<kit::ActivityIndicator> activityView() const { return activityView_.lock(); }

 private:
  std::weak_ptr<kit::Label> lblNote_;
  std::weak_ptr<kit::Button> btnResendEmail_;
  std::weak_ptr<kit::ActivityIndicator> activityView_;
};

}  // namespace tavrin
