/*
 * Maps class names to a base name, a factory and tables of outlets, actions and properties. The
 * tables fill lazily: a lookup that misses runs the providers still waiting, each once, and tries
 * again. Member lookups climb from a class through its bases, so the nearest entry wins. Bad
 * registrations throw std::logic_error, while lookups answer with null, false or nullopt.
 */
#include "kit/ui/ClassRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "kit/foundation/NoDestructor.h"

namespace kit {

const char* jsonKindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Any: return "any value";
    case JsonKind::Null: return "null";
    case JsonKind::Bool: return "a boolean";
    case JsonKind::Number: return "a number";
    case JsonKind::Integer: return "an integer";
    case JsonKind::String: return "a string";
    case JsonKind::Array: return "an array";
    case JsonKind::Object: return "an object";
  }
  return "?";
}

// Kinds overlap: 3 and 3.0 pass as both Number and Integer, 3.5 as Number only. Any accepts
// everything, null included, except a discarded value, which is what a failed non-throwing parse
// leaves.
bool jsonIsKind(const nlohmann::json& value, JsonKind kind) {
  switch (kind) {
    case JsonKind::Any: return !value.is_discarded();
    case JsonKind::Null: return value.is_null();
    case JsonKind::Bool: return value.is_boolean();
    case JsonKind::Number: return value.is_number();
    case JsonKind::Integer: {
      if (value.is_number_integer()) return true;
      if (!value.is_number_float()) return false;
      double number = value.get<double>();
      // The limit lies below 2^53, up to which a double holds every whole number exactly, so an
      // accepted value has not been rounded to a neighbour.
      return std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e15;
    }
    case JsonKind::String: return value.is_string();
    case JsonKind::Array: return value.is_array();
    case JsonKind::Object: return value.is_object();
  }
  return false;
}

// Names the broad kind only: 3 is "a number", never "an integer". Discarded and binary values end
// up as "no value".
const char* jsonKindOf(const nlohmann::json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a string";
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  return "no value";
}

// Kit's own classes come first, so that a nib may name them without anyone
// registering them.
ClassRegistry::ClassRegistry() : providers_{[](ClassRegistry&) { registerUIClasses(); }} {}

void ClassRegistry::addProvider(Provider provider) {
  KIT_ASSERT_MAIN_THREAD();
  // A provider given twice is kept once, so its registrations are not repeated.
  if (!provider || std::find(providers_.begin(), providers_.end(), provider) != providers_.end()) return;
  // Adding does not run it. It stays pending behind provided_ until a lookup misses, even if
  // earlier providers have already run.
  providers_.push_back(provider);
}

// A provider that looks a class up while it registers finds the providers
// after it, never itself again.
bool ClassRegistry::provide() const {
  // False tells the caller that nothing new was registered, so searching again is pointless.
  if (provided_ == providers_.size()) return false;
  // Lookups are const yet may fill the registry, hence the cast. The loop rereads the size, so a
  // provider added by another provider runs in the same pass.
  auto& self = const_cast<ClassRegistry&>(*this);
  while (provided_ < providers_.size()) providers_[provided_++](self);
  return true;
}

const ClassRegistry::ClassInfo* ClassRegistry::info(const std::string& name) const {
  auto found = classes_.find(name);
  if (found == classes_.end() && provide()) found = classes_.find(name);
  return found == classes_.end() ? nullptr : &found->second;
}

ClassRegistry& ClassRegistry::shared() {
  static NoDestructor<ClassRegistry> registry;
  return *registry;
}

std::string ClassRegistry::demangle(const char* name) {
  int status = 0;
  // The demangler allocates its result with malloc, so it must be released with free, not delete.
  // On failure the name comes back as it was given.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(name);
}

void ClassRegistry::put(const std::string& name, const std::string& base, Factory factory) {
  KIT_ASSERT_MAIN_THREAD();
  if (name.empty()) throw std::logic_error("a registered class needs a name");
  // Only a direct loop is caught here; longer ones, such as A on B on A, are cut off by the walks.
  // The base need not be registered yet, so classes may come in either order.
  if (name == base) throw std::logic_error("class \"" + name + "\" cannot be its own base");
  ClassInfo info;
  info.base = base;
  info.factory = std::move(factory);
  // Replaces the whole entry: registering a name again drops the outlets, actions and properties
  // added to it before.
  classes_[name] = std::move(info);
}

