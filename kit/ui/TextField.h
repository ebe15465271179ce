#pragma once
// A one-line text field: its text and placeholder, how they look, the
// delegate that may veto edits, and the rectangles in which the text is
// shown and edited, which a subclass may move (a field that keeps its text
// away from its edges).
//
// Editing begins when the field becomes the first responder (a tap, or
// becomeFirstResponder) and ends when it resigns. While editing, the
// keyboard's operations (replaceCharacters, insertText, deleteBackward,
// pressReturn, pressClearButton; kit/ui/Testing.h types through them) first
// ask the delegate, apply only what it allows, and send EditingChanged after
// every accepted change. setText changes the text without asking and sends
// nothing, as on the platform. Ranges count UTF-16 units.
//
// The delegate is held weakly. Every message is optional: a delegate adopts
// TextFieldDelegate and the one-function interfaces it answers
// (TextFieldShouldReturn, …); the field asks by dynamic_cast.
//
// Threading: main thread only; delegate messages and actions run inline.
//
//   class Form : public kit::View, public kit::TextFieldDelegate, public kit::TextFieldShouldReturn {
//     bool textFieldShouldReturn(kit::TextField& field) override { field.resignFirstResponder(); return true; }
//   };
//   auto field = std::make_shared<kit::TextField>(kit::Rect{0, 0, 300, 44});
//   field->setPlaceholder("E-mail");
//   field->setDelegate(form);
//   auto shown = field->textRectForBounds(field->bounds());
#include <memory>
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/Color.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextInputTraits.h"
#include "kit/ui/TextRange.h"

namespace kit {

class TextField;

// The field's delegate; every message is an interface of its own.
class KIT_EXPORT TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
};

class KIT_EXPORT TextFieldShouldBeginEditing {
 public:
  virtual ~TextFieldShouldBeginEditing() = default;
  virtual bool textFieldShouldBeginEditing(TextField& field) = 0;
};

class KIT_EXPORT TextFieldDidBeginEditing {
 public:
  virtual ~TextFieldDidBeginEditing() = default;
  virtual void textFieldDidBeginEditing(TextField& field) = 0;
};

// Not asked when editing is ended by force (endEditing(true)).
class KIT_EXPORT TextFieldShouldEndEditing {
 public:
  virtual ~TextFieldShouldEndEditing() = default;
  virtual bool textFieldShouldEndEditing(TextField& field) = 0;
};

class KIT_EXPORT TextFieldDidEndEditing {
 public:
  virtual ~TextFieldDidEndEditing() = default;
  virtual void textFieldDidEndEditing(TextField& field) = 0;
};

// Asked before each edit with the range of the current text it replaces.
class KIT_EXPORT TextFieldShouldChangeCharacters {
 public:
  virtual ~TextFieldShouldChangeCharacters() = default;
  virtual bool textFieldShouldChangeCharactersInRange(TextField& field, TextRange range,
                                                      const std::string& replacement) = 0;
};

class KIT_EXPORT TextFieldShouldClear {
 public:
  virtual ~TextFieldShouldClear() = default;
  virtual bool textFieldShouldClear(TextField& field) = 0;
};

class KIT_EXPORT TextFieldShouldReturn {
 public:
  virtual ~TextFieldShouldReturn() = default;
  virtual bool textFieldShouldReturn(TextField& field) = 0;
};

// When the clear button shows.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class KIT_EXPORT TextField : public Control {
 public:
  TextField() = default;
  explicit TextField(const Rect& frame) : Control(frame) {}
  std::string className() const override { return "TextField"; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  const Font& font() const { return font_; }
  void setFont(const Font& font) { KIT_ASSERT_MAIN_THREAD(); font_ = font; setNeedsDisplay(); }
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color) { KIT_ASSERT_MAIN_THREAD(); textColor_ = color; setNeedsDisplay(); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { KIT_ASSERT_MAIN_THREAD(); alignment_ = alignment; }
  bool hasText() const { return !text_.empty(); }

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) {
    KIT_ASSERT_MAIN_THREAD();
    delegate_ = std::move(delegate);
  }

  // Values for the keyboard.
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure) { KIT_ASSERT_MAIN_THREAD(); secure_ = secure; }
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { KIT_ASSERT_MAIN_THREAD(); keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { KIT_ASSERT_MAIN_THREAD(); returnKeyType_ = type; }
  AutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(AutocapitalizationType type) { KIT_ASSERT_MAIN_THREAD(); autocapitalization_ = type; }
  AutocorrectionType autocorrectionType() const { return autocorrection_; }
  void setAutocorrectionType(AutocorrectionType type) { KIT_ASSERT_MAIN_THREAD(); autocorrection_ = type; }

  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode) { KIT_ASSERT_MAIN_THREAD(); clearButtonMode_ = mode; }
  // Shown when the field has text and the mode allows it in the current
  // editing state.
  bool isClearButtonVisible() const;

  // True between becoming and resigning first responder.
  bool isEditing() const { return editing_; }

  // Where the text (or the placeholder) is drawn while not editing, and
  // where the editor lays it out while editing. Both are the bounds here.
  virtual Rect textRectForBounds(const Rect& bounds) const { return bounds; }
  virtual Rect editingRectForBounds(const Rect& bounds) const { return bounds; }
  // The rectangle for the current state.
  Rect currentTextRect() const { return editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds()); }

  // --- what the keyboard does (only while editing) ----------------------------
  // Replaces the range after asking the delegate; true when the edit was
  // made. A range outside the text or splitting a character is refused
  // before the delegate is asked.
  bool replaceCharacters(TextRange range, const std::string& replacement);
  // Types at the end of the text.
  bool insertText(const std::string& text);
  // Deletes the last character (a surrogate pair as one). On an empty field
  // the delegate is still asked, with the empty range at 0, and nothing
  // changes.
  bool deleteBackward();
  // The return key: asks textFieldShouldReturn (yes without a delegate);
  // on yes sends EditingDidEndOnExit, and when an action is registered for
  // it the field resigns, as on the platform. Returns the answer.
  bool pressReturn();
  // The clear button, if visible: asks textFieldShouldClear (yes without a
  // delegate); on yes empties the text and sends EditingChanged.
  bool pressClearButton();

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  // A field that leaves its window while editing stops editing first.
  // Subclasses that override this call it.
  void willMoveToWindow(Window* newWindow) override;

 protected:
  bool shouldBecomeFirstResponder() override;
  bool shouldResignFirstResponder() override;
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;

 private:
  template <class Interface>
  std::shared_ptr<Interface> delegateAs() const {
    return std::dynamic_pointer_cast<Interface>(delegate_.lock());
  }

  std::string text_;
  std::string placeholder_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Natural;
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool secure_ = false;
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  AutocapitalizationType autocapitalization_ = AutocapitalizationType::Sentences;
  AutocorrectionType autocorrection_ = AutocorrectionType::Default;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  bool editing_ = false;
};

}  // namespace kit
