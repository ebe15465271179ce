#pragma once
// A view that shows text: the text, its colour, font, number of lines and
// alignment, as values. Labels take no touches unless told to.
//
// Threading: main thread only.
#include <string>

#include "kit/ui/Font.h"
#include "kit/ui/View.h"

namespace kit {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

class Label : public View {
 public:
  Label();
  explicit Label(const Rect& frame);
  std::string className() const override { return "Label"; }

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); setNeedsDisplay(); }
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color) { textColor_ = color; }
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  int numberOfLines() const { return numberOfLines_; }  // 0: as many as needed
  void setNumberOfLines(int lines) { numberOfLines_ = lines; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }

 private:
  std::string text_;
  Color textColor_ = Color::blackColor();
  Font font_ = Font::systemFontOfSize(17);
  int numberOfLines_ = 1;
  TextAlignment alignment_ = TextAlignment::Natural;
};

}  // namespace kit
