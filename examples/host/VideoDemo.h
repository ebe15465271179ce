#pragma once
// The demo's stand-alone rewarded video: fetched with the factory,
// presented, played to its end under the default media engine, credited,
// then Get and the app going to the background, printing what shows.
#include "examples/host/ScreensDemo.h"

namespace host {

bool runRewardedVideoDemo(const RequestLog& requests);

}  // namespace host
