/*
 * Turns UTF-8 strings into trimmed, case-mapped, composed or edited strings and into numbers,
 * keeping no state beyond one cached locale. Nearly everything rests on decodeAt, which reads one
 * code point at a byte position and says how many bytes to advance, so the loops step by its
 * length. Invalid bytes come back one at a time and flagged, which lets the text functions copy
 * them from the source rather than re-encode them. Number parsing uses that decoder to skip
 * leading blanks, then works on plain ASCII bytes.
 */
#include "kit/foundation/Text.h"

#include <cmath>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <vector>

#include <utf8proc.h>

namespace kit::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One decoded code point and the bytes it came from. Invalid bytes decode
// one at a time as U+FFFD and are otherwise passed through untouched.
struct CodePoint {
  // For an invalid byte this is U+FFFD, which a genuine U+FFFD in the text also yields; test
  // `valid` to tell them apart.
  char32_t value;
  size_t offset;
  size_t length;
  bool valid;
};

// `i` must be below s.size(). The lead byte gives the number of continuation bytes, each of which
// adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC. Each failure consumes just one
// byte, so in E2 41 the "A" is still decoded on the next call. The returned length is therefore at
// least 1, which is what ends the callers' loops.
CodePoint decodeAt(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, i, 1, true};
  size_t need = 0;
  char32_t cp = 0;
  // The smallest value that needs this many bytes; anything lower is an overlong form, such as C0
  // 80 for zero, and is rejected after the loop.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {kReplacement, i, 1, false};
  }
  // i + need is the index of the last byte wanted, so a sequence cut off by the end of the text is
  // refused before that byte is read.
  if (i + need >= s.size()) return {kReplacement, i, 1, false};
  for (size_t k = 1; k <= need; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return {kReplacement, i, 1, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  // Surrogate values belong to UTF-16 alone and are invalid in UTF-8, as is anything above
  // U+10FFFF.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kReplacement, i, 1, false};
  return {cp, i, need + 1, true};
}

std::vector<CodePoint> decode(const std::string& s) {
  std::vector<CodePoint> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    CodePoint cp = decodeAt(s, i);
    out.push_back(cp);
    i += cp.length;
  }
  return out;
}

// The inverse of decodeAt for valid values. It checks nothing, so callers copy invalid source
// bytes themselves instead of passing U+FFFD here.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool isSpaceSeparatorOrTab(char32_t c) {
  return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isNewline(char32_t c) { return c == 0x0A || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isBlank(char32_t c) { return isSpaceSeparatorOrTab(c) || isNewline(c); }

// Scans forward once, because code points are decoded from their lead byte. `begin` is fixed at
// the first kept code point and `end` moves past each later one, so inner blanks survive: "  a b "
// gives begin 2, end 5 and "a b". An invalid byte counts as content and stops the trimming.
template <typename Pred>
std::string trim(const std::string& s, Pred isTrimmed) {
  size_t begin = std::string::npos;
  size_t end = 0;
  for (size_t i = 0; i < s.size();) {
    const CodePoint cp = decodeAt(s, i);
    if (!cp.valid || !isTrimmed(cp.value)) {
      if (begin == std::string::npos) begin = i;
      end = i + cp.length;
    }
    i += cp.length;
  }
  // Nothing was kept: the text is empty or consists wholly of trimmed characters.
  if (begin == std::string::npos) return {};
  return s.substr(begin, end - begin);
}

char32_t lowerOf(char32_t c) { return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))); }

char32_t upperOf(char32_t c) { return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))); }

// The mapping tests catch characters that have case without being letters by category, such as
// circled letters and Roman numerals.
bool isCased(char32_t c) {
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_LU || category == UTF8PROC_CATEGORY_LL || category == UTF8PROC_CATEGORY_LT ||
         lowerOf(c) != c || upperOf(c) != c;
}

