/*
 * Names the offending function, file and line, flushing before abort, which need not flush open
 * streams.
 */
#include "kit/ui/MainThread.h"

#include <cstdio>
#include <cstdlib>

namespace kit::detail {

void mainThreadViolation(const char* file, int line, const char* function) {
  std::fprintf(stderr, "kit: UI touched off the main thread in %s (%s:%d)\n", function, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kit::detail
