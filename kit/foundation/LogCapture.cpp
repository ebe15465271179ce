#include "kit/foundation/LogCapture.h"

#include <algorithm>

#include "kit/foundation/LogTap.h"
#include "kit/foundation/NoDestructor.h"

namespace kit {
namespace {

// The live captures. Never destroyed, so a line logged from a static
// destructor still finds a valid list. log() calls the tap under its own
// lock, then this one is taken: a capture is never added or removed while a
// line is being recorded in it.
struct Captures {
  std::mutex mutex;
  std::vector<LogCapture*> live;  // not owned; each removes itself
};

Captures& captures() {
  static NoDestructor<Captures> instance;
  return *instance;
}

}  // namespace

bool LogCapture::take(const std::string& line) {
  Captures& c = captures();
  std::lock_guard lock(c.mutex);
  bool quiet = false;
  for (LogCapture* capture : c.live) {
    std::lock_guard captureLock(capture->mutex_);
    capture->lines_.push_back(line);
    quiet = quiet || capture->quiet_;
  }
  return quiet;
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
  // Set once, outside this list's lock: log() takes its lock, then ours.
  static std::once_flag tapSet;
  std::call_once(tapSet, [] { detail::setLogTap(&LogCapture::take); });
  Captures& c = captures();
  std::lock_guard lock(c.mutex);
  c.live.push_back(this);
}

LogCapture::~LogCapture() {
  Captures& c = captures();
  std::lock_guard lock(c.mutex);
  c.live.erase(std::remove(c.live.begin(), c.live.end(), this), c.live.end());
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
