#pragma once
// One line per call on standard error, with the framework's fixed texts. A
// test captures the lines with a LogCapture.
//
// Threading: thread-safe; lines from several threads never interleave.
#include <mutex>
#include <string>
#include <vector>

namespace kit {

void log(const std::string& line);

// While alive, every logged line is also recorded here (and, unless
// quiet is false, not written to standard error).
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  bool contains(const std::string& line) const;
  size_t count(const std::string& line) const;
  void clear();

 private:
  friend void log(const std::string& line);
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  bool quiet_;
};

}  // namespace kit
