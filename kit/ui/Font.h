#pragma once
// A font as a value: the system face or its bold face at a point size, with
// text measurement read from the faces a renderer of the screens draws with
// (DejaVu Sans and DejaVu Sans Bold; see TextMetrics.md for the rules).
//
// Measurement is deterministic: the same text, font and width give the same
// size in every run and on every machine that has the same font files. The
// faces load once, on first use; when a file is missing the program stops
// with a message naming the path.
//
// Threading: a value type; safe to copy between threads. Measuring is
// thread-safe (the loaded metrics are read-only).
//
//   kit::Font font = kit::Font::systemFontOfSize(15);
//   kit::Size one = kit::sizeWithAttributes("Earn +250", font);
//   kit::Rect wrapped = kit::boundingRectWithSize(answer, font, {280, 0});
#include <ostream>
#include <string>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Geometry.h"

namespace kit {

class KIT_EXPORT Font {
 public:
  static constexpr double kDefaultSize = 17.0;

  constexpr Font() = default;  // the system face at the default size
  static constexpr Font systemFontOfSize(double size) { return Font(size, false); }
  static constexpr Font boldSystemFontOfSize(double size) { return Font(size, true); }

  double pointSize() const { return size_; }
  bool isBold() const { return bold_; }
  Font withSize(double size) const { return Font(size, bold_); }

  // Vertical metrics in points, unrounded. The descender is negative, as the
  // platform reports it; lineHeight = ascender - descender + line gap.
  double ascender() const;
  double descender() const;
  double lineHeight() const;
  // The sum of the unrounded advances of the text's characters (one line;
  // a newline counts nothing).
  double widthOfText(const std::string& utf8) const;

  bool operator==(const Font&) const = default;

 private:
  constexpr Font(double size, bool bold) : size_(size), bold_(bold) {}
  double size_ = kDefaultSize;
  bool bold_ = false;
};

inline std::ostream& operator<<(std::ostream& out, const Font& font) {
  return out << (font.isBold() ? "boldSystemFont(" : "systemFont(") << font.pointSize() << ")";
}

// The lines text breaks into within a width: explicit newlines always break;
// a width > 0 also wraps at spaces (a word wider than the width breaks
// between characters). Widths are unrounded; spaces at a wrap do not count.
struct KIT_EXPORT TextLine {
  std::string text;
  double width = 0;
};
KIT_EXPORT std::vector<TextLine> layoutTextLines(const std::string& utf8, const Font& font, double width, int maxLines = 0);

// The size of the text on lines broken only at newlines, rounded up to whole
// points; the empty text measures {0, 0}.
KIT_EXPORT Size sizeWithAttributes(const std::string& utf8, const Font& font);
// The rectangle, at the origin, that the text takes wrapped within the
// constraint's width (0 or less: no wrapping), rounded up to whole points.
// The constraint's height does not cut lines. maxLines > 0 keeps that many.
KIT_EXPORT Rect boundingRectWithSize(const std::string& utf8, const Font& font, Size constraint, int maxLines = 0);

}  // namespace kit
