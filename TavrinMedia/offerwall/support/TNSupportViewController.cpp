/*
 * Runs the support area by building each child on first use, embedding it below the control and
 * from then on switching which view is hidden. A segment change leads to the page or the history,
 * while the ticket form is opened by selectEmailViewControllerForTransaction. The form reports bad
 * input through invalidInputMessage, which fills the banner that a segment change or the
 * notification hides. The profile must be set before the form is first made, since setProfile only
 * stores it and the form is handed it once, at creation.
 */
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"

#include "kit/foundation/Bundle.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/LayoutConstraint.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "TavrinMedia/offerwall/support/HideErrorMessageNotification.h"
#include "TavrinMedia/offerwall/support/TNFAQViewController.h"
#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"

namespace tavrin {

TNSupportViewController::~TNSupportViewController() {
  // The centre forgets an observer whose owner is gone; this only makes it prompt.
  kit::NotificationCenter::defaultCenter().removeObserver(weak_from_this());
}

void TNSupportViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNSupportViewController>("TNSupportViewController", "ViewController")
      .weakOutlet("errorLabel", &TNSupportViewController::errorLabel_)
      .weakOutlet("segmentedControl", &TNSupportViewController::segmentedControl_)
      .action("onViewTypeChange:", &TNSupportViewController::onViewTypeChange);
}

// --- screen ----------------------------------------------------------------------

void TNSupportViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  faqViewController();
  if (auto banner = errorLabel()) banner->setHidden(true);
  // The handler holds a bare this and relies on the weak owner to end its calls once the
  // controller is gone. weak_from_this() is empty unless a shared_ptr already owns the object, so
  // the controller must be held by one before its view loads.
  kit::NotificationCenter::defaultCenter().addObserver(
      weak_from_this(), kHideErrorMessageNotification, nullptr,
      [this](const kit::Notification& notification) { hideErrorMessage(notification); });
}

void TNSupportViewController::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // Repeated on each appearance, so a profile set after the view loaded still colours the control
  // the next time the screen appears.
  setCustomizationColor();
}

void TNSupportViewController::viewDidLayoutSubviews() {
  kit::ViewController::viewDidLayoutSubviews();
  if (auto banner = errorLabel()) {
    // The mask is a path cut from the present bounds and does not follow the banner, so each
    // layout pass builds it anew; otherwise a resized banner would be clipped to its old shape.
    banner->layer().mask = kit::RoundedMaskPath{banner->bounds(), kit::RectCorner::BottomLeft | kit::RectCorner::BottomRight,
                                                {kBannerCornerRadius, kBannerCornerRadius}};
  }
}

void TNSupportViewController::setCustomizationColor() {
  if (!profile_ || !profile_->colorCustomization()) return;
  auto control = segmentedControl();
  if (!control) return;
  const auto& colors = *profile_->colorCustomization();
  control->setTintColor(colors.supportTabTextOrBorderColorStatic());
  control->setBackgroundColor(colors.supportTabBGStatic());
  const kit::TextAttributes bold{std::nullopt, kit::Font::boldSystemFontOfSize(kSegmentFontSize)};
  control->setTitleTextAttributes(bold, kit::ControlState::Normal);
  control->setTitleTextAttributes(bold, kit::ControlState::Selected);
  control->layoutSubviews();
}

void TNSupportViewController::hideErrorMessage(const kit::Notification&) {
  if (auto banner = errorLabel()) banner->setHidden(true);
}

// --- which child shows ---------------------------------------------------------------

void TNSupportViewController::onViewTypeChange(kit::Object*) {
  view()->setBackgroundColor(kit::Color::whiteColor());
  if (auto banner = errorLabel()) banner->setHidden(true);
  auto control = segmentedControl();
  // Without a control the page, segment 0, is chosen. An index other than 0 or 1, such as -1,
  // leaves the children as they were, though the background and the banner have already been reset
  // above.
  const int segment = control ? control->selectedSegmentIndex() : 0;
  if (segment == 0) {
    faqViewController()->view()->setHidden(false);
    historyViewController()->view()->setHidden(true);
    emailViewController()->view()->setHidden(true);
    view()->endEditing(true);
  } else if (segment == 1) {
    selectHistory();
  }
}

