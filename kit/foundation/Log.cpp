#include "kit/foundation/Log.h"

#include <algorithm>
#include <cstdio>

#include "kit/foundation/NoDestructor.h"

namespace kit {
namespace {

// The live captures. Never destroyed, so a line logged from a static
// destructor still finds a valid registry.
struct Registry {
  std::mutex mutex;
  std::vector<LogCapture*> captures;  // not owned; each removes itself
};

Registry& registry() {
  static NoDestructor<Registry> instance;
  return *instance;
}

}  // namespace

void log(const std::string& line) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  bool quiet = false;
  for (LogCapture* capture : r.captures) {
    std::lock_guard captureLock(capture->mutex_);
    capture->lines_.push_back(line);
    quiet = quiet || capture->quiet_;
  }
  if (quiet) return;
  // One write per line under the registry's lock, so lines never interleave.
  std::string out = line;
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.captures.push_back(this);
}

LogCapture::~LogCapture() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.captures.erase(std::remove(r.captures.begin(), r.captures.end(), this), r.captures.end());
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::contains(const std::string& line) const { return count(line) > 0; }

size_t LogCapture::count(const std::string& line) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace kit
