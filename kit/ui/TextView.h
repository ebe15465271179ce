#pragma once
// A scrolling, multi-line text view: its text, how it looks, whether the
// user may edit it, and the delegate that may veto edits.
//
// Editing begins when the view becomes the first responder (only an
// editable view can) and ends when it resigns. While editing, the
// keyboard's operations (replaceText, insertText, deleteBackward; return
// types a line break; kit/ui/Testing.h types through them) first ask
// textViewShouldChangeTextInRange, apply only what it allows, then send
// textViewDidChange. setText changes the text without asking and sends
// nothing, as on the platform. Ranges count UTF-16 units.
//
// The delegate is held weakly. Every message is optional: a delegate adopts
// TextViewDelegate (a scroll-view delegate, as on the platform) and the
// one-function interfaces it answers (TextViewDidChange, …).
//
// Threading: main thread only; delegate messages run inline.
//
//   class Comment : public kit::View, public kit::TextViewDelegate, public kit::TextViewDidChange {
//     void textViewDidChange(kit::TextView& view) override { counter->setText(...); }
//   };
//   textView->setDelegate(comment);
#include <memory>
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextInputTraits.h"
#include "kit/ui/TextRange.h"

namespace kit {

class TextView;

class KIT_EXPORT TextViewDelegate : public virtual ScrollViewDelegate {};

class KIT_EXPORT TextViewShouldBeginEditing {
 public:
  virtual ~TextViewShouldBeginEditing() = default;
  virtual bool textViewShouldBeginEditing(TextView& view) = 0;
};

class KIT_EXPORT TextViewDidBeginEditing {
 public:
  virtual ~TextViewDidBeginEditing() = default;
  virtual void textViewDidBeginEditing(TextView& view) = 0;
};

// Not asked when editing is ended by force (endEditing(true)).
class KIT_EXPORT TextViewShouldEndEditing {
 public:
  virtual ~TextViewShouldEndEditing() = default;
  virtual bool textViewShouldEndEditing(TextView& view) = 0;
};

class KIT_EXPORT TextViewDidEndEditing {
 public:
  virtual ~TextViewDidEndEditing() = default;
  virtual void textViewDidEndEditing(TextView& view) = 0;
};

// Asked before each edit with the range of the current text it replaces.
class KIT_EXPORT TextViewShouldChangeText {
 public:
  virtual ~TextViewShouldChangeText() = default;
  virtual bool textViewShouldChangeTextInRange(TextView& view, TextRange range, const std::string& text) = 0;
};

// Told after each accepted edit.
class KIT_EXPORT TextViewDidChange {
 public:
  virtual ~TextViewDidChange() = default;
  virtual void textViewDidChange(TextView& view) = 0;
};

class KIT_EXPORT TextView : public ScrollView {
 public:
  TextView() = default;
  explicit TextView(const Rect& frame) : ScrollView(frame) {}
  std::string className() const override { return "TextView"; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font) { KIT_ASSERT_MAIN_THREAD(); font_ = font; setNeedsDisplay(); }
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color) { KIT_ASSERT_MAIN_THREAD(); textColor_ = color; setNeedsDisplay(); }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { KIT_ASSERT_MAIN_THREAD(); alignment_ = alignment; }
  bool hasText() const { return !text_.empty(); }

  bool isEditable() const { return editable_; }
  // A view that stops being editable while editing stops editing.
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { KIT_ASSERT_MAIN_THREAD(); selectable_ = selectable; }

  // The delegate shares the scroll view's slot: a TextViewDelegate set here
  // also hears the scroll messages it adopts.
  std::shared_ptr<TextViewDelegate> delegate() const;
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { KIT_ASSERT_MAIN_THREAD(); keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { KIT_ASSERT_MAIN_THREAD(); returnKeyType_ = type; }

  // True between becoming and resigning first responder.
  bool isEditing() const { return editing_; }

  // --- what the keyboard does (only while editing) ----------------------------
  // Replaces the range after asking the delegate; true when the edit was
  // made. A range outside the text or splitting a character is refused
  // before the delegate is asked.
  bool replaceText(TextRange range, const std::string& text);
  // Types at the end of the text (the return key types "\n").
  bool insertText(const std::string& text);
  // Deletes the last character (a surrogate pair as one); on an empty view
  // the delegate is still asked, with the empty range at 0.
  bool deleteBackward();

  bool canBecomeFirstResponder() const override { return editable_; }
  // A view that leaves its window while editing stops editing first.
  void willMoveToWindow(Window* newWindow) override;

 protected:
  bool shouldBecomeFirstResponder() override;
  bool shouldResignFirstResponder() override;
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;

 private:
  template <class Interface>
  std::shared_ptr<Interface> delegateAs() const {
    return std::dynamic_pointer_cast<Interface>(ScrollView::delegate());
  }

  std::string text_;
  Font font_ = Font::systemFontOfSize(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Natural;
  bool editable_ = true;
  bool selectable_ = true;
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  bool editing_ = false;
};

}  // namespace kit
