#pragma once
// Dates in the Gregorian calendar with ASCII digits, standing in for
// NSDateFormatter and NSCalendar. Patterns: "yyyy-MM-dd'T'HH:mm:ss" (reading),
// "MM/dd/yy", "yyyy-MM-dd", "MM/dd/yyyy hh:mm:ss" (writing). The time zone
// is settable for tests (default: the process's TZ; KIT_TIME_ZONE).
//
// Threading: thread-safe; no shared mutable formatter state.
#include <chrono>
#include <optional>
#include <string>

namespace kit {

using Date = std::chrono::system_clock::time_point;

struct DateFields {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Reads text in `pattern` in the current time zone; none when it doesn't match.
std::optional<Date> parseDate(const std::string& text, const std::string& pattern);
std::string formatDate(Date date, const std::string& pattern);
DateFields fieldsOf(Date date);  // in the current time zone
Date dateFrom(const DateFields& fields);
// Whole calendar years from `from` to `to` (negative when `to` is earlier).
int calendarYearsBetween(Date from, Date to);

void setTimeZone(const std::string& tzName);  // "UTC", "America/New_York", "" = process default
std::string timeZone();

}  // namespace kit
