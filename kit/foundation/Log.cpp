#include "kit/foundation/Log.h"

#include <cstdio>
#include <mutex>

#include "kit/foundation/LogTap.h"
#include "kit/foundation/NoDestructor.h"

namespace kit {
namespace {

// Never destroyed, so a line logged from a static destructor still finds a
// valid lock.
struct Registry {
  std::mutex mutex;
  detail::LogTap tap = nullptr;
};

Registry& registry() {
  static NoDestructor<Registry> instance;
  return *instance;
}

}  // namespace

void log(const std::string& line) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (r.tap && r.tap(line)) return;
  // One write per line under the registry's lock, so lines never interleave.
  std::string out = line;
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

namespace detail {

void setLogTap(LogTap tap) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.tap = tap;
}

}  // namespace detail

}  // namespace kit
