#pragma once
// Profile submission (view index 19): sends the survey profile to the
// service each time the screen is about to appear, with an indicator while
// it waits. A created profile moves the flow on to e-mail verification; a
// refused one shows why, with a button that sends again ("Retry") or goes
// back to the e-mail question ("Go Back").
//
// Threading: main thread only; the client answers on the main queue. Each
// pending request holds the screen until its answer has been handled.
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

// The failure button's two titles.
inline constexpr const char* RETRY = "Retry";
inline constexpr const char* GO_BACK = "Go Back";

class TAVRIN_EXPORT TNProcessProfileViewController : public TNProfileBaseViewController {
 public:
  explicit TNProcessProfileViewController(
      std::optional<std::string> nibName = std::string("TNProcessProfileViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNProcessProfileViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  void viewDidLoad() override;
  // Sends the profile on every appearance.
  void viewWillAppear(bool animated) override;
  // Shows the indicator, hides the failure views and sends the profile.
  void createProfile();
  // By the sender's title: "Retry" sends again, "Go Back" goes to the e-mail
  // question, any other does nothing.
  void retryPressed(kit::Object* sender);

  // --- outlets -------------------------------------------------------------------
  std::shared_ptr<kit::Button> retryBtn() const { return retryBtn_.lock(); }
  std::shared_ptr<kit::ImageView> whoopsIcon() const { return whoopsIcon_.lock(); }
  std::shared_ptr<kit::Label> failureText() const { return failureText_.lock(); }
  std::shared_ptr<kit::ActivityIndicator> activityIndicator() const { return activityIndicator_.lock(); }

 private:
  void showFailure(const char* buttonTitle, const char* text);

  std::weak_ptr<kit::Button> retryBtn_;
  std::weak_ptr<kit::ImageView> whoopsIcon_;
  std::weak_ptr<kit::Label> failureText_;
  std::weak_ptr<kit::ActivityIndicator> activityIndicator_;
};

}  // namespace tavrin
