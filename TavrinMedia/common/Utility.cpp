#include "TavrinMedia/common/Utility.h"

#include <cmath>
#include <regex>

#include "kit/foundation/Dates.h"
#include "kit/foundation/Locale.h"
#include "kit/foundation/Text.h"
#include "kit/system/Reachability.h"

namespace tavrin {

namespace {

// The longest address a mail system accepts; also keeps the backtracking
// matcher's depth bounded for hostile input.
constexpr size_t kMaxEmailLength = 254;

const std::regex& emailPattern() {
  // Made once; matching with a const regex is safe on several threads.
  static const std::regex pattern("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,63}",
                                  std::regex::ECMAScript | std::regex::optimize);
  return pattern;
}

constexpr const char* kSourcePattern = "yyyy-MM-dd'T'HH:mm:ss";
constexpr const char* kDestinationPattern = "MM/dd/yyyy hh:mm:ss";
constexpr size_t kTimestampLength = 19;

}  // namespace

bool Utility::isValidEmail(const std::optional<std::string>& text) {
  if (!text || text->size() > kMaxEmailLength) return false;
  return std::regex_match(*text, emailPattern());
}

std::string Utility::formatCredits(double amount) {
  if (amount == 0 || !std::isfinite(amount)) amount = 0;  // no "-0", "NaN" or "∞"
  kit::Locale locale = kit::Locale::current();
  // The grouping follows no region: always "," from the thousands on.
  locale.groupingSeparator.assign(1, ',');
  locale.minimumGroupingDigits = 1;
  std::string digits = kit::formatDecimal(amount, locale);
  if (!digits.empty() && digits.front() == '-') return digits;
  digits.insert(digits.begin(), '+');
  return digits;
}

std::string Utility::formatCredits(const std::optional<std::string>& text) {
  return formatCredits(text ? kit::text::doubleValue(*text) : 0.0);
}

std::string Utility::dateStringFromString(const std::optional<std::string>& text) {
  if (!text) return {};
  if (text->size() < kTimestampLength) return *text;
  // Read and written in one zone, never as an instant: the fields stay as
  // sent, also in a daylight-saving gap or a repeated hour.
  std::optional<kit::DateFields> fields = kit::parseDateFields(text->substr(0, kTimestampLength), kSourcePattern);
  if (!fields) return *text;
  return kit::formatDateFields(*fields, kDestinationPattern) + (fields->hour < 12 ? " AM" : " PM");
}

bool Utility::isNetworkAvailable() { return kit::Reachability::shared().isInternetReachable(); }

}  // namespace tavrin
