// The typing and keyboard helpers of kit/ui/Testing.h.
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace kit {

namespace {

// The UTF-8 code points of the text, each as its own keystroke; an invalid
// byte is a keystroke of its own.
std::vector<std::string> keystrokes(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0x41 is 1, 0xC3 is 2, 0xE2 is 3 and 0xF0 is 4. A stray
    // continuation byte such as 0x80 matches none and counts as 1.
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    // A sequence cut off by the end of the text falls back to single bytes, which also keeps the
    // loop below in range.
    if (i + n > text.size()) n = 1;
    // Setting n to 1 also ends this loop. For 0xE2 0x41 the first byte becomes its own keystroke
    // and 0x41 is read afresh as the next.
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

template <class Input>
bool focus(const std::shared_ptr<Input>& input) {
  KIT_ASSERT_MAIN_THREAD();
  return input && input->becomeFirstResponder();
}

template <class Input>
bool typeInto(const std::shared_ptr<Input>& input, const std::string& text) {
  // The keyboard operations refuse input that is not editing, so focus comes first. Empty text
  // then succeeds on focus alone.
  if (!focus(input)) return false;
  bool all = true;
  // insertText stands left of && so that a refused keystroke does not stop the later ones; the
  // result is true only if all were accepted.
  for (const auto& key : keystrokes(text)) all = input->insertText(key) && all;
  return all;
}

}  // namespace

bool typeText(const std::shared_ptr<TextField>& field, const std::string& text) { return typeInto(field, text); }

bool replaceText(const std::shared_ptr<TextField>& field, size_t location, size_t length, const std::string& text) {
  return focus(field) && field->replaceCharacters({location, length}, text);
}

bool deleteBackward(const std::shared_ptr<TextField>& field) { return focus(field) && field->deleteBackward(); }

bool tapReturn(const std::shared_ptr<TextField>& field) { return focus(field) && field->pressReturn(); }

// Focusing first means the button is judged in the editing state, so a field in UnlessEditing mode
// gives false here.
bool clearField(const std::shared_ptr<TextField>& field) { return focus(field) && field->pressClearButton(); }

bool typeText(const std::shared_ptr<TextView>& view, const std::string& text) { return typeInto(view, text); }

bool replaceText(const std::shared_ptr<TextView>& view, size_t location, size_t length, const std::string& text) {
  return focus(view) && view->replaceText({location, length}, text);
}

bool deleteBackward(const std::shared_ptr<TextView>& view) { return focus(view) && view->deleteBackward(); }

// A text view has no return message; the line break is an ordinary edit that its delegate may
// refuse.
bool tapReturn(const std::shared_ptr<TextView>& view) { return focus(view) && view->insertText("\n"); }

void showKeyboard() {
  KIT_ASSERT_MAIN_THREAD();
  auto& app = Application::shared();
  Rect up = app.keyboardFrame();
  // The hidden frame is the shown one moved down by its own height: y 500 with height 300 becomes
  // y 800.
  Rect down = up.offsetBy(0, up.height());
  app.postKeyboardNotification(KeyboardWillShowNotification, down, up);
  app.postKeyboardNotification(KeyboardDidShowNotification, down, up);
}

void hideKeyboard() {
  KIT_ASSERT_MAIN_THREAD();
  auto& app = Application::shared();
  Rect up = app.keyboardFrame();
  Rect down = up.offsetBy(0, up.height());
  // The same two frames as when showing, with start and end swapped.
  app.postKeyboardNotification(KeyboardWillHideNotification, up, down);
  app.postKeyboardNotification(KeyboardDidHideNotification, up, down);
}

}  // namespace kit
