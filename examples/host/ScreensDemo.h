#pragma once
// The demo's screens part: the offer wall presented on a headless phone
// screen and used as a user would (scroll, tap), printing what shows.
#include <functional>
#include <string>
#include <vector>

namespace host {

// The requests the service received since the demo started, as
// "METHOD path?query" lines; empty when the service runs elsewhere.
using RequestLog = std::function<std::vector<std::string>()>;

bool runScreensDemo(const RequestLog& requests);

}  // namespace host
