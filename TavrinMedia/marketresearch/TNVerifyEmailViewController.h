#pragma once
// The e-mail verification screen: tells the user a verification link went to
// the profile's (partly starred) address and offers to send it again.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"

namespace tavrin {

class TNVerifyEmailViewController : public TNProfileBaseViewController {
 public:
  explicit TNVerifyEmailViewController(std::optional<std::string> nibName = std::string("TNVerifyEmailViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNVerifyEmailViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::Label> lblEmailNote() const { return lblEmailNote_.lock(); }
  std::shared_ptr<kit::Button> btnResendEmail() const { return btnResendEmail_.lock(); }
  std::shared_ptr<kit::View> contentView() const { return contentView_.lock(); }
  std::shared_ptr<kit::View> bottomView() const { return bottomView_.lock(); }
  std::shared_ptr<kit::ActivityIndicator> activityView() const { return activityView_.lock(); }
  std::shared_ptr<kit::LayoutConstraint> widthConstant() const { return widthConstant_.lock(); }
  std::shared_ptr<kit::LayoutConstraint> heightConstant() const { return heightConstant_.lock(); }

 private:
  std::weak_ptr<kit::Label> lblEmailNote_;
  std::weak_ptr<kit::Button> btnResendEmail_;
  std::weak_ptr<kit::View> contentView_;
  std::weak_ptr<kit::View> bottomView_;
  std::weak_ptr<kit::ActivityIndicator> activityView_;
  std::weak_ptr<kit::LayoutConstraint> widthConstant_;
  std::weak_ptr<kit::LayoutConstraint> heightConstant_;
};

}  // namespace tavrin
