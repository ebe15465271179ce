#include "kit/ui/TextRange.h"

#include <limits>

#include "kit/foundation/Text.h"

namespace kit {

namespace {

// Bytes and UTF-16 units of the code point at `i`; an invalid byte counts
// as one unit on its own, as the text helpers count it.
struct Step {
  size_t bytes;
  size_t units;
};

Step stepAt(const std::string& s, size_t i) {
  const text::DecodedCodePoint point = text::decodeUTF8At(s, i);
  return {point.length, point.valid && point.value >= 0x10000 ? size_t(2) : size_t(1)};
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
