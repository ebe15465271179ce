#pragma once
// Dates in the Gregorian calendar with ASCII digits, standing in for
// NSDateFormatter and NSCalendar. Patterns: "yyyy-MM-dd'T'HH:mm:ss" (reading),
// "MM/dd/yy", "yyyy-MM-dd", "MM/dd/yyyy hh:mm:ss" (writing). Zones come from
// the system's zoneinfo; the zone is settable (default: KIT_TIME_ZONE, else
// the zone the process's TZ names, else the system's). Nothing here writes
// the environment or the C library's zone state.
//
// A Date holds the years 1677 to 2262 (nanoseconds around 1970); text
// outside that range does not read as a Date.
//
// Threading: thread-safe; no shared mutable formatter state.
#include <chrono>
#include <optional>
#include <string>

#include "kit/KitExport.h"

namespace kit {

using Date = std::chrono::system_clock::time_point;

struct KIT_EXPORT DateFields {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Reads text in `pattern` in the current time zone; none when it doesn't
// match or no Date holds it.
KIT_EXPORT std::optional<Date> parseDate(const std::string& text, const std::string& pattern);
KIT_EXPORT std::string formatDate(Date date, const std::string& pattern);
KIT_EXPORT DateFields fieldsOf(Date date);  // in the current time zone
// The instant of local fields in the current zone (values beyond a field's
// range carry into the next). A repeated hour gives its first pass; a time
// in a daylight-saving gap is read with the offset before the gap, so
// 02:30 in a gap from 02:00 to 03:00 is the instant of 03:30. None when no
// Date holds it.
KIT_EXPORT std::optional<Date> dateFrom(const DateFields& fields);

// Text read and written in one zone without becoming an instant: the date
// and clock fields pass through unchanged, also inside a daylight-saving
// gap or a repeated hour. Reading refuses what parseDate refuses.
KIT_EXPORT std::optional<DateFields> parseDateFields(const std::string& text, const std::string& pattern);
KIT_EXPORT std::string formatDateFields(const DateFields& fields, const std::string& pattern);
// Whole calendar years from `from` to `to` (negative when `to` is earlier).
KIT_EXPORT int calendarYearsBetween(Date from, Date to);

// "UTC", "America/New_York", "" = the process's zone. An unknown name is
// logged and reads as UTC.
KIT_EXPORT void setTimeZone(const std::string& tzName);
KIT_EXPORT std::string timeZone();

}  // namespace kit
