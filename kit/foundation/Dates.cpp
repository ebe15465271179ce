#include "kit/foundation/Dates.h"

#include <date/date.h>
#include <date/tz.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/Settings.h"

namespace kit {
namespace {

// Zones come from the system's zoneinfo through the date library, so nothing
// here reads or writes the C library's process-wide TZ state; the
// environment is only read, once, for the process's own zone.
struct ZoneState {
  std::mutex mutex;
  bool initialised = false;
  std::string wanted;  // "" = the process's own zone
  const date::time_zone* process = nullptr;
  const date::time_zone* zone = nullptr;
};

ZoneState& zoneState() {
  static NoDestructor<ZoneState> state;
  return *state;
}

const date::time_zone* findZone(const std::string& name) {
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// None without a zoneinfo database; conversions then keep UTC.
const date::time_zone* utcZone() {
  static const date::time_zone* const utc = [] {
    const date::time_zone* zone = findZone("Etc/UTC");
    if (!zone) log("kit: no zoneinfo database; every date is in UTC");
    return zone;
  }();
  return utc;
}

// TZ as the C library reads it: unset means the system's zone, empty means
// UTC, else a zone name, optionally after ':' or as a path into a zoneinfo
// directory.
const date::time_zone* processZone() {
  const char* tz = std::getenv("TZ");
  std::string name = tz ? tz : "/etc/localtime";
  if (!name.empty() && name.front() == ':') name.erase(0, 1);
  if (const auto pos = name.rfind("zoneinfo/"); pos != std::string::npos) name.erase(0, pos + 9);
  if (name.empty()) return utcZone();
  if (name == "/etc/localtime") {
    try {
      return date::current_zone();
    } catch (const std::exception& e) {
      log(std::string("kit: cannot tell the system's time zone (") + e.what() + "); using UTC");
      return utcZone();
    }
  }
  if (const date::time_zone* zone = findZone(name)) return zone;
  log("kit: unknown time zone \"" + name + "\" in TZ; using UTC");
  return utcZone();
}

void applyZoneLocked(ZoneState& z) {
  if (z.wanted.empty()) {
    z.zone = z.process;
  } else if (!(z.zone = findZone(z.wanted))) {
    log("kit: unknown time zone \"" + z.wanted + "\"; using UTC");
    z.zone = utcZone();
  }
}

void initialiseLocked(ZoneState& z) {
  if (z.initialised) return;
  z.initialised = true;
  z.process = processZone();
  if (auto configured = settings::find("KIT_TIME_ZONE")) z.wanted = *configured;
  applyZoneLocked(z);
}

// Zones live as long as the process, so the pointer outlives the lock.
const date::time_zone* currentZone() {
  ZoneState& z = zoneState();
  std::lock_guard lock(z.mutex);
  initialiseLocked(z);
  return z.zone;
}

date::local_seconds toLocal(date::sys_seconds t) {
  const date::time_zone* zone = currentZone();
  return zone ? zone->to_local(t) : date::local_seconds(t.time_since_epoch());
}

// The offset that reads local time as an instant: a repeated hour's first
// pass, and in a gap the offset before it.
std::chrono::seconds offsetFor(date::local_seconds t) {
  const date::time_zone* zone = currentZone();
  return zone ? zone->get_info(t).first.offset : std::chrono::seconds(0);
}

// The whole seconds a Date can hold.
constexpr std::chrono::seconds kEarliest = std::chrono::ceil<std::chrono::seconds>(Date::min().time_since_epoch());
constexpr std::chrono::seconds kLatest = std::chrono::floor<std::chrono::seconds>(Date::max().time_since_epoch());

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// A pattern split into fields ("yyyy", "MM", …) and literal text.
struct Token {
  char letter = 0;  // 0 = literal
  size_t width = 0;
  std::string literal;
};

std::vector<Token> tokenize(const std::string& pattern) {
  std::vector<Token> tokens;
  const auto addLiteral = [&](char c) {
    if (tokens.empty() || tokens.back().letter != 0) tokens.push_back({});
    tokens.back().literal.push_back(c);
  };
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {  // '' is a quote
        addLiteral('\'');
        i += 2;
        continue;
      }
      size_t j = i + 1;
      for (; j < pattern.size(); ++j) {
        if (pattern[j] != '\'') {
          addLiteral(pattern[j]);
        } else if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
          addLiteral('\'');
          ++j;
        } else {
          break;
        }
      }
      i = j + 1;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      size_t j = i;
      while (j < pattern.size() && pattern[j] == c) ++j;
      tokens.push_back({c, j - i, {}});
      i = j;
    } else {
      addLiteral(c);
      ++i;
    }
  }
  return tokens;
}

std::string padded(long long value, size_t width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", static_cast<int>(width), value);
  return buffer;
}

bool readNumber(const std::string& text, size_t& i, size_t maxDigits, int& out) {
  maxDigits = std::min<size_t>(maxDigits, 9);  // fits an int
  size_t n = 0;
  int value = 0;
  while (i < text.size() && n < maxDigits && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    ++i, ++n;
  }
  if (n == 0) return false;
  out = value;
  return true;
}

// The fields as a local time, out-of-range months, days and clock values
// carried into the next ones; none beyond what the calendar type holds.
std::optional<date::local_seconds> localTime(const DateFields& f) {
  using namespace std::chrono;
  const long long months = static_cast<long long>(f.year) * 12 + (static_cast<long long>(f.month) - 1);
  const long long year = months >= 0 ? months / 12 : -((-months + 11) / 12);
  if (year < static_cast<int>(date::year::min()) || year > static_cast<int>(date::year::max())) return std::nullopt;
  const auto month = static_cast<unsigned>(months - year * 12 + 1);
  const date::local_days first{date::year(static_cast<int>(year)) / date::month(month) / 1};
  return first + date::days(static_cast<long long>(f.day) - 1) + hours(f.hour) + minutes(f.minute) +
         seconds(f.second);
}

}  // namespace

