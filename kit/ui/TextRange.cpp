#include "kit/ui/TextRange.h"

#include <limits>

namespace kit {

namespace {

// Bytes and UTF-16 units of the code point at `i`; an invalid byte counts
// as one unit on its own, as the text helpers count it.
struct Step {
  size_t bytes;
  size_t units;
};

Step stepAt(const std::string& s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t need = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (b0 < 0x80) return {1, 1};
  if ((b0 & 0xE0) == 0xC0) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {1, 1};
  }
  if (i + need >= s.size()) return {1, 1};
  for (size_t k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {1, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {1, 1};
  return {need + 1, cp >= 0x10000 ? size_t(2) : size_t(1)};
}

// The byte offset at which `unit` UTF-16 units begin; none inside a pair or
// past the end.
std::optional<size_t> byteOffset(const std::string& s, size_t unit) {
  size_t units = 0;
  size_t i = 0;
  while (units < unit && i < s.size()) {
    Step step = stepAt(s, i);
    units += step.units;
    i += step.bytes;
  }
  if (units != unit) return std::nullopt;
  return i;
}

}  // namespace

std::optional<std::string> replacingTextRange(const std::string& text, TextRange range,
                                              const std::string& replacement) {
  if (range.length > std::numeric_limits<size_t>::max() - range.location) return std::nullopt;
  auto begin = byteOffset(text, range.location);
  auto end = byteOffset(text, range.location + range.length);
  if (!begin || !end) return std::nullopt;
  return text.substr(0, *begin) + replacement + text.substr(*end);
}

TextRange lastCharacterRange(const std::string& text) {
  size_t units = 0;
  size_t last = 0;
  for (size_t i = 0; i < text.size();) {
    Step step = stepAt(text, i);
    units += step.units;
    last = step.units;
    i += step.bytes;
  }
  return {units - last, last};
}

}  // namespace kit
