/*
 * Drives the editing of a multi-line view in the same way as a text field, but reports changes
 * through the delegate alone, with no control events. Inserting and deleting both go through
 * replaceText, which checks the range, asks, checks again and stores before telling the delegate.
 * The delegate lives in the scroll view's slot and is cast to each message's interface when
 * needed.
 */
#include "kit/ui/TextView.h"

#include "kit/foundation/Text.h"
#include "kit/ui/Window.h"

namespace kit {

void TextView::setText(std::string text) {
  KIT_ASSERT_MAIN_THREAD();
  text_ = std::move(text);
  setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  // Forced, so the delegate cannot veto it. editable_ is already false here, so the view cannot
  // become first responder again from a callback.
  if (!editable && editing_) endEditing(true);
}

std::shared_ptr<TextViewDelegate> TextView::delegate() const {
  return std::dynamic_pointer_cast<TextViewDelegate>(ScrollView::delegate());
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
  // Locking converts to the scroll view's delegate type; the slot still holds it weakly. An
  // expired delegate empties the slot.
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

bool TextView::replaceText(TextRange range, const std::string& text) {
  KIT_ASSERT_MAIN_THREAD();
  if (!editing_) return false;
  if (!replacingTextRange(text_, range, text)) return false;
  auto self = sharedAs<TextView>();  // the delegate may drop the last other reference
  if (auto d = delegateAs<TextViewShouldChangeText>(); d && !d->textViewShouldChangeTextInRange(*this, range, text))
    return false;
  // The delegate may have changed the text itself; apply to what is there now.
  auto changed = replacingTextRange(text_, range, text);
  if (!changed) return false;
  bool edits = range.length > 0 || !text.empty();
  text_ = std::move(*changed);
  setNeedsDisplay();
  if (auto d = delegateAs<TextViewDidChange>(); d && edits) d->textViewDidChange(*this);
  return true;
}

bool TextView::insertText(const std::string& text) { return replaceText({text::utf16Length(text_), 0}, text); }

bool TextView::deleteBackward() { return replaceText(lastCharacterRange(text_), ""); }

void TextView::willMoveToWindow(Window* newWindow) {
  // Runs while window() is still the old one, so a move inside the same window keeps editing.
  if (editing_ && newWindow != window().get()) endEditing(true);
}

bool TextView::shouldBecomeFirstResponder() {
  auto d = delegateAs<TextViewShouldBeginEditing>();
  return !d || d->textViewShouldBeginEditing(*this);
}

bool TextView::shouldResignFirstResponder() {
  auto d = delegateAs<TextViewShouldEndEditing>();
  return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didBecomeFirstResponder() {
  editing_ = true;
  if (auto d = delegateAs<TextViewDidBeginEditing>()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
  editing_ = false;
  if (auto d = delegateAs<TextViewDidEndEditing>()) d->textViewDidEndEditing(*this);
}

}  // namespace kit
