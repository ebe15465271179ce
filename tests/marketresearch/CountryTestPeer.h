#pragma once
// Forgets the process-wide country list, so that the next country screen
// reads the property list again.
#include "TavrinMedia/marketresearch/TNCountryViewController.h"

namespace tavrin {

class TNCountryViewControllerTestPeer {
 public:
  static void resetCountriesList() { TNCountryViewController::sharedCountriesList().reset(); }
};

}  // namespace tavrin
