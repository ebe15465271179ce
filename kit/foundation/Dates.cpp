#include "kit/foundation/Dates.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/Settings.h"

namespace kit {
namespace {

// The C library's zone rules are process-wide (TZ). Every conversion here
// sets TZ to the wanted zone under one lock, and only when it changes, so
// the environment is written rarely and conversions never race each other.
struct ZoneState {
  std::mutex mutex;
  bool initialised = false;
  std::string wanted;                 // "" = the process's own zone
  std::optional<std::string> original;  // TZ as the process started
  std::optional<std::string> applied;   // TZ as we last left it
};

ZoneState& zoneState() {
  static NoDestructor<ZoneState> state;
  return *state;
}

void applyZoneLocked(ZoneState& z) {
  if (!z.initialised) {
    z.initialised = true;
    if (const char* tz = std::getenv("TZ")) z.original = std::string(tz);
    z.applied = z.original;
    if (auto configured = settings::find("KIT_TIME_ZONE")) z.wanted = *configured;
    tzset();
  }
  std::optional<std::string> target = z.wanted.empty() ? z.original : std::optional<std::string>(z.wanted);
  // Unsetting TZ would rewrite the environment's table; naming the system's
  // zone file is the same zone.
  if (!target && z.applied) target = std::string(":/etc/localtime");
  if (target == z.applied) return;
  setenv("TZ", target->c_str(), 1);
  tzset();
  z.applied = target;
}

long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::tm localFields(long long seconds) {
  ZoneState& z = zoneState();
  std::lock_guard lock(z.mutex);
  applyZoneLocked(z);
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

long long localToSeconds(const DateFields& f) {
  ZoneState& z = zoneState();
  std::lock_guard lock(z.mutex);
  applyZoneLocked(z);
  std::tm tm{};
  tm.tm_year = f.year - 1900;
  tm.tm_mon = f.month - 1;
  tm.tm_mday = f.day;
  tm.tm_hour = f.hour;
  tm.tm_min = f.minute;
  tm.tm_sec = f.second;
  tm.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&tm));
}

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

}  // namespace

DateFields fieldsOf(Date date) {
  using namespace std::chrono;
  const long long ns = duration_cast<nanoseconds>(date.time_since_epoch()).count();
  const std::tm tm = localFields(floorDiv(ns, 1'000'000'000));
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

Date dateFrom(const DateFields& fields) {
  return Date(std::chrono::seconds(localToSeconds(fields)));
}

std::optional<Date> parseDate(const std::string& text, const std::string& pattern) {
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
  return dateFrom(f);
}

std::string formatDate(Date date, const std::string& pattern) {
  const DateFields f = fieldsOf(date);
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

int calendarYearsBetween(Date from, Date to) {
  if (to < from) return -calendarYearsBetween(to, from);
  const DateFields a = fieldsOf(from);
  const DateFields b = fieldsOf(to);
  int years = b.year - a.year;
  // `from` moved on by that many years (29 February becomes the 28th in a
  // common year); one fewer when that passes `to`.
  const auto shifted = [&](int n) {
    DateFields f = a;
    f.year += n;
    f.day = std::min(f.day, daysInMonth(f.year, f.month));
    return dateFrom(f) + (from - dateFrom(a));
  };
  while (years > 0 && shifted(years) > to) --years;
  return years;
}

void setTimeZone(const std::string& tzName) {
  ZoneState& z = zoneState();
  std::lock_guard lock(z.mutex);
  applyZoneLocked(z);  // first use reads the process's zone before it changes
  z.wanted = tzName;
  applyZoneLocked(z);
}

std::string timeZone() {
  ZoneState& z = zoneState();
  std::lock_guard lock(z.mutex);
  applyZoneLocked(z);
  return z.wanted;
}

}  // namespace kit
