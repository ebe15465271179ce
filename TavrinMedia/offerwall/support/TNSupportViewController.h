#pragma once
// The offer wall's support area: a two-segment control (0 the question-and-
// answer page, 1 the history) over three children that fill the area below
// it, one visible at a time: the page, the history and the ticket form. The
// children are made on first use and kept while the container lives; the
// page is made when the view loads, the history and the form by the first
// change of segment. The form's validation messages show in a banner below
// the control, which a change of segment or "HideErrorMessageNotification"
// hides again.
//
// Threading: main thread only.
//
//   auto support = std::make_shared<TNSupportViewController>("TNSupportViewController", &kit::Bundle::bundleForClass());
//   support->setProfile(profile);
//   wall->addChildViewController(support);
#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Label.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/offerwall/support/TNEmailViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNProfile;
class TNTransaction;
class TNFAQViewController;
class TNHistoryViewController;

class TAVRIN_EXPORT TNSupportViewController : public kit::ViewController, public TNEmailViewControllerDelegate {
 public:
  // Where the children start below the top of the container's view.
  static constexpr double kChildTop = 50.0;
  static constexpr double kBannerCornerRadius = 4.0;
  static constexpr double kSegmentFontSize = 15.0;
  // The container's background while the ticket form shows.
  static constexpr const char* kFormBackgroundHex = "#F2F2F2";

  using kit::ViewController::ViewController;
  ~TNSupportViewController() override;
  std::string className() const override { return "TNSupportViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  const std::shared_ptr<TNProfile>& profile() const { return profile_; }
  void setProfile(std::shared_ptr<TNProfile> profile) { profile_ = std::move(profile); }
  // Set and cleared by the wall while the screen is in a popover.
  bool loadedInPopover() const { return loadedInPopover_; }
  void setLoadedInPopover(bool loaded) { loadedInPopover_ = loaded; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // The publisher's colours on the segmented control, when the profile carries a customization.
  void setCustomizationColor();
  void hideErrorMessage(const kit::Notification& notification);
  // The segmented control's action: white background, banner hidden, then the chosen child.
  void onViewTypeChange(kit::Object* sender);

  // Shows the history; the ticket form's Cancel and a sent ticket come back here.
  // Leaves the banner and the segmented control as they are.
  void selectHistory();
  // Shows the ticket form for the transaction; the control keeps its segment.
  void selectEmailViewControllerForTransaction(std::shared_ptr<TNTransaction> transaction);
  // Shows the message in the banner.
  void invalidInputMessage(const std::string& message) override;

  // Each child, made on the first call.
  std::shared_ptr<TNFAQViewController> faqViewController();
  std::shared_ptr<TNHistoryViewController> historyViewController();
  std::shared_ptr<TNEmailViewController> emailViewController();

  std::shared_ptr<kit::Label> errorLabel() const { return errorLabel_.lock(); }
  std::shared_ptr<kit::SegmentedControl> segmentedControl() const { return segmentedControl_.lock(); }

 private:
  // Puts a new child's view below the control, filling the rest of the container.
  void embedChild(const std::shared_ptr<kit::ViewController>& child, const std::string& name);

  std::shared_ptr<TNProfile> profile_;
  bool loadedInPopover_ = false;
  std::weak_ptr<kit::Label> errorLabel_;
  std::weak_ptr<kit::SegmentedControl> segmentedControl_;
  std::shared_ptr<TNFAQViewController> faqVC_;
  std::shared_ptr<TNHistoryViewController> historyVC_;
  std::shared_ptr<TNEmailViewController> emailVC_;
};

}  // namespace tavrin
