/*
 * Keeps one shared pair of taps and calls the matching one. Setting replaces both at once, so a
 * default RecordTaps, with null pointers, stops the recording.
 */
#include "kit/ui/RecordTaps.h"

#include "kit/ui/MainThread.h"

namespace kit::detail {
namespace {

RecordTaps& taps() {
  static RecordTaps current;  // main thread only
  return current;
}

}  // namespace

void setRecordTaps(RecordTaps newTaps) {
  KIT_ASSERT_MAIN_THREAD();
  taps() = newTaps;
}

void recordAnimation(const AnimationRecord& record) {
  KIT_ASSERT_MAIN_THREAD();
  if (auto tap = taps().animation) tap(record);
}

void recordOpenedURL(const std::string& url) {
  KIT_ASSERT_MAIN_THREAD();
  if (auto tap = taps().openedURL) tap(url);
}

}  // namespace kit::detail
