#pragma once
// Test access to the market-research flow's process-wide survey profile:
// tests start from none and read the one the flow holds.
#include <memory>

#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {

class TNMarketResearchViewControllerTestPeer {
 public:
  // The profile every flow shares; none before a flow needs one and after its end.
  static std::shared_ptr<TNSurveyProfile> sharedProfile() { return TNMarketResearchViewController::sharedProfile(); }
  static void resetSharedProfileForTesting() { TNMarketResearchViewController::sharedProfile().reset(); }
};

}  // namespace tavrin
