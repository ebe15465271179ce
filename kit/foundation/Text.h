#pragma once
// Text helpers with the platform's rules (UTF-8 text in, UTF-8 text out).
//
// Threading: stateless.
#include <cstddef>
#include <string>

#include "kit/KitExport.h"

namespace kit::text {

// Whitespace = Unicode space separators and tab; with newlines adds CR, LF,
// NEL, U+2028 and U+2029.
KIT_EXPORT std::string trimWhitespace(const std::string& s);
KIT_EXPORT std::string trimWhitespaceAndNewlines(const std::string& s);
// Unicode case mapping without a locale, as the platform's lowercaseString
// and uppercaseString: full mappings (ß → SS, İ → i̇, a final Σ → ς).
// Invalid bytes pass through unchanged.
KIT_EXPORT std::string lowercase(const std::string& s);
KIT_EXPORT std::string uppercase(const std::string& s);
// Canonical composition (NFC), so that "A" + U+030A and "Å" are one text.
// Invalid bytes pass through unchanged.
KIT_EXPORT std::string normalizeNFC(const std::string& s);

// The code point that starts at byte `offset` of UTF-8 text: its value
// (U+FFFD for an invalid byte), its length in bytes (1 for an invalid byte)
// and whether it was valid.
struct KIT_EXPORT DecodedCodePoint {
  char32_t value;
  size_t length;
  bool valid;
};
KIT_EXPORT DecodedCodePoint decodeUTF8At(const std::string& s, size_t offset);

// Length and ranges in UTF-16 code units, as text fields count them.
KIT_EXPORT size_t utf16Length(const std::string& s);
// Replaces the UTF-16 range [location, location+length) with `replacement`;
// a range that splits a surrogate pair or lies outside gives the text unchanged.
KIT_EXPORT std::string replaceUTF16Range(const std::string& s, size_t location, size_t length,
                              const std::string& replacement);

// integerValue / doubleValue: the leading number after blanks, else 0.
// doubleValue reads decimal numbers only: "nan", "inf", hex ("0x1p4") and a
// number beyond a double's range ("1e400") read as 0.
KIT_EXPORT long long integerValue(const std::string& s);
KIT_EXPORT double doubleValue(const std::string& s);
// boolValue: after blanks, an optional sign and zeros, starts with Y, y, T, t
// or a digit 1–9.
KIT_EXPORT bool boolValue(const std::string& s);

}  // namespace kit::text
