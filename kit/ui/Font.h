#pragma once
// A font as a value: the system face or its bold face at a point size.
// Text measurement is added here later; the value stays the same.
//
// Threading: a value type; safe to copy between threads.
#include <ostream>

namespace kit {

class Font {
 public:
  static constexpr double kDefaultSize = 17.0;

  constexpr Font() = default;  // the system face at the default size
  static constexpr Font systemFontOfSize(double size) { return Font(size, false); }
  static constexpr Font boldSystemFontOfSize(double size) { return Font(size, true); }

  double pointSize() const { return size_; }
  bool isBold() const { return bold_; }
  Font withSize(double size) const { return Font(size, bold_); }

  bool operator==(const Font&) const = default;

 private:
  constexpr Font(double size, bool bold) : size_(size), bold_(bold) {}
  double size_ = kDefaultSize;
  bool bold_ = false;
};

inline std::ostream& operator<<(std::ostream& out, const Font& font) {
  return out << (font.isBold() ? "boldSystemFont(" : "systemFont(") << font.pointSize() << ")";
}

}  // namespace kit
