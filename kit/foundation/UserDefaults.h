#pragma once
// The user's defaults, standing in for the platform's standard user defaults:
// a key → value store in memory. At first use it loads the property list
// named by the setting KIT_USER_DEFAULTS_FILE, if given (a host may have
// written values there before the framework runs). Nothing is written back.
// A damaged file is renamed to "<file>.damaged" (or ".damaged.1", … so that
// no earlier one is overwritten), the cause is logged and the defaults start
// empty.
//
// Threading: every member may be called from any thread.
//
//   auto list = kit::UserDefaults::standard().arrayForKey("CompletedTransactions");
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/KitExport.h"

namespace kit {

class TestingPeer;

class KIT_EXPORT UserDefaults {
 public:
  static UserDefaults& standard();

  UserDefaults() = default;
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  std::optional<nlohmann::json> objectForKey(const std::string& key) const;
  // None when there is no value or it is not a list.
  std::optional<nlohmann::json> arrayForKey(const std::string& key) const;
  // None when there is no value or it is not a text.
  std::optional<std::string> stringForKey(const std::string& key) const;

  // A null value removes the key, as setting no object does.
  void setObject(const std::string& key, nlohmann::json value);
  void removeObjectForKey(const std::string& key);
  bool synchronize();  // nothing to write; always true

 private:
  friend class TestingPeer;  // resetUserDefaultsForTesting (kit_testing)
  void loadLocked() const;

  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  mutable std::map<std::string, nlohmann::json> values_;
};

}  // namespace kit
