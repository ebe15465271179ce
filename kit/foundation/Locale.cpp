/*
 * Turns doubles into decimal text with a locale's marks, and holds one process-wide current locale
 * behind a mutex. formatDecimal works on text after the first conversion: the shortest digits are
 * split, rounded, stripped of trailing zeros, grouped and joined. Marks come from a fixed table
 * that Locale::named searches by exact identifier, then by language. The current locale is filled
 * from KIT_LOCALE on first use, unless setCurrent has stored one before.
 */
#include "kit/foundation/Locale.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>

#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/Settings.h"

namespace kit {
namespace {

constexpr const char* kNoBreakSpace = "\u00A0";
constexpr const char* kNarrowNoBreakSpace = "\u202F";

struct KnownLocale {
  const char* identifier;
  const char* decimal;
  const char* grouping;
  // Digits that must stand before the first separator: with 2, 1234 stays whole and 12345 becomes
  // 12.345.
  int minimumGroupingDigits;
};

// The marks of the decimal style, as the common locale data gives them.
constexpr KnownLocale kKnown[] = {
    {"en_US", ".", ",", 1},  {"en_GB", ".", ",", 1},  {"en_AU", ".", ",", 1},
    {"en_CA", ".", ",", 1},  {"de_DE", ",", ".", 1},  {"de_AT", ",", kNoBreakSpace, 1},
    {"de_CH", ".", "\u2019", 1}, {"fr_FR", ",", kNarrowNoBreakSpace, 1},
    {"fr_CA", ",", kNoBreakSpace, 1}, {"fr_CH", ",", kNarrowNoBreakSpace, 1},
    {"es_ES", ",", ".", 2},  {"es_MX", ".", ",", 1},  {"it_IT", ",", ".", 1},
    {"pt_BR", ",", ".", 1},  {"pt_PT", ",", kNoBreakSpace, 2}, {"nl_NL", ",", ".", 1},
    {"sv_SE", ",", kNoBreakSpace, 1}, {"pl_PL", ",", kNoBreakSpace, 2},
    {"ru_RU", ",", kNoBreakSpace, 1}, {"tr_TR", ",", ".", 1}, {"ja_JP", ".", ",", 1},
    {"zh_CN", ".", ",", 1},  {"ko_KR", ".", ",", 1},
};

Locale fromKnown(const KnownLocale& k) {
  Locale l;
  l.identifier = k.identifier;
  l.decimalSeparator = k.decimal;
  l.groupingSeparator = k.grouping;
  l.minimumGroupingDigits = k.minimumGroupingDigits;
  return l;
}

struct Current {
  std::mutex mutex;
  std::optional<Locale> locale;  // none until first use or set
};

Current& currentState() {
  static NoDestructor<Current> instance;
  return *instance;
}

// Shortest text that reads back as `value` (what the platform's formatter
// rounds from), split into digits.
struct Digits {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

Digits shortestDigits(double value) {
  // Fixed notation needs room: the largest double has 309 integer digits, and the tiniest ones run
  // to over 320 decimals.
  char buffer[512];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  Digits d;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') d.negative = true, ++i;
  const size_t point = text.find('.', i);
  d.integer = text.substr(i, point == std::string::npos ? std::string::npos : point - i);
  if (point != std::string::npos) d.fraction = text.substr(point + 1);
  // Never left empty, because roundHalfEven reads the last integer digit when no decimals are
  // kept.
  if (d.integer.empty()) d.integer = "0";
  return d;
}

// Adds one to the last digit of `digits`, carrying; true when it overflowed.
bool incrementDigits(std::string& digits) {
  for (size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return false;
    }
    digits[k] = '0';
  }
  // Every digit was 9 and is now 0, or there were none; the caller must place the carried 1.
  return true;
}

void roundHalfEven(Digits& d, size_t keep) {
  if (d.fraction.size() <= keep) return;
  const char first = d.fraction[keep];
  const bool restNonZero = d.fraction.find_first_not_of('0', keep + 1) != std::string::npos;
  const char lastKept = keep > 0 ? d.fraction[keep - 1] : d.integer.back();
  const bool up = first > '5' || (first == '5' && (restNonZero || (lastKept - '0') % 2 == 1));
  d.fraction.resize(keep);
  if (!up) return;
  // 9.996 kept to two places turns "99" into "00", carries into "9" and ends as "10".
  if (incrementDigits(d.fraction) || keep == 0) {
    if (incrementDigits(d.integer)) d.integer.insert(d.integer.begin(), '1');
  }
}

std::string group(const std::string& integer, const Locale& locale) {
  const size_t minimum = static_cast<size_t>(std::max(1, locale.minimumGroupingDigits));
  if (locale.groupingSeparator.empty() || integer.size() < 3 + minimum) return integer;
  std::string out;
  // The first group takes what is left over from threes: 1234567 starts with "1", 123456 with
  // "123".
  const size_t head = integer.size() % 3 == 0 ? 3 : integer.size() % 3;
  out.append(integer, 0, head);
  for (size_t k = head; k < integer.size(); k += 3) {
    out += locale.groupingSeparator;
    out.append(integer, k, 3);
  }
  return out;
}

}  // namespace

Locale Locale::named(const std::string& identifier) {
  std::string id = identifier;
  for (char& c : id) {
    if (c == '-') c = '_';
  }
  if (auto at = id.find_first_of("@."); at != std::string::npos) id.resize(at);  // "de_DE.UTF-8"
  for (const KnownLocale& k : kKnown) {
    if (id == k.identifier) return fromKnown(k);
  }
  // A language alone, or an unknown region: the language's first listed region.
  const std::string language = id.substr(0, id.find('_'));
  // Row order matters here: "de" and "de_LU" both take the marks of de_DE because it precedes
  // de_AT and de_CH.
  for (const KnownLocale& k : kKnown) {
    const std::string known = k.identifier;
    if (known.compare(0, known.find('_'), language) == 0 && !language.empty()) {
      Locale l = fromKnown(k);
      // Keeps the caller's own spelling, whereas an exact match returns the table's.
      l.identifier = identifier;
      return l;
    }
  }
  Locale fallback;
  fallback.identifier = identifier;
  return fallback;
}

Locale Locale::current() {
  Current& c = currentState();
  std::lock_guard lock(c.mutex);
  // The setting is read with the mutex held, so nothing reached from there may call current() or
  // setCurrent().
  if (!c.locale) c.locale = named(settings::get("KIT_LOCALE", "en_US"));
  return *c.locale;
}

void Locale::setCurrent(Locale locale) {
  Current& c = currentState();
  std::lock_guard lock(c.mutex);
  c.locale = std::move(locale);
}

std::string formatDecimal(double value, const Locale& locale, int maxFractionDigits) {
  // NaN and infinities leave first, since their text holds no digits to round or group.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-\u221E" : "\u221E";
  Digits d = shortestDigits(value);
  roundHalfEven(d, static_cast<size_t>(std::max(0, maxFractionDigits)));
  while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
  // Tested after rounding, so -0.001 at two places gives "0".
  const bool zero = d.fraction.empty() && d.integer.find_first_not_of('0') == std::string::npos;
  std::string out;
  if (d.negative && !zero) out = "-";  // no "-0"
  out += group(d.integer, locale);
  if (!d.fraction.empty()) out += locale.decimalSeparator + d.fraction;
  return out;
}

}  // namespace kit
