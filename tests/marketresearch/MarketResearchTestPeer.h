#pragma once
// Test access to the market-research flow's process-wide survey profile:
// tests start from none, read the one the flow holds, or give it answers as
// an earlier flow would have.
#include <memory>

#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {

class TNMarketResearchViewControllerTestPeer {
 public:
  // The profile every flow shares; none before a flow needs one and after its end.
  static std::shared_ptr<TNSurveyProfile> sharedProfile() { return TNMarketResearchViewController::sharedProfile(); }
  static void resetSharedProfileForTesting() { TNMarketResearchViewController::sharedProfile().reset(); }
  // The shared profile as an earlier flow left it, made when there is none.
  static std::shared_ptr<TNSurveyProfile> ensureSharedProfile() { return TNMarketResearchViewController::ensureProfile(); }
};

}  // namespace tavrin
