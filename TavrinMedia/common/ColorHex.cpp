/*
 * Turns hex colour text into an opaque colour, keeping no state between calls. The "#" characters
 * are dropped first, because isSymbol does not count them and one left in front would end the
 * skipping. decode and isSymbol then step over leading symbols by whole UTF-8 characters, and
 * hexValue reads digits until it rejects one.
 */
#include "TavrinMedia/common/ColorHex.h"

#include <cstdint>

namespace tavrin {

namespace {

// Unicode symbol characters (general category S*): exact for ASCII and
// Latin-1, by block for the symbol blocks beyond.
bool isSymbol(char32_t c) {
  switch (c) {
    case U'$': case U'+': case U'<': case U'=': case U'>': case U'^': case U'`': case U'|': case U'~':
    case 0xA2: case 0xA3: case 0xA4: case 0xA5: case 0xA6: case 0xA8: case 0xA9: case 0xAC:
    case 0xAE: case 0xAF: case 0xB0: case 0xB1: case 0xB4: case 0xB8: case 0xD7: case 0xF7:
      return true;
    default:
      break;
  }
  return (c >= 0x20A0 && c <= 0x20C0) ||   // currency signs
         (c >= 0x2190 && c <= 0x21FF) ||   // arrows
         (c >= 0x2200 && c <= 0x22FF) ||   // mathematical operators
         (c >= 0x2300 && c <= 0x2307) || (c >= 0x230C && c <= 0x2328) || (c >= 0x232B && c <= 0x23FF) ||
         (c >= 0x2500 && c <= 0x2767) ||   // box drawing, shapes, dingbats
         (c >= 0x2794 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
         (c >= 0x1F300 && c <= 0x1FAFF);   // pictographs and emoji
}

// Decodes one UTF-8 character at `at`; a malformed byte reads as itself
// (it is no symbol either way).
char32_t decode(const std::string& s, size_t at, size_t& length) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = byte(at);
  // The lead byte tells how many continuation bytes follow: 0xE2, which starts the euro sign,
  // gives 2.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (extra == 0 || at + size_t(extra) >= s.size()) {
    length = 1;
    return b;
  }
  // Keeps the lead byte's payload bits. For E2 82 AC that is 2, and the loop makes it 0x82 and
  // then 0x20AC.
  char32_t c = b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = byte(at + size_t(i));
    if ((next & 0xC0) != 0x80) {
      length = 1;
      return b;
    }
    c = (c << 6) | (next & 0x3F);
  }
  length = size_t(extra) + 1;
  return c;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<kit::Color> colorFromHex(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string s;
  s.reserve(text->size());
  for (char c : *text)
    if (c != '#') s.push_back(c);

  size_t at = 0;
  while (at < s.size()) {
    size_t length = 1;
    if (!isSymbol(decode(s, at, length))) break;
    at += length;
  }
  // The prefix is skipped only when a hex digit follows. "0xg" is thus read as the number 0, which
  // gives black and not nullopt.
  if (at + 2 < s.size() && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X') && hexValue(s[at + 2]) >= 0)
    at += 2;

  std::uint64_t value = 0;
  bool any = false;
  for (; at < s.size(); ++at) {
    int digit = hexValue(s[at]);
    if (digit < 0) break;
    any = true;
    value = value * 16 + std::uint64_t(digit);
    // Held one above the 32-bit limit, the value cannot overflow 64 bits however many digits
    // follow.
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu + std::uint64_t(1);  // keeps saturating
  }
  if (!any) return std::nullopt;
  auto v = std::uint32_t(value > 0xFFFFFFFFu ? 0xFFFFFFFFu : value);
  // "FF8000" gives 255, 128 and 0. Short text is not expanded: "F80" is 0x000F80, so red is 0,
  // green 15 and blue 128. With eight digits the top byte is ignored.
  return kit::Color::colorWithRed(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
}

}  // namespace tavrin
