#pragma once
// The advertising identifier and whether the user allows advertising
// tracking, standing in for ASIdentifierManager. Defaults: KIT_ADVERTISING_ID
// (else a random identifier per process) and KIT_TRACKING_ENABLED ("1").
// Both are read afresh on every call and settable while running.
//
// Threading: thread-safe.
#include <string>

#include "kit/KitExport.h"

namespace kit {

class KIT_EXPORT AdvertisingIdentifier {
 public:
  static AdvertisingIdentifier& shared();
  std::string uuidString() const;  // upper-case UUID text
  bool isAdvertisingTrackingEnabled() const;
  void setUUIDString(std::string uuid);
  void setAdvertisingTrackingEnabled(bool enabled);
  void reset();

 private:
  AdvertisingIdentifier() = default;
};

}  // namespace kit
