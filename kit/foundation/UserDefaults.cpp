/*
 * Keeps a table of JSON values in memory, filled from the property list file that the setting
 * KIT_USER_DEFAULTS_FILE names. Reads and changes take the mutex and call loadLocked first, so the
 * file is read on first use, not at start-up. The typed getters go through objectForKey and turn a
 * value of the wrong type into none. Setting and removing change only the table in memory.
 */
#include "kit/foundation/UserDefaults.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>

#include "kit/foundation/Log.h"
#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Settings.h"

namespace kit {

namespace {

// Moves a damaged file out of the way under a name that no file has yet, so
// that neither it nor an earlier damaged one is ever overwritten. The name
// taken, or none.
std::optional<std::string> setAside(const std::string& path) {
  for (int n = 0; n < 1000; ++n) {
    // Tries "x.damaged" first, then "x.damaged.1" up to "x.damaged.999".
    std::string target = path + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
    // RENAME_NOREPLACE makes the check and the move one step, so a file created in between is not
    // overwritten.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    // Only a taken name is worth another try.
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  static NoDestructor<UserDefaults> defaults;
  return *defaults;
}

// The caller must hold mutex_.
void UserDefaults::loadLocked() const {
  if (loaded_) return;
  // Set before reading, so a failed load is not tried again.
  loaded_ = true;
  const auto path = settings::find("KIT_USER_DEFAULTS_FILE");
  if (!path || path->empty()) return;
  // Tested apart from parsing, so that a file that cannot be opened is not renamed as damaged.
  if (!std::ifstream(*path, std::ios::binary)) {
    log("kit: the user defaults file " + *path + " cannot be opened; the defaults start empty");
    return;
  }
  std::string error;
  auto plist = readPropertyList(*path, &error);
  if (plist && !plist->is_object()) error = "it holds no dictionary";
  if (!error.empty()) {
    // Kept for whoever wants to look at it; the next write starts afresh.
    const auto keptAs = setAside(*path);
    log("kit: the user defaults file " + *path + " is damaged (" + error + "); " +
        (keptAs ? "set aside as " + *keptAs : "it cannot be set aside (" + std::string(std::strerror(errno)) + ")") +
        "; the defaults start empty");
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
  // A null, or the discarded value of a failed parse, removes the key.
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

}  // namespace kit
