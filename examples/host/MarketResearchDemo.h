#pragma once
// The demo's market-research part: the flow presented on its own for a user
// the service knows no survey profile for, walked through the questionnaire
// as a user would, printing each screen's headings, the submission's outcome
// and the body the service received; then, for another new user, the same
// questionnaire opened from the offer wall's survey-profile card, ending with
// the wall's survey rows.
#include "examples/host/ScreensDemo.h"

namespace host {

bool runMarketResearchDemo(const RequestLog& requests);

}  // namespace host
