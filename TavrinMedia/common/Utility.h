#pragma once
// Small operations that the client and the screens share: the e-mail check,
// the display texts of a credit amount and of a service timestamp, and the
// network check.
//
// Threading: isValidEmail, dateStringFromString and isNetworkAvailable are
// safe on any thread (dateStringFromString runs on the connection queue while
// replies are read); formatCredits is meant for the main thread but is safe
// anywhere.
#include <optional>
#include <string>

#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT Utility {
 public:
  Utility() = delete;

  // Whole-text match of local part "@" domain "." and a top-level label of
  // 2 to 63 letters. No trimming: any blank makes it fail. Absent text and
  // text longer than an address can be (254 bytes) fail.
  static bool isValidEmail(const std::optional<std::string>& text);

  // "+1,234" in the current locale's decimal mark and fraction digits, the
  // grouping mark always ","; a negative amount keeps its own sign ("-50").
  // An amount that is no finite number shows as "+0".
  static std::string formatCredits(double amount);
  // A currency text as the service sent it, read by kit's number rule (its
  // leading decimal number; "nan", "inf", "0x1p4", "1e400" and no number at
  // all read as 0), then shown as above; absent text shows "+0".
  static std::string formatCredits(const std::optional<std::string>& text);

  // The first 19 characters, read as "yyyy-MM-dd'T'HH:mm:ss", written as
  // "MM/dd/yyyy hh:mm:ss" and " AM" or " PM". Text that holds no such
  // timestamp comes back unchanged, so a row still shows what the service
  // sent; absent text gives "".
  static std::string dateStringFromString(const std::optional<std::string>& text);

  // Whether the internet is reachable now.
  static bool isNetworkAvailable();
};

}  // namespace tavrin
