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

namespace tavrin {

class TNEmailVerficationRequiredViewController : public TNProfileBaseViewController {
 public:
  explicit TNEmailVerficationRequiredViewController(std::optional<std::string> nibName = std::string("TNEmailVerficationRequiredViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNEmailVerficationRequiredViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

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
