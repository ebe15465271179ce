#pragma once
// A range of text in UTF-16 code units, as text fields and text views count
// (an emoji outside the basic plane is two units), and the helpers that map
// it onto UTF-8 text.
//
// Threading: a value type and stateless helpers.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "kit/KitExport.h"

namespace kit {

struct KIT_EXPORT TextRange {
  size_t location = 0;
  size_t length = 0;
  bool operator==(const TextRange&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TextRange& r) {
  return out << "{" << r.location << ", " << r.length << "}";
}

// The text with the range replaced; none when the range lies outside the
// text or splits a character (a surrogate pair, or invalid UTF-8).
KIT_EXPORT std::optional<std::string> replacingTextRange(const std::string& text, TextRange range,
                                              const std::string& replacement);
// The range of the last code point (two units for a surrogate pair); {0, 0}
// for empty text.
KIT_EXPORT TextRange lastCharacterRange(const std::string& text);

}  // namespace kit