DateFields fieldsOf(Date date) {
  const auto local = toLocal(date::floor<std::chrono::seconds>(date));
  const auto day = date::floor<date::days>(local);
  const date::year_month_day ymd{day};
  const date::hh_mm_ss clock{local - day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count())};
}

std::optional<Date> dateFrom(const DateFields& fields) {
  const std::optional<date::local_seconds> local = localTime(fields);
  if (!local) return std::nullopt;
  // In a gap the clock moves on by the gap: 02:30 reads as 03:30.
  const auto since = local->time_since_epoch() - offsetFor(*local);
  if (since < kEarliest || since > kLatest) return std::nullopt;
  return Date(since);
}

std::optional<DateFields> parseDateFields(const std::string& text, const std::string& pattern) {
  DateFields f;
  int hour12 = -1;
  int pm = -1;
  size_t i = 0;
  for (const Token& t : tokenize(pattern)) {
    if (t.letter == 0) {
      if (text.compare(i, t.literal.size(), t.literal) != 0) return std::nullopt;
      i += t.literal.size();
      continue;
    }
    int value = 0;
    switch (t.letter) {
      case 'y':
        if (t.width == 2) {
          if (!readNumber(text, i, 2, value)) return std::nullopt;
          f.year = value < 50 ? 2000 + value : 1900 + value;  // fixed window for two-digit years
        } else {
          if (!readNumber(text, i, std::max<size_t>(4, t.width), value)) return std::nullopt;
          f.year = value;
        }
        break;
      case 'M': if (!readNumber(text, i, 2, f.month)) return std::nullopt; break;
      case 'd': if (!readNumber(text, i, 2, f.day)) return std::nullopt; break;
      case 'H': if (!readNumber(text, i, 2, f.hour)) return std::nullopt; break;
      case 'h': if (!readNumber(text, i, 2, hour12)) return std::nullopt; break;
      case 'm': if (!readNumber(text, i, 2, f.minute)) return std::nullopt; break;
      case 's': if (!readNumber(text, i, 2, f.second)) return std::nullopt; break;
      case 'a':
        if (text.compare(i, 2, "AM") == 0) {
          pm = 0;
        } else if (text.compare(i, 2, "PM") == 0) {
          pm = 1;
        } else {
          return std::nullopt;
        }
        i += 2;
        break;
      default:
        return std::nullopt;  // a field this reader does not know
    }
  }
  if (i != text.size()) return std::nullopt;
  if (hour12 != -1) {
    if (hour12 < 1 || hour12 > 12) return std::nullopt;
    f.hour = (hour12 % 12) + (pm == 1 ? 12 : 0);
  }
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysInMonth(f.year, f.month) || f.hour > 23 ||
      f.minute > 59 || f.second > 59)
    return std::nullopt;
  if (!dateFrom(f)) return std::nullopt;  // no Date holds it
  return f;
}

std::optional<Date> parseDate(const std::string& text, const std::string& pattern) {
  const std::optional<DateFields> fields = parseDateFields(text, pattern);
  if (!fields) return std::nullopt;
  return dateFrom(*fields);
}

std::string formatDateFields(const DateFields& f, const std::string& pattern) {
  std::string out;
  for (const Token& t : tokenize(pattern)) {
    switch (t.letter) {
      case 0: out += t.literal; break;
      case 'y': out += t.width == 2 ? padded(((f.year % 100) + 100) % 100, 2) : padded(f.year, t.width); break;
      case 'M': out += padded(f.month, t.width); break;
      case 'd': out += padded(f.day, t.width); break;
      case 'H': out += padded(f.hour, t.width); break;
      case 'h': out += padded(f.hour % 12 == 0 ? 12 : f.hour % 12, t.width); break;  // 01–12
      case 'm': out += padded(f.minute, t.width); break;
      case 's': out += padded(f.second, t.width); break;
      case 'a': out += f.hour < 12 ? "AM" : "PM"; break;
      default: out += std::string(t.width, t.letter); break;
    }
  }
  return out;
}

std::string formatDate(Date date, const std::string& pattern) { return formatDateFields(fieldsOf(date), pattern); }

int calendarYearsBetween(Date from, Date to) {
  if (to < from) return -calendarYearsBetween(to, from);
  const DateFields a = fieldsOf(from);
  const DateFields b = fieldsOf(to);
  const std::optional<Date> start = dateFrom(a);
  if (!start) return 0;  // within the first second a Date holds
  int years = b.year - a.year;
  // `from` moved on by that many years (29 February becomes the 28th in a
  // common year); one fewer when that passes `to`.
  const auto passes = [&](int n) {
    DateFields f = a;
    f.year += n;
    f.day = std::min(f.day, daysInMonth(f.year, f.month));
    const std::optional<Date> shifted = dateFrom(f);
    return !shifted || *shifted > to - (from - *start);
  };
  while (years > 0 && passes(years)) --years;
  return years;
}

void setTimeZone(const std::string& tzName) {
  ZoneState& z = zoneState();
  std::lock_guard lock(z.mutex);
  initialiseLocked(z);
  z.wanted = tzName;
  applyZoneLocked(z);
}

std::string timeZone() {
  ZoneState& z = zoneState();
  std::lock_guard lock(z.mutex);
  initialiseLocked(z);
  return z.wanted;
}

}  // namespace kit
