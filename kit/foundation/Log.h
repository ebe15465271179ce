#pragma once
// One line per call on standard error, with the framework's fixed texts. A
// test captures the lines with a LogCapture (kit/foundation/LogCapture.h,
// in kit_testing).
//
// Threading: thread-safe; lines from several threads never interleave.
#include <string>

#include "kit/KitExport.h"

namespace kit {

KIT_EXPORT void log(const std::string& line);

}  // namespace kit
