#pragma once
// A test's view of the log (kit_testing): while a capture lives, every line
// that kit::log writes is also recorded in it and, when the capture is
// quiet (the default), kept from standard error. Several may live at once;
// each sees every line.
//
//   kit::LogCapture log;
//   ... the request fails ...
//   EXPECT_TRUE(log.contains("Error: no reply"));
//
// Threading: thread-safe; lines logged on any thread are recorded.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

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
  // The log's tap: records the line in every live capture; true when one of
  // them is quiet.
  static bool take(const std::string& line);

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  bool quiet_;
};

}  // namespace kit
