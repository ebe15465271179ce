#pragma once
// Fixes the moment the date-of-birth screen counts the user's age to.
#include <optional>

#include "kit/foundation/Dates.h"
#include "TavrinMedia/marketresearch/TNDateOfBirthViewController.h"

namespace tavrin {

class TNDateOfBirthViewControllerTestPeer {
 public:
  // none: the system clock again.
  static void setNow(std::optional<kit::Date> now) { TNDateOfBirthViewController::fixedNowForTesting() = now; }
};

}  // namespace tavrin