void TNSupportViewController::selectHistory() {
  faqViewController()->view()->setHidden(true);
  historyViewController()->view()->setHidden(false);
  emailViewController()->view()->setHidden(true);
  view()->endEditing(true);
  view()->setBackgroundColor(kit::Color::whiteColor());
}

void TNSupportViewController::selectEmailViewControllerForTransaction(std::shared_ptr<TNTransaction> transaction) {
  faqViewController()->view()->setHidden(true);
  historyViewController()->view()->setHidden(true);
  auto form = emailViewController();
  // Set before the view is unhidden, so the form already has its new transaction when it appears.
  form->setTransaction(std::move(transaction));
  form->view()->setHidden(false);
  view()->setBackgroundColor(colorFromHex(std::string(kFormBackgroundHex)));
}

void TNSupportViewController::invalidInputMessage(const std::string& message) {
  if (auto banner = errorLabel()) {
    banner->setText(message);
    banner->setHidden(false);
  }
}

// --- the children ----------------------------------------------------------------------

std::shared_ptr<TNFAQViewController> TNSupportViewController::faqViewController() {
  // The member is set before embedding, so a call to this getter from within embedChild returns
  // the same child instead of making a second one.
  if (!faqVC_) {
    faqVC_ = std::make_shared<TNFAQViewController>("TNFAQViewController", &kit::Bundle::bundleForClass());
    embedChild(faqVC_, "faqVC");
  }
  return faqVC_;
}

std::shared_ptr<TNHistoryViewController> TNSupportViewController::historyViewController() {
  if (!historyVC_) {
    historyVC_ = std::make_shared<TNHistoryViewController>("TNHistoryViewController", &kit::Bundle::bundleForClass());
    embedChild(historyVC_, "historyVC");
  }
  return historyVC_;
}

std::shared_ptr<TNEmailViewController> TNSupportViewController::emailViewController() {
  if (!emailVC_) {
    emailVC_ = std::make_shared<TNEmailViewController>("TNEmailViewController", &kit::Bundle::bundleForClass());
    // The profile first: the form reads it when its view loads.
    if (profile_) emailVC_->setProfile(profile_);
    emailVC_->view()->setTranslatesAutoresizingMaskIntoConstraints(false);
    emailVC_->setDelegate(std::static_pointer_cast<TNEmailViewControllerDelegate>(sharedAs<TNSupportViewController>()));
    embedChild(emailVC_, "emailVC");
  }
  return emailVC_;
}

// The name is both the key in the view map and the bracketed name in the format strings, so one
// argument keeps them matched: "faqVC" gives V:|-50-[faqVC]-0-| and H:|-0-[faqVC]-0-|. The view
// has to be a subview before the constraints are activated, because they relate it to the
// container.
void TNSupportViewController::embedChild(const std::shared_ptr<kit::ViewController>& child, const std::string& name) {
  auto own = view();
  auto childView = child->view();
  childView->setTranslatesAutoresizingMaskIntoConstraints(false);
  own->addSubview(childView);
  // The banner hangs below the control over whichever child shows.
  if (auto banner = errorLabel()) own->bringSubviewToFront(banner);
  addChildViewController(child);
  child->didMoveToParentViewController(this);
  const kit::LayoutConstraint::ViewMap views{{name, childView}};
  // The 50 is kChildTop's value written out as text, so a change to the constant has to be made
  // here too.
  kit::LayoutConstraint::activateConstraints(kit::LayoutConstraint::constraintsWithVisualFormat(
      "V:|-50-[" + name + "]-0-|", views));
  kit::LayoutConstraint::activateConstraints(kit::LayoutConstraint::constraintsWithVisualFormat(
      "H:|-0-[" + name + "]-0-|", views));
}

}  // namespace tavrin
