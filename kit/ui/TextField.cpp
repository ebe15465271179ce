/*
 * Drives the editing of a one-line field: focus changes switch editing_ on and off, and typing,
 * deleting and return are refused while it is off. Inserting and deleting both end in
 * replaceCharacters, which checks the range, asks the delegate, splices the text and then sends
 * the control event. Delegate messages and actions run inline and may change the text or release
 * the field, so new state is stored before actions go out and the operations hold a reference to
 * the field.
 */
#include "kit/ui/TextField.h"

#include "kit/foundation/Text.h"
#include "kit/ui/Window.h"

namespace kit {

void TextField::setText(std::string text) {
  KIT_ASSERT_MAIN_THREAD();
  text_ = std::move(text);
  setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
  KIT_ASSERT_MAIN_THREAD();
  placeholder_ = std::move(placeholder);
  setNeedsDisplay();
}

bool TextField::isClearButtonVisible() const {
  if (text_.empty()) return false;
  switch (clearButtonMode_) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

bool TextField::replaceCharacters(TextRange range, const std::string& replacement) {
  KIT_ASSERT_MAIN_THREAD();
  if (!editing_) return false;
  // Only probes the range; the result is discarded. For one ASCII letter followed by an emoji (1 +
  // 2 units), {1, 2} passes while {2, 1} starts inside the pair and is refused.
  if (!replacingTextRange(text_, range, replacement)) return false;
  auto self = sharedAs<TextField>();  // the delegate may drop the last other reference
  if (auto d = delegateAs<TextFieldShouldChangeCharacters>();
      d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement))
    return false;
  // The delegate may have changed the text itself; apply to what is there now.
  auto changed = replacingTextRange(text_, range, replacement);
  if (!changed) return false;
  // An empty range with an empty replacement, as deleteBackward makes on an empty field, still
  // returns true but sends no event.
  bool edits = range.length > 0 || !replacement.empty();
  text_ = std::move(*changed);
  setNeedsDisplay();
  if (edits) sendActionsForControlEvents(ControlEvent::EditingChanged);
  return true;
}

bool TextField::insertText(const std::string& text) {
  return replaceCharacters({text::utf16Length(text_), 0}, text);
}

bool TextField::deleteBackward() { return replaceCharacters(lastCharacterRange(text_), ""); }

bool TextField::pressReturn() {
  KIT_ASSERT_MAIN_THREAD();
  if (!editing_) return false;
  auto self = sharedAs<TextField>();
  bool answer = true;
  if (auto d = delegateAs<TextFieldShouldReturn>()) answer = d->textFieldShouldReturn(*this);
  if (!answer) return false;
  // Tested before sending, so an action that unregisters itself still leads to the resign.
  if (hasActionsForControlEvent(ControlEvent::EditingDidEndOnExit)) {
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    resignFirstResponder();
  }
  return true;
}

bool TextField::pressClearButton() {
  KIT_ASSERT_MAIN_THREAD();
  // Visibility is judged before any focusing: WhileEditing stops here on an unfocused field, while
  // UnlessEditing passes and is not checked again once the field is editing.
  if (!isClearButtonVisible()) return false;
  auto self = sharedAs<TextField>();
  // A tap on the clear button of a field that is not editing focuses it first.
  if (!editing_ && !becomeFirstResponder()) return false;
  if (auto d = delegateAs<TextFieldShouldClear>(); d && !d->textFieldShouldClear(*this)) return false;
  text_.clear();
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  return true;
}

void TextField::willMoveToWindow(Window* newWindow) {
  if (editing_ && newWindow != window().get()) endEditing(true);
}

bool TextField::shouldBecomeFirstResponder() {
  auto d = delegateAs<TextFieldShouldBeginEditing>();
  return !d || d->textFieldShouldBeginEditing(*this);
}

bool TextField::shouldResignFirstResponder() {
  auto d = delegateAs<TextFieldShouldEndEditing>();
  return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didBecomeFirstResponder() {
  // Set before the delegate and the actions run, so both find the field editing.
  editing_ = true;
  setNeedsDisplay();
  if (auto d = delegateAs<TextFieldDidBeginEditing>()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidBegin);
}

void TextField::didResignFirstResponder() {
  editing_ = false;
  setNeedsDisplay();
  if (auto d = delegateAs<TextFieldDidEndEditing>()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidEnd);
}

}  // namespace kit
