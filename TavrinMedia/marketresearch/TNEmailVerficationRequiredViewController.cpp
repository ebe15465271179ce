/*
 * Sizes a label for a fixed note and lets the user ask for the verification e-mail again or close
 * the screen. Setup runs once the base class has done its own loading. A resend starts the
 * activity display, hands the request to the shared verification helpers and stops the display
 * from the callback, so start and stop both act on the same screen and indicator. Nothing here
 * reads the profile: the note's address is a constant.
 */
#include "TavrinMedia/marketresearch/TNEmailVerficationRequiredViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Font.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/marketresearch/TNVerifyEmailViewController.h"

namespace tavrin {

namespace {

constexpr const char* kSampleAddress = "jane****@example.com";
constexpr const char* kFailedMessage = "Email resent failed.";

}  // namespace

TNEmailVerficationRequiredViewController::TNEmailVerficationRequiredViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNEmailVerficationRequiredViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNEmailVerficationRequiredViewController>("TNEmailVerficationRequiredViewController", "TNProfileBaseViewController")
      .weakOutlet("lblNote", &TNEmailVerficationRequiredViewController::lblNote_)
      .weakOutlet("btnResendEmail", &TNEmailVerficationRequiredViewController::btnResendEmail_)
      .weakOutlet("activityView", &TNEmailVerficationRequiredViewController::activityView_)
      .action("didSelectResendEmail:", &TNEmailVerficationRequiredViewController::didSelectResendEmail)
      .action("didSelectDismiss:", &TNEmailVerficationRequiredViewController::didSelectDismiss);
}

void TNEmailVerficationRequiredViewController::viewDidLoad() {
  TNProfileBaseViewController::viewDidLoad();
  setupUI();
}

void TNEmailVerficationRequiredViewController::setupUI() {
  if (auto button = btnResendEmail()) makeRoundedCorner(*button, 5.0);
  auto label = lblNote();
  if (!label) return;
  // The size holds for the system font at 14 points only; a label in another font would need
  // another frame.
  const kit::Size size = kit::sizeWithAttributes(note(), kit::Font::systemFontOfSize(14));
  const kit::Rect frame = label->frame();
  label->setFrame({frame.origin.x, frame.origin.y, size.width, size.height});
  label->setNeedsLayout();
}

std::string TNEmailVerficationRequiredViewController::note() {
  // The line break is followed by twelve spaces, which are part of the text and so count in the
  // size that setupUI measures.
  return std::string(
             "In a hope to get more accurate answers in their research, our survey providers are asking that all "
             "existing users verify the email address they signed up with. \n") +
         std::string(12, ' ') + "The email you created your profile with is: " + kSampleAddress +
         " . To start the process simply click the button below to send out a verificaion email. Don\u2019t see the "
         "email? Be sure to double check Junk/Spam folders. Or try resending the email below by hitting the button "
         "again.";
}

void TNEmailVerficationRequiredViewController::didSelectResendEmail(kit::Object* /*sender*/) {
  startActivity();
  // The callback holds its own reference to the screen, so stopActivity has a live object even
  // when the screen is dismissed before the answer comes. The display is started before the
  // request, so a callback that ran at once would still stop it.
  auto self = sharedAs<TNEmailVerficationRequiredViewController>();
  verification::resend(self, [self] { self->stopActivity(); }, kFailedMessage);
}

void TNEmailVerficationRequiredViewController::didSelectDismiss(kit::Object* /*sender*/) { dismiss(true, [] {}); }

void TNEmailVerficationRequiredViewController::startActivity() { verification::startActivity(*this, activityView()); }

void TNEmailVerficationRequiredViewController::stopActivity() { verification::stopActivity(*this, activityView()); }

}  // namespace tavrin
