/*
 * Looks up named settings in two maps under one mutex: a value set in code wins over the
 * environment variable of the same name, and get returns its fallback when neither exists.
 */
#include "kit/foundation/Settings.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "kit/foundation/NoDestructor.h"

namespace kit::settings {
namespace {

struct Store {
  std::mutex mutex;
  std::map<std::string, std::string> given;                       // set in code
  std::map<std::string, std::optional<std::string>> environment;  // read once per name
};

Store& store() {
  static NoDestructor<Store> instance;
  return *instance;
}

}  // namespace

std::optional<std::string> find(const std::string& name) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (auto it = s.given.find(name); it != s.given.end()) return it->second;
  auto env = s.environment.find(name);
  // An unset variable is cached too, as nullopt, so a change to the environment after the first
  // lookup goes unseen.
  if (env == s.environment.end()) {
    const char* value = std::getenv(name.c_str());
    std::optional<std::string> read;
    if (value) read = std::string(value);
    env = s.environment.emplace(name, std::move(read)).first;
  }
  return env->second;
}

std::string get(const std::string& name, const std::string& fallback) {
  auto value = find(name);
  return value ? *value : fallback;
}

void set(const std::string& name, std::string value) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.given[name] = std::move(value);
}

void clear(const std::string& name) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  // Drops only the value set in code; find then answers from the environment again.
  s.given.erase(name);
}

}  // namespace kit::settings
