/*
 * Fans each animation and opened address out to the live recorders, which enter a shared list when
 * made and leave it when destroyed.
 */
#include <algorithm>

#include "kit/ui/RecordTaps.h"
#include "kit/ui/Testing.h"

namespace kit {
namespace {

// The live recorders, main thread only; each removes itself.
std::vector<TestRecorder*>& recorders() {
  static std::vector<TestRecorder*> live;
  return live;
}

}  // namespace

void TestRecorder::takeAnimation(const AnimationRecord& record) {
  KIT_ASSERT_MAIN_THREAD();
  for (TestRecorder* recorder : recorders()) recorder->animations_.push_back(record);
}

void TestRecorder::takeOpenedURL(const std::string& url) {
  KIT_ASSERT_MAIN_THREAD();
  for (TestRecorder* recorder : recorders()) recorder->openedURLs_.push_back(url);
}

TestRecorder::TestRecorder() {
  KIT_ASSERT_MAIN_THREAD();
  // Each recorder passes the same two functions. The destructor does not take them out, so a call
  // after the last recorder has gone loops over an empty list.
  detail::setRecordTaps({.animation = &TestRecorder::takeAnimation, .openedURL = &TestRecorder::takeOpenedURL});
  recorders().push_back(this);
}

TestRecorder::~TestRecorder() {
  KIT_ASSERT_MAIN_THREAD();
  auto& live = recorders();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::optional<AnimationRecord> TestRecorder::lastAnimation() const {
  // Calling back() on an empty vector is undefined behaviour.
  if (animations_.empty()) return std::nullopt;
  return animations_.back();
}

void TestRecorder::clear() {
  animations_.clear();
  openedURLs_.clear();
}

}  // namespace kit