// The full upper-case form of a lower-case letter whose case folding spells
// it out in several code points (ß, ŉ, the ligatures, Greek with iota
// subscript): that folding, upper-cased code point by code point. Taken
// before the simple mapping, which gives ß → ẞ and ᾳ → ᾼ.
bool appendFullUpper(std::string& out, char32_t c) {
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  // Upper-case letters are left out because some of them fold to several code points too: ẞ would
  // otherwise turn into SS.
  if (category != UTF8PROC_CATEGORY_LL && category != UTF8PROC_CATEGORY_LT) return false;
  utf8proc_int32_t folded[8];
  int boundclass = 0;
  const utf8proc_ssize_t n =
      utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), folded, 8, UTF8PROC_CASEFOLD, &boundclass);
  // One code point means there is no expansion, so the caller uses the simple mapping. The library
  // may report more than the buffer holds, and reading `folded` past 8 would overrun it. Nothing
  // has been appended yet when false is returned.
  if (n < 2 || n > 8) return false;
  for (utf8proc_ssize_t k = 0; k < n; ++k) append(out, upperOf(static_cast<char32_t>(folded[k])));
  return true;
}

// NFC of valid UTF-8 (no invalid bytes, by construction of the caller).
std::string composeValid(const std::string& s) {
  // utf8proc allocates the result with malloc, so it has to be released with free. The length is
  // passed explicitly, so an embedded zero byte does not end the text.
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                          static_cast<utf8proc_ssize_t>(s.size()), &composed,
                                          static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (n < 0) {
    std::free(composed);
    throw std::runtime_error(std::string("text: cannot normalise: ") + utf8proc_errmsg(n));
  }
  std::string out(reinterpret_cast<const char*>(composed), static_cast<size_t>(n));
  std::free(composed);
  return out;
}

// Digits and such after the blanks, as the platform's scanner reads them.
size_t skipBlanks(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const CodePoint cp = decodeAt(s, i);
    if (!cp.valid || !isBlank(cp.value)) break;
    i += cp.length;
  }
  return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

locale_t cLocale() {
  // Created once, on first use, and kept for the life of the process; the initialisation of a
  // function-local static is thread-safe.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

// An offset inside a multi-byte sequence lands on a continuation byte and is reported as invalid
// with length 1.
DecodedCodePoint decodeUTF8At(const std::string& s, size_t offset) {
  const CodePoint point = decodeAt(s, offset);
  return {point.value, point.length, point.valid};
}

std::string trimWhitespace(const std::string& s) { return trim(s, isSpaceSeparatorOrTab); }

std::string trimWhitespaceAndNewlines(const std::string& s) { return trim(s, isBlank); }

std::string lowercase(const std::string& s) {
  // Decoded as a whole because a sigma needs to see the code points on both sides of it.
  const std::vector<CodePoint> cps = decode(s);
  std::string out;
  out.reserve(s.size());
  for (size_t k = 0; k < cps.size(); ++k) {
    const CodePoint& cp = cps[k];
    if (!cp.valid) {
      out.append(s, cp.offset, cp.length);
    } else if (cp.value == 0x130) {
      append(out, 'i');
      append(out, 0x307);  // İ keeps its dot as a combining mark
    } else if (cp.value == 0x3A3) {
      // Final sigma: after a cased letter and not before one.
      const bool after = k > 0 && cps[k - 1].valid && isCased(cps[k - 1].value);
      // Only the immediate neighbours count, and an invalid byte is treated as uncased. In "ΟΔΟΣ"
      // the last letter follows a cased one and precedes none, so it becomes ς; a Σ standing alone
      // becomes σ.
      const bool before = k + 1 < cps.size() && cps[k + 1].valid && isCased(cps[k + 1].value);
      append(out, after && !before ? 0x3C2 : 0x3C3);
    } else {
      append(out, lowerOf(cp.value));
    }
  }
  return out;
}

// The result can be longer than the input in code points, as in "ß" to "SS", so positions in one
// do not carry over to the other.
std::string uppercase(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (const CodePoint& cp : decode(s)) {
    if (!cp.valid) {
      out.append(s, cp.offset, cp.length);
    } else if (!appendFullUpper(out, cp.value)) {
      append(out, upperOf(cp.value));
    }
  }
  return out;
}

std::string normalizeNFC(const std::string& s) {
  // Valid runs are composed; an invalid byte stays where it was.
  std::string out;
  out.reserve(s.size());
  // Byte offset where the current valid run starts. It may equal `i`, as between two adjacent
  // invalid bytes, and then an empty run is composed.
  size_t run = 0;
  for (size_t i = 0; i < s.size();) {
    const CodePoint cp = decodeAt(s, i);
    if (!cp.valid) {
      out += composeValid(s.substr(run, i - run));
      out.append(s, i, cp.length);
      run = i + cp.length;
    }
    i += cp.length;
  }
  out += composeValid(s.substr(run));
  return out;
}

size_t utf16Length(const std::string& s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size();) {
    const CodePoint cp = decodeAt(s, i);
    // Code points from U+10000 up take a surrogate pair. An invalid byte has the value U+FFFD and
    // so counts as one unit.
    units += cp.value >= 0x10000 ? 2 : 1;
    i += cp.length;
  }
  return units;
}

