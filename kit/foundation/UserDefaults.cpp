#include "kit/foundation/UserDefaults.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Settings.h"

namespace kit {

UserDefaults& UserDefaults::standard() {
  static NoDestructor<UserDefaults> defaults;
  return *defaults;
}

void UserDefaults::loadLocked() const {
  if (loaded_) return;
  loaded_ = true;
  const auto path = settings::find("KIT_USER_DEFAULTS_FILE");
  if (!path || path->empty()) return;
  const auto plist = readPropertyList(*path);
  if (!plist || !plist->is_object()) {
    log("kit: the user defaults file " + *path + " is not a readable property-list dictionary");
    return;
  }
  for (auto it = plist->begin(); it != plist->end(); ++it) values_.emplace(it.key(), it.value());
}

std::optional<nlohmann::json> UserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  loadLocked();
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<nlohmann::json> UserDefaults::arrayForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value || !value->is_array()) return std::nullopt;
  return value;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

void UserDefaults::setObject(const std::string& key, nlohmann::json value) {
  std::lock_guard lock(mutex_);
  loadLocked();
  if (value.is_null() || value.is_discarded()) {
    values_.erase(key);
  } else {
    values_[key] = std::move(value);
  }
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  loadLocked();
  values_.erase(key);
}

bool UserDefaults::synchronize() { return true; }

void UserDefaults::resetForTesting() {
  std::lock_guard lock(mutex_);
  values_.clear();
  loaded_ = false;
}

}  // namespace kit
