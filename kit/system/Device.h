#pragma once
// The device the host runs on, standing in for UIDevice: its model text and
// user-interface idiom. Defaults from KIT_DEVICE_MODEL ("iPhone") and
// KIT_DEVICE_IDIOM ("phone" or "pad"); settable while the program runs.
//
// Threading: thread-safe.
#include <string>

#include "kit/KitExport.h"

namespace kit {

enum class UserInterfaceIdiom { Phone, Pad };

class KIT_EXPORT Device {
 public:
  static Device& current();
  std::string model() const;
  UserInterfaceIdiom userInterfaceIdiom() const;
  void setModel(std::string model);
  void setUserInterfaceIdiom(UserInterfaceIdiom idiom);
  void reset();  // back to the settings' values

 private:
  Device() = default;
};

}  // namespace kit