// Goes through info(), so adding a member to a class whose provider is still waiting runs that
// provider first and throws only if the name stays unknown.
ClassRegistry::ClassInfo& ClassRegistry::existing(const std::string& name) {
  auto* found = info(name);
  if (!found) throw std::logic_error("class \"" + name + "\" is not registered");
  return const_cast<ClassInfo&>(*found);
}

bool ClassRegistry::hasClass(const std::string& name) const { return info(name) != nullptr; }

// A class may be registered without a factory: hasClass is then true, but this is false and make
// returns null.
bool ClassRegistry::canMake(const std::string& name) const {
  auto* found = info(name);
  return found && found->factory != nullptr;
}

std::shared_ptr<Object> ClassRegistry::make(const std::string& name) const {
  auto* found = info(name);
  if (!found || !found->factory) return nullptr;
  return found->factory();
}

// nullopt covers both an unknown class and one without a base; hasClass tells them apart.
std::optional<std::string> ClassRegistry::baseOf(const std::string& name) const {
  auto* found = info(name);
  if (!found || found->base.empty()) return std::nullopt;
  return found->base;
}

bool ClassRegistry::isSubclass(const std::string& name, const std::string& base) const {
  std::set<std::string> seen;  // a cycle of bases ends the walk
  for (std::string at = name; !at.empty() && seen.insert(at).second;) {
    // Compared before the lookup, so a non-empty name is a subclass of itself and a base matches
    // by name even if it was never registered.
    if (at == base) return true;
    auto* found = info(at);
    if (!found) return false;
    at = found->base;
  }
  return false;
}

// Walks what is registered now and, after a miss, runs the waiting providers and starts again from
// className. With B based on A and the key only on A, B's table misses and A's answers. The result
// points into the table, so registering that class again leaves it dangling.
template <class Member>
const Member* ClassRegistry::find(const std::string& className, const std::string& key,
                                  std::map<std::string, Member> ClassInfo::*table) const {
  // A member a provider adds to a class registered before it counts too.
  for (bool again = true; again; again = provide()) {
    std::set<std::string> seen;
    for (std::string at = className; !at.empty() && seen.insert(at).second;) {
      auto found = classes_.find(at);
      if (found == classes_.end()) break;
      const auto& members = found->second.*table;
      if (auto member = members.find(key); member != members.end()) return &member->second;
      at = found->second.base;
    }
  }
  return nullptr;
}

const ClassRegistry::OutletInfo* ClassRegistry::findOutlet(const std::string& className,
                                                           const std::string& outlet) const {
  return find(className, outlet, &ClassInfo::outlets);
}

const ClassRegistry::ActionInfo* ClassRegistry::findAction(const std::string& className,
                                                           const std::string& selector) const {
  return find(className, selector, &ClassInfo::actions);
}

const ClassRegistry::PropertyInfo* ClassRegistry::findProperty(const std::string& className,
                                                               const std::string& property) const {
  return find(className, property, &ClassInfo::properties);
}

// Adding the same name again replaces the entry. A subclass may reuse a base's name, and its own
// entry is then found first.
void ClassRegistry::addOutlet(const std::string& className, const std::string& name, OutletInfo info) {
  existing(className).outlets[name] = std::move(info);
}

void ClassRegistry::addAction(const std::string& className, const std::string& selector, ActionInfo info) {
  existing(className).actions[selector] = std::move(info);
}

void ClassRegistry::addProperty(const std::string& className, const std::string& name, PropertyInfo info) {
  existing(className).properties[name] = std::move(info);
}

// Lists what is registered so far without running waiting providers, so a list taken before any
// lookup can be shorter than a later one.
std::vector<std::string> ClassRegistry::classNames() const {
  std::vector<std::string> names;
  for (const auto& [name, info] : classes_) names.push_back(name);
  return names;
}

}  // namespace kit
