/*
 * Runs a profile question screen made of text fields, keeping the fields, the profile and the Next
 * button in step. When the screen appears, the profile fills the fields; after an edit, the fields
 * are written back to the profile. Either way applyNextRule comes last, because it judges the
 * stored values and not the fields. Separately, keyboard notifications adjust the scroll view's
 * insets, and a quick scroll back towards the top ends editing.
 */
#include "TavrinMedia/marketresearch/ProfileFormViewController.h"

#include <variant>

#include "kit/foundation/Text.h"
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {

namespace {

// The height of a frame of the keyboard's user information ([x, y, width,
// height]); none when the entry is missing or malformed.
std::optional<double> keyboardHeight(const nlohmann::json& userInfo, const char* key) {
  if (!userInfo.is_object()) return std::nullopt;
  auto it = userInfo.find(key);
  // Size and kind are checked before the read, so a malformed frame gives no height instead of
  // throwing. [0, 568, 320, 216] gives 216.
  if (it == userInfo.end() || !it->is_array() || it->size() != 4 || !(*it)[3].is_number()) return std::nullopt;
  return (*it)[3].get<double>();
}

// A value that the profile holds as anything other than a string counts as absent.
std::optional<std::string> storedText(const TNSurveyProfile& profile, const std::string& key) {
  auto value = profile.valueForKey(key);
  if (auto text = std::get_if<std::string>(&value)) return *text;
  return std::nullopt;
}

}  // namespace

void ProfileFormViewController::registerClass(kit::ClassRegistry& registry) {
  // The outlet and action names are plain strings matched at run time, so they must be changed
  // together with whatever refers to them.
  registry.registerClass<ProfileFormViewController>("ProfileFormViewController", "TNProfileBaseViewController", nullptr)
      .weakOutlet("scrollView", &ProfileFormViewController::scrollView_)
      .weakOutlet("questionLabel", &ProfileFormViewController::questionLabel_)
      .action("textFieldDidChange:", &ProfileFormViewController::textFieldDidChange);
}

void ProfileFormViewController::viewDidLoad() {
  TNProfileBaseViewController::viewDidLoad();
  // The centre holds the screen weakly and forgets it once it is released.
  auto self = sharedAs<ProfileFormViewController>();
  // The handlers capture only this weak pointer; a strong one would let the notification centre
  // keep the screen alive.
  std::weak_ptr<ProfileFormViewController> weak = self;
  const std::weak_ptr<const void> owner = std::shared_ptr<const void>(self);
  auto& center = kit::NotificationCenter::defaultCenter();
  center.addObserver(owner, kit::KeyboardDidShowNotification, nullptr, [weak](const kit::Notification& n) {
    if (auto screen = weak.lock()) screen->keyboardDidShow(n);
  });
  center.addObserver(owner, kit::KeyboardWillHideNotification, nullptr, [weak](const kit::Notification& n) {
    if (auto screen = weak.lock()) screen->keyboardWillBeHidden(n);
  });
}

void ProfileFormViewController::viewWillAppear(bool animated) {
  TNProfileBaseViewController::viewWillAppear(animated);
  if (auto label = questionLabel()) label->setText(questionText().value_or(""));
  auto owner = profile();
  for (const auto& entry : formFields()) {
    if (!entry.field) continue;
    // Each appearance overwrites the fields with the stored values, or empties them when there is
    // no profile.
    entry.field->setText(owner ? storedText(*owner, entry.key).value_or("") : std::string());
  }
  applyNextRule();
}

void ProfileFormViewController::textFieldDidChange(kit::Object*) {
  if (auto owner = profile()) {
    for (const auto& entry : formFields()) {
      if (!entry.field) continue;
      // Every field is written, whichever one changed. The profile gets the trimmed text while the
      // field keeps what was typed: " Ann " is stored as "Ann", and a field of blanks as "", which
      // fails a required entry.
      owner->setValue(kit::text::trimWhitespaceAndNewlines(entry.field->text()), entry.key);
    }
  }
  applyNextRule();
}

void ProfileFormViewController::applyNextRule() {
  auto owner = profile();
  // Without a profile this starts false, so the loop stops before owner is dereferenced and Next
  // is disabled. With a profile, the first empty required entry decides; a form with no required
  // entries enables Next.
  bool filled = owner != nullptr;
  for (const auto& entry : formFields()) {
    if (!filled) break;
    if (entry.required) filled = !storedText(*owner, entry.key).value_or("").empty();
  }
  if (filled)
    enableNextBtn();
  else
    disableNextBtn();
}

bool ProfileFormViewController::textFieldShouldReturn(kit::TextField&) {
  view()->endEditing(true);
  return true;
}

void ProfileFormViewController::scrollViewDidScroll(kit::ScrollView& scrollView) {
  const double offsetY = scrollView.contentOffset().y;
  // Compares two successive callbacks, not the whole drag: going from 120 to 80 is a drop of 40,
  // and editing ends only if that exceeds kDismissKeyboardDragDistance.
  if (lastContentOffsetY_ > offsetY + kDismissKeyboardDragDistance) view()->endEditing(true);
  // Updated on each callback, after the comparison, which needs the previous offset.
  lastContentOffsetY_ = offsetY;
}

void ProfileFormViewController::keyboardDidShow(const kit::Notification& notification) {
  auto scroll = scrollView();
  auto height = keyboardHeight(notification.userInfo, kit::KeyboardFrameBeginUserInfoKey);
  if (!scroll || !height) return;
  // Only the bottom is inset, by the keyboard's height, so the last fields can be scrolled clear
  // of it.
  const kit::EdgeInsets insets{0, 0, *height, 0};
  scroll->setContentInset(insets);
  scroll->setScrollIndicatorInsets(insets);
}

void ProfileFormViewController::keyboardWillBeHidden(const kit::Notification&) {
  auto scroll = scrollView();
  if (!scroll) return;
  // Resets all four sides to zero, so an inset set elsewhere on this scroll view would be lost
  // too.
  scroll->setContentInset({});
  scroll->setScrollIndicatorInsets({});
}

}  // namespace tavrin
