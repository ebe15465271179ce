#pragma once
// KIT_ASSERT_MAIN_THREAD(): kit/ui is touched on the main thread only. While
// the checks are on, a call from any other thread writes the name of the
// call to standard error and aborts the process. The build turns them on
// with KIT_MAIN_THREAD_CHECKS=1 (CMake option TAVRIN_MAIN_THREAD_CHECKS, on
// in Debug and sanitizer builds); a translation unit built without the
// definition checks unless NDEBUG is defined. Off, the check is nothing.
//
// Threading: callable on any thread; telling them apart is its purpose.
//
//   void setAlpha(double alpha) {
//     KIT_ASSERT_MAIN_THREAD();
//     alpha_ = alpha;
//   }
#include "kit/foundation/RunLoop.h"
#include "kit/KitExport.h"

#ifndef KIT_MAIN_THREAD_CHECKS
#ifdef NDEBUG
#define KIT_MAIN_THREAD_CHECKS 0
#else
#define KIT_MAIN_THREAD_CHECKS 1
#endif
#endif

namespace kit::detail {
[[noreturn]] KIT_EXPORT void mainThreadViolation(const char* file, int line, const char* function);
}  // namespace kit::detail

#if KIT_MAIN_THREAD_CHECKS
#define KIT_ASSERT_MAIN_THREAD()                                                   \
  do {                                                                             \
    if (!::kit::isMainThread())                                                    \
      ::kit::detail::mainThreadViolation(__FILE__, __LINE__, __PRETTY_FUNCTION__); \
  } while (false)
#else
#define KIT_ASSERT_MAIN_THREAD() \
  do {                           \
  } while (false)
#endif
