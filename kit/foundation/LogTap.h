#pragma once
// Internal: how kit_testing's LogCapture sees the log. log() hands each line
// to the tap under its lock, so lines keep their order and a tap is never
// called twice at once; a tap that answers true keeps the line from
// standard error. Without a tap (a host) nothing is kept.
//
// Threading: setLogTap from any thread.
#include <string>

namespace kit::detail {

using LogTap = bool (*)(const std::string& line);
void setLogTap(LogTap tap);

}  // namespace kit::detail
