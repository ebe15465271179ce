/*
 * Ties the name form to ProfileFormViewController by registering its two outlets and listing them
 * as required fields. The keyboard handlers write a log line and then pass the notification on.
 */
#include "TavrinMedia/marketresearch/TNNameViewController.h"

#include <utility>

#include "kit/foundation/Log.h"
#include "kit/ui/ClassRegistry.h"

namespace tavrin {

TNNameViewController::TNNameViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : ProfileFormViewController(std::move(nibName), nibBundle) {}

void TNNameViewController::registerClass(kit::ClassRegistry& registry) {
  ProfileFormViewController::registerClass(registry);
  registry.registerClass<TNNameViewController>("TNNameViewController", "ProfileFormViewController")
      .weakOutlet("firstname", &TNNameViewController::firstname_)
      .weakOutlet("lastname", &TNNameViewController::lastname_);
}

std::vector<ProfileFormViewController::FormField> TNNameViewController::formFields() const {
  return {{firstname(), "firstname", true}, {lastname(), "lastname", true}};
}

void TNNameViewController::keyboardDidShow(const kit::Notification& notification) {
  kit::log("keyboardDidShow");
  // The base class must still get the notification, since the keyboard handling is done there and
  // this override just adds the log line.
  ProfileFormViewController::keyboardDidShow(notification);
}

void TNNameViewController::keyboardWillBeHidden(const kit::Notification& notification) {
  kit::log("keyboardWillBeHidden");
  ProfileFormViewController::keyboardWillBeHidden(notification);
}

}  // namespace tavrin
