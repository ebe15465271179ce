/*
 * Sends the finished survey profile and shows how that went. Each appearance starts createProfile,
 * which puts the screen into its busy state and passes the REST client four callbacks. Success
 * moves the flow forward, while the failures go through showFailure, whose button title later
 * tells retryPressed whether to send again or go back.
 */
#include "TavrinMedia/marketresearch/TNProcessProfileViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {

namespace {

constexpr const char* kConflictText = "Whoops! Looks like we already have a profile with this email address.";
constexpr const char* kInvalidText = "The email entered is invalid. Please update and try again.";
constexpr const char* kFailureText =
    "Whoops! Looks like something went wrong. Please make sure your devices is connected to the internet, and "
    "try again.";

}  // namespace

TNProcessProfileViewController::TNProcessProfileViewController(std::optional<std::string> nibName,
                                                               const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNProcessProfileViewController::registerClass(kit::ClassRegistry& registry) {
  registry
      .registerClass<TNProcessProfileViewController>("TNProcessProfileViewController",
                                                     "TNProfileBaseViewController")
      .weakOutlet("retryBtn", &TNProcessProfileViewController::retryBtn_)
      .weakOutlet("whoopsIcon", &TNProcessProfileViewController::whoopsIcon_)
      .weakOutlet("failureText", &TNProcessProfileViewController::failureText_)
      .weakOutlet("activityIndicator", &TNProcessProfileViewController::activityIndicator_)
      .action("retryPressed:", &TNProcessProfileViewController::retryPressed);
}

void TNProcessProfileViewController::viewDidLoad() {
  TNProfileBaseViewController::viewDidLoad();
  if (auto button = retryBtn()) makeRoundedCorner(*button, 4.0);
}

// The request starts at each appearance and not once at load, so a screen that appears again sends
// the profile again.
void TNProcessProfileViewController::viewWillAppear(bool animated) {
  TNProfileBaseViewController::viewWillAppear(animated);
  createProfile();
}

// Also the way back from a failure: it hides the button, icon and text that showFailure revealed,
// so a retry starts from the same state as the first attempt.
void TNProcessProfileViewController::createProfile() {
  if (auto indicator = activityIndicator()) {
    indicator->setHidden(false);
    indicator->startAnimating();
  }
  if (auto button = retryBtn()) button->setHidden(true);
  if (auto icon = whoopsIcon()) icon->setHidden(true);
  if (auto label = failureText()) label->setHidden(true);

  // A screen shown outside a flow has no profile: it sends an empty one.
  auto stored = profile();
  const auto body = stored ? stored->asParams(answersData(), questionsData())
                           : TNSurveyProfile().asParams(answersData(), questionsData());
  // Strong captures: a reply that comes after the user left is still handled.
  auto self = sharedAs<TNProcessProfileViewController>();
  // The first callback takes the same path as a press on Next. A conflict or an invalid address
  // offers the way back, where the address can be changed, and the last callback offers to send
  // the same profile again.
  TavrinRestAPI::sharedInstance().createUserProfile(
      body, [self] { self->onNextBtnPressed(self->nextBtn().get()); },
      [self] { self->showFailure(GO_BACK, kConflictText); },
      [self] { self->showFailure(GO_BACK, kInvalidText); },
      [self] { self->showFailure(RETRY, kFailureText); });
}

// The title is more than a label, as retryPressed reads it to choose its action. Title and text
// are set before their controls are revealed, so wording from an earlier failure does not show.
void TNProcessProfileViewController::showFailure(const char* buttonTitle, const char* text) {
  auto button = retryBtn();
  if (button) button->setTitle(std::string(buttonTitle), kit::ControlState::Normal);
  if (auto label = failureText()) {
    label->setText(text);
    label->setHidden(false);
  }
  if (auto indicator = activityIndicator()) {
    indicator->stopAnimating();
    indicator->setHidden(true);
  }
  if (button) button->setHidden(false);
  if (auto icon = whoopsIcon()) icon->setHidden(false);
}

void TNProcessProfileViewController::retryPressed(kit::Object* sender) {
  auto button = dynamic_cast<kit::Button*>(sender);
  // A sender that is no button, or a button without a title, gives an empty optional. That equals
  // neither title, so the press does nothing.
  const auto title = button ? button->titleForState(kit::ControlState::Normal) : std::nullopt;
  if (title == RETRY)
    createProfile();
  else if (title == GO_BACK)
    onPrevBtnPressed(prevBtn().get());
}

}  // namespace tavrin
