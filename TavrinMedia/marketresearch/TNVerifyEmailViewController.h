#pragma once
// The e-mail verification screen: tells the user a verification link went to
// the profile's (partly starred) address and offers to send it again.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNVerifyEmailViewController : public TNProfileBaseViewController {
 public:
  explicit TNVerifyEmailViewController(std::optional<std::string> nibName = std::string("TNVerifyEmailViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNVerifyEmailViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Rounds the base's buttons, then setupUI.
  void viewDidLoad() override;
  // Puts the note into lblEmailNote and sizes it: wrapped at 600 points
  // off the phone, at the label's own width on it; rounds the resend button.
  void setupUI();
  // The five-line note with the starred address in its slot.
  std::string getNote() const;
  // The profile's address with its local part starred past the fourth
  // UTF-16 unit ("abcd***@x.com"); a local part of four units or fewer, or
  // no at sign, is shown unchanged; no address is empty text.
  std::string starredEmail() const;

  // Actions; the sender is not read. Resend asks the service to send the
  // verification mail again and tells the outcome in an alert.
  void didSelectResendEmail(kit::Object* sender);
  void didSelectDismiss(kit::Object* sender);
  // While sending the whole view ignores touches, so no second resend starts.
  void startActivity();
  void stopActivity();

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

// What both verification screens share: the sending state and the resend
// request with its "Resend Email" alert.
namespace verification {

// The address with its local part starred (see starredEmail).
TAVRIN_EXPORT std::string starred(const std::string& email);
TAVRIN_EXPORT void startActivity(kit::ViewController& screen, const std::shared_ptr<kit::ActivityIndicator>& indicator);
TAVRIN_EXPORT void stopActivity(kit::ViewController& screen, const std::shared_ptr<kit::ActivityIndicator>& indicator);
// Sends the resend request; `stop` runs before the alert, which names
// "Verification mail sent successfully." or `failureMessage`.
TAVRIN_EXPORT void resend(const std::shared_ptr<kit::ViewController>& screen, std::function<void()> stop,
            std::string failureMessage);

}  // namespace verification

}  // namespace tavrin
