/*
 * Reports the device's model and idiom, preferring a value set by the program over the setting and
 * the setting over a default. The set values are shared by the whole process under one mutex.
 */
#include "kit/system/Device.h"

#include <mutex>
#include <optional>

#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/Settings.h"

namespace kit {
namespace {

struct DeviceState {
  std::mutex mutex;
  std::optional<std::string> model;
  std::optional<UserInterfaceIdiom> idiom;
};

DeviceState& state() {
  static NoDestructor<DeviceState> s;
  return *s;
}

}  // namespace

Device& Device::current() {
  static Device device;
  return device;
}

std::string Device::model() const {
  {
    std::lock_guard lock(state().mutex);
    if (state().model) return *state().model;
  }
  return settings::get("KIT_DEVICE_MODEL", "iPhone");
}

UserInterfaceIdiom Device::userInterfaceIdiom() const {
  {
    // The lock ends with this block because model(), called further down, takes the same mutex,
    // and std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(state().mutex);
    if (state().idiom) return *state().idiom;
  }
  if (auto idiom = settings::find("KIT_DEVICE_IDIOM")) {
    // The match is exact; any other text, such as "Pad", falls through to the model.
    if (*idiom == "pad") return UserInterfaceIdiom::Pad;
    if (*idiom == "phone") return UserInterfaceIdiom::Phone;
  }
  // Without a stated idiom the model decides, so KIT_DEVICE_MODEL=iPad alone
  // gives a consistent tablet.
  return model().starts_with("iPad") ? UserInterfaceIdiom::Pad : UserInterfaceIdiom::Phone;
}

void Device::setModel(std::string model) {
  std::lock_guard lock(state().mutex);
  state().model = std::move(model);
}

void Device::setUserInterfaceIdiom(UserInterfaceIdiom idiom) {
  std::lock_guard lock(state().mutex);
  state().idiom = idiom;
}

void Device::reset() {
  std::lock_guard lock(state().mutex);
  state().model.reset();
  state().idiom.reset();
}

}  // namespace kit
