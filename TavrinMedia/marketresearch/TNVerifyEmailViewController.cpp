/*
 * Drives the screen that asks the user to confirm an e-mail address, and holds the resend logic as
 * free functions that take any view controller. Once the view has loaded, the note is built around
 * the masked profile address and measured, and the result sizes the label. A tap on resend blocks
 * touches and starts the spinner before the request goes out; either reply lifts the block and
 * then shows its alert. The spinner, or the view's touch setting when there is none, records that
 * a send is running.
 */
#include "TavrinMedia/marketresearch/TNVerifyEmailViewController.h"

#include <limits>
#include <utility>

#include "kit/foundation/Text.h"
#include "kit/system/Device.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Font.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ViewControllerUtility.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {

namespace {

constexpr const char* kNoteStart =
    "To finish your profile and unlock our high paying surveys please click the verification link we sent to "
    "email address: ";
constexpr const char* kNoteEnd =
    " \n"
    " \n"
    " Don\u2019t see the email? Be sure to double check Junk/Spam folders.\n"
    " \n"
    " Or try resending the email below.";
constexpr const char* kAlertTitle = "Resend Email";
constexpr const char* kSentMessage = "Verification mail sent successfully.";
// Handed to resend as a parameter, so another caller can word its failure differently; the title
// and the success text are fixed for all callers.
constexpr const char* kFailedMessage = "Verification mail sending failed.";
// Wider screens than a phone wrap the note at this width.
constexpr double kPadNoteWidth = 600.0;
constexpr double kNoteFontSize = 14.0;

}  // namespace

namespace verification {

std::string starred(const std::string& email) {
  // An at sign never stands inside a multi-byte sequence.
  const size_t at = email.find('@');
  // Counts UTF-16 units, not bytes: a two-byte accented letter is one unit. With at least five
  // units before the at sign, the loop below gets its four without running past it.
  if (at == std::string::npos || kit::text::utf16Length(email.substr(0, at)) < 5) return email;
  // The first four units, a pair that the fourth unit would split kept whole.
  size_t keptBytes = 0, keptUnits = 0;
  while (keptUnits < 4) {
    const auto point = kit::text::decodeUTF8At(email, keptBytes);
    keptBytes += point.length;
    keptUnits += point.value > 0xFFFF ? 2 : 1;
  }
  const size_t stars = kit::text::utf16Length(email.substr(0, at)) - keptUnits;
  return email.substr(0, keptBytes) + std::string(stars, '*') + email.substr(at);
}

// Without an indicator there is no early return, but switching touches off a second time changes
// nothing.
void startActivity(kit::ViewController& screen, const std::shared_ptr<kit::ActivityIndicator>& indicator) {
  if (indicator && indicator->isAnimating()) return;
  screen.view()->setUserInteractionEnabled(false);
  if (indicator) {
    indicator->setHidden(false);
    indicator->startAnimating();
  }
}

void stopActivity(kit::ViewController& screen, const std::shared_ptr<kit::ActivityIndicator>& indicator) {
  // Without an indicator the view's touches tell whether a send is on its way.
  if (indicator ? !indicator->isAnimating() : screen.view()->isUserInteractionEnabled()) return;
  screen.view()->setUserInteractionEnabled(true);
  if (indicator) indicator->stopAnimating();
}

void resend(const std::shared_ptr<kit::ViewController>& screen, std::function<void()> stop,
            std::string failureMessage) {
  // Strong captures: the screen lives until its reply has been handled.
  TavrinRestAPI::sharedInstance().resendVerificationEmail(
      [screen, stop] {
        stop();
        showAlertWithTitile(*screen, kAlertTitle, kSentMessage);
      },
      [screen, stop, failureMessage = std::move(failureMessage)] {
        stop();
        showAlertWithTitile(*screen, kAlertTitle, failureMessage);
      });
}

}  // namespace verification

TNVerifyEmailViewController::TNVerifyEmailViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNVerifyEmailViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNVerifyEmailViewController>("TNVerifyEmailViewController", "TNProfileBaseViewController")
      .weakOutlet("lblEmailNote", &TNVerifyEmailViewController::lblEmailNote_)
      .weakOutlet("btnResendEmail", &TNVerifyEmailViewController::btnResendEmail_)
      .weakOutlet("contentView", &TNVerifyEmailViewController::contentView_)
      .weakOutlet("bottomView", &TNVerifyEmailViewController::bottomView_)
      .weakOutlet("activityView", &TNVerifyEmailViewController::activityView_)
      .weakOutlet("widthConstant", &TNVerifyEmailViewController::widthConstant_)
      .weakOutlet("heightConstant", &TNVerifyEmailViewController::heightConstant_)
      .action("didSelectResendEmail:", &TNVerifyEmailViewController::didSelectResendEmail)
      .action("didSelectDismiss:", &TNVerifyEmailViewController::didSelectDismiss);
}

void TNVerifyEmailViewController::viewDidLoad() {
  TNProfileBaseViewController::viewDidLoad();
  setupUI();
}

// A missing label still lets the button be rounded; only the sizing is skipped.
void TNVerifyEmailViewController::setupUI() {
  const std::string note = getNote();
  auto label = lblEmailNote();
  if (label) label->setText(note);
  if (auto button = btnResendEmail()) makeRoundedCorner(*button, 5.0);
  if (!label) return;

  const double bound = kit::Device::current().userInterfaceIdiom() == kit::UserInterfaceIdiom::Phone
                           ? label->frame().size.width
                           : kPadNoteWidth;
  // The height limit is practically unbounded, so only the width forces wrapping. The label's font
  // is not set here, so it has to match kNoteFontSize for the measured size to fit.
  const kit::Rect measured = kit::boundingRectWithSize(note, kit::Font::systemFontOfSize(kNoteFontSize),
                                                       {bound, double(std::numeric_limits<float>::max())});
  const double w = measured.size.width;
  const double h = measured.size.height;
  if (auto constraint = widthConstant()) constraint->setConstant(w);
  // Adds two sevenths as spare height: a measured 140 makes the constraint 180, while the frame
  // below gets the plain 140.
  if (auto constraint = heightConstant()) constraint->setConstant(h + (h / 7 + h / 7));
  label->setFrame({10, 10, w, h});
  label->setNeedsLayout();
}

std::string TNVerifyEmailViewController::getNote() const { return kNoteStart + starredEmail() + kNoteEnd; }

// With no profile or address the note is still shown, just with nothing in the address slot.
std::string TNVerifyEmailViewController::starredEmail() const {
  auto stored = profile();
  if (!stored || !stored->email()) return "";
  return verification::starred(*stored->email());
}

// The sending state is set before the request: if a reply came first, stopActivity would find
// nothing to stop and the later start would leave the view blocked. The captured self keeps the
// screen alive until the reply.
void TNVerifyEmailViewController::didSelectResendEmail(kit::Object* /*sender*/) {
  startActivity();
  auto self = sharedAs<TNVerifyEmailViewController>();
  verification::resend(self, [self] { self->stopActivity(); }, kFailedMessage);
}

void TNVerifyEmailViewController::didSelectDismiss(kit::Object* /*sender*/) { dismiss(true, [] {}); }

void TNVerifyEmailViewController::startActivity() { verification::startActivity(*this, activityView()); }

void TNVerifyEmailViewController::stopActivity() { verification::stopActivity(*this, activityView()); }

}  // namespace tavrin
