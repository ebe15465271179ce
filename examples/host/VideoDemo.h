#pragma once
// The demo's stand-alone rewarded video: fetched with the factory,
// presented, played to its end under the default media engine, credited,
// then Get and the app going to the background, printing what shows.
#include <memory>

#include "examples/host/ScreensDemo.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/rewardedvideo/TNVideoPlayerSupport.h"

namespace host {

bool runRewardedVideoDemo(const RequestLog& requests);

// Prints the countdown of a video screen as the user reads it, until the
// player has given way and the label reads 0; false on the time-out.
bool printCountdown(const tavrin::VideoPlayerScreen& screen, const std::shared_ptr<kit::Label>& label);

}  // namespace host