std::string replaceUTF16Range(const std::string& s, size_t location, size_t length,
                              const std::string& replacement) {
  // Keeps location + length from wrapping round to a small end that could match.
  if (length > std::numeric_limits<size_t>::max() - location) return s;
  const size_t endUnit = location + length;
  size_t units = 0;
  size_t beginByte = std::string::npos;
  size_t endByte = std::string::npos;
  for (size_t i = 0;; ) {
    // Both ends are tested before the end-of-text check, so a range may finish, or an empty one
    // insert, at the very end. In "a😀b" the count goes 0, 1, 3, 4: location 1 with length 2 covers
    // bytes 1 to 5, while location 2 is never met and the text comes back unchanged.
    if (units == location && beginByte == std::string::npos) beginByte = i;
    if (units == endUnit) {
      endByte = i;
      break;
    }
    if (i >= s.size() || units > endUnit) break;
    const CodePoint cp = decodeAt(s, i);
    units += cp.value >= 0x10000 ? 2 : 1;
    i += cp.length;
  }
  if (beginByte == std::string::npos || endByte == std::string::npos) return s;
  return s.substr(0, beginByte) + replacement + s.substr(endByte);
}

long long integerValue(const std::string& s) {
  size_t i = skipBlanks(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Accumulate negatively so that the most negative value fits; clamp on overflow.
  constexpr long long kMin = std::numeric_limits<long long>::min();
  long long value = 0;
  bool overflow = false;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    const int digit = s[i] - '0';
    // Tests before multiplying, since signed overflow is undefined. With value at
    // -922337203685477580, a digit 8 passes and reaches exactly kMin, but for 9 the limit rounds
    // to -922337203685477579 and the digit is refused.
    if (value < (kMin + digit) / 10) {
      overflow = true;
      // The remaining digits are still consumed, but the flag alone now decides the result.
      continue;
    }
    value = value * 10 - digit;
  }
  if (overflow) return negative ? kMin : std::numeric_limits<long long>::max();
  if (negative) return value;
  // kMin has no positive counterpart, so "9223372036854775808" is clamped here rather than
  // negated.
  return value == kMin ? std::numeric_limits<long long>::max() : -value;
}

double doubleValue(const std::string& s) {
  const size_t start = skipBlanks(s);
  size_t i = start;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  // Digits on either side of the point are enough, so "5." and ".5" are numbers, but a lone sign
  // or point is not.
  if (digits == 0) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is scanned with a separate index and accepted only if it has a digit; "1e" and
    // "1e+" thus read as 1.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) ++j;
      i = j;
    }
  }
  // Only the decimal form reaches strtod (no hex, inf or nan), in the C locale;
  // a number beyond a double's range ("1e400") is refused as well.
  const std::string number = s.substr(start, i - start);
  const double value = strtod_l(number.c_str(), nullptr, cLocale());
  return std::isfinite(value) ? value : 0.0;
}

// Looks at just one character after the zeros: "007" is true through its 7, whereas "0.5" stops at
// the point and is false.
bool boolValue(const std::string& s) {
  size_t i = skipBlanks(s);
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && s[i] == '0') ++i;
  if (i >= s.size()) return false;
  const char c = s[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace kit::text
