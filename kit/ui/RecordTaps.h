#pragma once
// Internal: where animate and openURL report what a headless screen cannot
// show. kit_testing's TestRecorder sets the taps; a host sets none, so
// nothing is kept.
//
// Threading: main thread only.
#include <string>

namespace kit {
struct AnimationRecord;
}  // namespace kit

namespace kit::detail {

struct RecordTaps {
  void (*animation)(const AnimationRecord& record) = nullptr;
  void (*openedURL)(const std::string& url) = nullptr;
};
void setRecordTaps(RecordTaps taps);

// Called by animate and openURL: hands the call to the taps, if any.
void recordAnimation(const AnimationRecord& record);
void recordOpenedURL(const std::string& url);

}  // namespace kit::detail
