#pragma once
// The demo's market-research part: the stand-alone flow presented on a
// headless phone screen; the user answers every question through its
// screens, the profile is sent, and the body the service received is shown.
#include "examples/host/ScreensDemo.h"

namespace host {

bool runMarketResearchDemo(const RequestLog& requests);

}  // namespace host
