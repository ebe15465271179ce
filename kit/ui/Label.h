#pragma once
// A view that shows text: the text, its colour, font, number of lines and
// alignment, as values. Labels take no touches unless told to.
//
// Threading: main thread only.
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/Font.h"
#include "kit/ui/View.h"

namespace kit {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

class KIT_EXPORT Label : public View {
 public:
  Label();
  explicit Label(const Rect& frame);
  std::string className() const override { return "Label"; }

  const std::string& text() const { return text_; }
  void setText(std::string text) {
    KIT_ASSERT_MAIN_THREAD();
    text_ = std::move(text);
    setNeedsDisplay();
    invalidateSize();
  }
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color) { KIT_ASSERT_MAIN_THREAD(); textColor_ = color; }
  const Font& font() const { return font_; }
  void setFont(const Font& font) {
    KIT_ASSERT_MAIN_THREAD();
    font_ = font;
    invalidateSize();
  }
  int numberOfLines() const { return numberOfLines_; }  // 0: as many as needed
  void setNumberOfLines(int lines) {
    KIT_ASSERT_MAIN_THREAD();
    numberOfLines_ = lines;
    invalidateSize();
  }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { KIT_ASSERT_MAIN_THREAD(); alignment_ = alignment; }

  // Sizes from the font's measurement (kit/ui/Font.h): one line, or the text
  // wrapped within the width for numberOfLines 0 or above 1, up to that many
  // lines. An empty text is {0, 0}.
  Size sizeThatFits(Size size) const override;
  // Unwrapped for one line; wrapped within preferredMaxLayoutWidth (when set),
  // else within the current width.
  Size intrinsicContentSize() const override;
  // The size at a given width, which the constraint evaluator asks for.
  Size intrinsicContentSizeForWidth(double width) const;
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double width) { KIT_ASSERT_MAIN_THREAD(); preferredMaxLayoutWidth_ = width; }

 private:
  // A new size asks the superview's layout to place the label again.
  void invalidateSize();

  std::string text_;
  Color textColor_ = Color::blackColor();
  Font font_ = Font::systemFontOfSize(17);
  int numberOfLines_ = 1;
  TextAlignment alignment_ = TextAlignment::Natural;
  double preferredMaxLayoutWidth_ = 0;
};

}  // namespace kit
