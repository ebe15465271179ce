/*
 * Answers with the advertising identifier and the tracking permission, each looked up in order: a
 * value set by the program, then the setting, then a default. The set values live in one state
 * shared by the whole process and guarded by its mutex, which is released before the settings are
 * read.
 */
#include "kit/system/AdvertisingIdentifier.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>

#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/Settings.h"

namespace kit {
namespace {

struct IdentifierState {
  std::mutex mutex;
  std::optional<std::string> uuid;
  std::optional<bool> trackingEnabled;
};

IdentifierState& state() {
  static NoDestructor<IdentifierState> s;
  return *s;
}

std::string upper(std::string text) {
  for (char& c : text) {
    // Changes ASCII letters only and so does not depend on the locale; digits and hyphens pass
    // through.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A version 4 UUID (RFC 4122): 122 random bits, made once per process as
// the platform does for an app that has not been given an identifier.
const std::string& processIdentifier() {
  static const std::string id = [] {
    std::random_device device;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
      uint32_t word = device();
      // Splits each 32-bit word into four bytes, lowest first.
      for (size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
    }
    // The high four bits hold the version, 4, so 0xAB becomes 0x4B. In byte 8 the top two bits
    // hold the variant, binary 10, so 0xFF becomes 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    // Room for 32 hex digits, 4 hyphens and the closing null.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return std::string(text);
  }();
  return id;
}

}  // namespace

AdvertisingIdentifier& AdvertisingIdentifier::shared() {
  static AdvertisingIdentifier identifier;
  return identifier;
}

std::string AdvertisingIdentifier::uuidString() const {
  {
    std::lock_guard lock(state().mutex);
    if (state().uuid) return *state().uuid;
  }
  if (auto fromSetting = settings::find("KIT_ADVERTISING_ID"); fromSetting && !fromSetting->empty()) {
    return upper(*fromSetting);
  }
  return processIdentifier();
}

bool AdvertisingIdentifier::isAdvertisingTrackingEnabled() const {
  {
    std::lock_guard lock(state().mutex);
    if (state().trackingEnabled) return *state().trackingEnabled;
  }
  std::string value = settings::get("KIT_TRACKING_ENABLED", "1");
  // The comparison is exact, so any other text, "False" included, counts as enabled.
  return !(value == "0" || value == "false" || value == "no" || value == "NO");
}

void AdvertisingIdentifier::setUUIDString(std::string uuid) {
  std::lock_guard lock(state().mutex);
  state().uuid = upper(std::move(uuid));
}

void AdvertisingIdentifier::setAdvertisingTrackingEnabled(bool enabled) {
  std::lock_guard lock(state().mutex);
  state().trackingEnabled = enabled;
}

// Drops the set values, so the settings apply again. The random identifier is not made anew:
// without a setting, the same one returns for the life of the process.
void AdvertisingIdentifier::reset() {
  std::lock_guard lock(state().mutex);
  state().uuid.reset();
  state().trackingEnabled.reset();
}

}  // namespace kit
