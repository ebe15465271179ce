#pragma once
// The current locale, standing in for NSLocale: settable (default en_US;
// KIT_LOCALE), with its decimal separator, for number formatting in the
// decimal style.
//
// Threading: thread-safe.
#include <string>

#include "kit/KitExport.h"

namespace kit {

struct KIT_EXPORT Locale {
  std::string identifier = "en_US";
  std::string decimalSeparator = ".";
  std::string groupingSeparator = ",";
  // Grouping starts only with this many digits in the highest group's place
  // (2 in Spanish and Polish: 1234 but 12.345).
  int minimumGroupingDigits = 1;

  static Locale current();
  static void setCurrent(Locale locale);
  static Locale named(const std::string& identifier);  // en_US, de_DE, fr_FR, … (unknown: en_US's marks)
};

// The decimal style: up to `maxFractionDigits` fraction digits, rounding
// half to even, grouping by 3 with `groupingSeparator` (empty: no grouping).
KIT_EXPORT std::string formatDecimal(double value, const Locale& locale, int maxFractionDigits = 3);

}  // namespace kit
