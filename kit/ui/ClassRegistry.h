#pragma once
// Makes UI objects by class name and knows what a nib may set on each class:
// outlets (typed links to other objects, held strongly or weakly as the
// class stores them), actions (selector text → member call, with or without
// the sender) and properties (name → setter from a JSON value of a declared
// kind). A class names its base and inherits the base's members; a lookup
// walks up the chain, so a member added to a base later is seen by every
// subclass.
//
// Registration is explicit: no static initialisers that a linker may drop.
// A library whose classes nibs name adds a provider, a function that
// registers them; before a lookup (of a class or a member) fails, the
// registry runs each provider not run yet, once. Kit's own classes
// (kit::registerUIClasses()) are the first provider, so a nib may name them
// without anyone registering them first. A lookup that still finds nothing
// fails as before: a nib naming such a class is a NibError.
//
// Threading: main thread only, like all of kit/ui.
//
//   void MyCell::registerClass(kit::ClassRegistry& registry) {
//     registry.registerClass<MyCell>("MyCell", "View")
//         .weakOutlet("nameLabel", &MyCell::nameLabel_)
//         .strongOutlet("creditsBtn", &MyCell::creditsBtn_)
//         .action("onCreditsBtnPressed:", &MyCell::onCreditsBtnPressed)   // void (Object* sender)
//         .action("onClose", &MyCell::onClose)                            // void ()
//         .property("radius", kit::JsonKind::Number,
//                   [](MyCell& cell, const nlohmann::json& v, kit::NibContext&) { cell.radius_ = v.get<double>(); });
//   }
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/KitExport.h"
#include "kit/ui/Object.h"

namespace kit {

class Bundle;
template <typename T>
class NoDestructor;

// Every failure of nib loading: the message names the nib and the entry.
class KIT_EXPORT NibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The JSON kind a property accepts. Number accepts integers too; Integer
// only whole numbers.
enum class JsonKind { Any, Null, Bool, Number, Integer, String, Array, Object };
KIT_EXPORT const char* jsonKindName(JsonKind kind);
KIT_EXPORT bool jsonIsKind(const nlohmann::json& value, JsonKind kind);
KIT_EXPORT const char* jsonKindOf(const nlohmann::json& value);

// When a property is applied: at once while its object is made (before its
// subviews), or once every object of the nib exists (for properties that
// refer to other entries by id, such as constraints).
enum class PropertyPhase { Immediate, AfterObjects };

// What a property setter may ask of the nib being loaded.
class KIT_EXPORT NibContext {
 public:
  virtual ~NibContext() = default;
  virtual const std::string& nibName() const = 0;
  virtual const Bundle& bundle() const = 0;
  // The file's owner (nullptr when instantiated without one).
  virtual std::shared_ptr<Object> owner() const = 0;
  // "owner" or an entry's "id"; nullptr when there is none.
  virtual std::shared_ptr<Object> objectWithId(const std::string& id) const = 0;
  // Adopts an object that a property made (a constraint): it is kept alive
  // by whoever the setter gave it to, gets its outlet connected to the
  // owner (when outletName is set) and gets awakeFromNib with the rest.
  virtual void addObject(const std::shared_ptr<Object>& object, std::optional<std::string> outletName) = 0;
  // Throws NibError naming the nib and the current entry.
  [[noreturn]] virtual void fail(const std::string& what) const = 0;
};

class KIT_EXPORT ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Object>()>;
  // Checked: value is nullptr or of the outlet's type.
  using OutletSetter = std::function<void(Object& target, const std::shared_ptr<Object>& value)>;
  using ActionCall = std::function<void(Object& target, Object* sender)>;
  using PropertySetter = std::function<void(Object& target, const nlohmann::json& value, NibContext& context)>;

  struct OutletInfo {
    std::string expectedType;  // for messages
    bool weak = false;
    std::function<bool(const Object&)> accepts;
    OutletSetter set;  // receives only values that accepts
  };
  struct ActionInfo {
    bool takesSender = false;
    ActionCall call;
  };
  struct PropertyInfo {
    JsonKind kind = JsonKind::Any;
    PropertyPhase phase = PropertyPhase::Immediate;
    PropertySetter set;
  };

  template <class T>
  class Builder;
  using Provider = void (*)(ClassRegistry& registry);

  static ClassRegistry& shared();

  // Adds a provider (once: the same one again changes nothing); it runs at
  // the first lookup that would fail without it.
  void addProvider(Provider provider);

  // Registers (or replaces, members included) a class. The base must be
  // registered by the time it is looked up, not now. An empty base: a root.
  template <class T>
  Builder<T> registerClass(const std::string& name, const std::string& base);
  // The same with an explicit factory; nullptr: the class cannot be made by
  // a nib (an owner class, an abstract one).
  template <class T>
  Builder<T> registerClass(const std::string& name, const std::string& base, Factory factory);
  // Adds members to a class registered before (throws std::logic_error if not).
  template <class T>
  Builder<T> extend(const std::string& name);

  bool hasClass(const std::string& name) const;
  // nullptr for an unknown class or one without a factory.
  std::shared_ptr<Object> make(const std::string& name) const;
  bool canMake(const std::string& name) const;
  std::optional<std::string> baseOf(const std::string& name) const;
  // True when name is base or inherits from it.
  bool isSubclass(const std::string& name, const std::string& base) const;

  // Found on the class or its bases; nullptr when none.
  const OutletInfo* findOutlet(const std::string& className, const std::string& outlet) const;
  const ActionInfo* findAction(const std::string& className, const std::string& selector) const;
  const PropertyInfo* findProperty(const std::string& className, const std::string& property) const;

  // Low-level adders behind the Builder.
  void addOutlet(const std::string& className, const std::string& name, OutletInfo info);
  void addAction(const std::string& className, const std::string& selector, ActionInfo info);
  void addProperty(const std::string& className, const std::string& name, PropertyInfo info);

  std::vector<std::string> classNames() const;

 private:
  struct ClassInfo {
    std::string base;
    Factory factory;
    std::map<std::string, OutletInfo> outlets;
    std::map<std::string, ActionInfo> actions;
    std::map<std::string, PropertyInfo> properties;
  };
  friend class NoDestructor<ClassRegistry>;
  ClassRegistry();
  // Runs the providers not run yet; false when there were none.
  bool provide() const;
  // The class, after the providers when it is not there yet; nullptr when none has it.
  const ClassInfo* info(const std::string& name) const;
  void put(const std::string& name, const std::string& base, Factory factory);
  ClassInfo& existing(const std::string& name);
  template <class Member>
  const Member* find(const std::string& className, const std::string& key,
                     std::map<std::string, Member> ClassInfo::*table) const;
  static std::string demangle(const char* name);

  std::map<std::string, ClassInfo> classes_;
  // Lookups are const; running a provider is what they may cause.
  mutable std::vector<Provider> providers_;
  mutable size_t provided_ = 0;
};

template <class T>
class ClassRegistry::Builder {
 public:
  Builder(ClassRegistry& registry, std::string name) : registry_(registry), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // An outlet with a setter of the outlet's type: setter(T&, shared_ptr<V>).
  // The setter decides how it holds the value; weak only marks it so.
  template <class V, class Setter>
  Builder& outlet(const std::string& name, Setter setter, bool weak = false) {
    OutletInfo info;
    info.expectedType = ClassRegistry::demangle(typeid(V).name());
    info.weak = weak;
    info.accepts = [](const Object& value) { return dynamic_cast<const V*>(&value) != nullptr; };
    info.set = [setter = std::move(setter)](Object& target, const std::shared_ptr<Object>& value) {
      setter(cast(target), std::dynamic_pointer_cast<V>(value));
    };
    registry_.addOutlet(name_, name, std::move(info));
    return *this;
  }
  // A member std::shared_ptr<V> of T (T's own or a base's).
  template <class V, class Owner>
  Builder& strongOutlet(const std::string& name, std::shared_ptr<V> Owner::*member) {
    return outlet<V>(name, [member](T& t, std::shared_ptr<V> v) { t.*member = std::move(v); }, false);
  }
  // A member std::weak_ptr<V> of T.
  template <class V, class Owner>
  Builder& weakOutlet(const std::string& name, std::weak_ptr<V> Owner::*member) {
    return outlet<V>(name, [member](T& t, std::shared_ptr<V> v) { t.*member = v; }, true);
  }

  // "name:" takes the sender, "name" takes none; the member's signature
  // must match the selector.
  template <class Owner>
  Builder& action(const std::string& selector, void (Owner::*member)(Object*)) {
    requireSelector(selector, true);
    registry_.addAction(name_, selector,
                        {true, [member](Object& t, Object* sender) { (cast(t).*member)(sender); }});
    return *this;
  }
  template <class Owner>
  Builder& action(const std::string& selector, void (Owner::*member)()) {
    requireSelector(selector, false);
    registry_.addAction(name_, selector, {false, [member](Object& t, Object*) { (cast(t).*member)(); }});
    return *this;
  }
  // Any callable taking (T&, Object* sender).
  template <class Fn>
  Builder& actionCall(const std::string& selector, Fn fn) {
    bool withSender = !selector.empty() && selector.back() == ':';
    registry_.addAction(name_, selector,
                        {withSender, [fn = std::move(fn)](Object& t, Object* sender) { fn(cast(t), sender); }});
    return *this;
  }

  // setter(T&, const nlohmann::json&, NibContext&); the value already has the kind.
  template <class Setter>
  Builder& property(const std::string& name, JsonKind kind, Setter setter,
                    PropertyPhase phase = PropertyPhase::Immediate) {
    PropertyInfo info;
    info.kind = kind;
    info.phase = phase;
    info.set = [setter = std::move(setter)](Object& target, const nlohmann::json& value, NibContext& context) {
      setter(cast(target), value, context);
    };
    registry_.addProperty(name_, name, std::move(info));
    return *this;
  }
  Builder& boolProperty(const std::string& name, std::function<void(T&, bool)> set) {
    return property(name, JsonKind::Bool, [set](T& t, const nlohmann::json& v, NibContext&) { set(t, v.get<bool>()); });
  }
  Builder& numberProperty(const std::string& name, std::function<void(T&, double)> set) {
    return property(name, JsonKind::Number,
                    [set](T& t, const nlohmann::json& v, NibContext&) { set(t, v.get<double>()); });
  }
  Builder& integerProperty(const std::string& name, std::function<void(T&, long long)> set) {
    return property(name, JsonKind::Integer,
                    [set](T& t, const nlohmann::json& v, NibContext&) { set(t, v.get<long long>()); });
  }
  Builder& stringProperty(const std::string& name, std::function<void(T&, const std::string&)> set) {
    return property(name, JsonKind::String,
                    [set](T& t, const nlohmann::json& v, NibContext&) { set(t, v.get_ref<const std::string&>()); });
  }

 private:
  // Guards a registration whose base chain does not match the C++ classes.
  static T& cast(Object& object) {
    auto* typed = dynamic_cast<T*>(&object);
    if (!typed)
      throw NibError("an object of class \"" + object.className() + "\" is no " +
                     ClassRegistry::demangle(typeid(T).name()));
    return *typed;
  }
  static void requireSelector(const std::string& selector, bool withSender) {
    bool colon = !selector.empty() && selector.back() == ':';
    if (selector.empty() || colon != withSender)
      throw std::logic_error("action \"" + selector + "\": a selector ends in ':' exactly when it takes a sender");
  }
  ClassRegistry& registry_;
  std::string name_;
};

template <class T>
ClassRegistry::Builder<T> ClassRegistry::registerClass(const std::string& name, const std::string& base) {
  static_assert(std::is_base_of_v<Object, T>, "registered classes are kit::Objects");
  Factory factory;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    factory = [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
  put(name, base, std::move(factory));
  return Builder<T>(*this, name);
}

template <class T>
ClassRegistry::Builder<T> ClassRegistry::registerClass(const std::string& name, const std::string& base,
                                                       Factory factory) {
  static_assert(std::is_base_of_v<Object, T>, "registered classes are kit::Objects");
  put(name, base, std::move(factory));
  return Builder<T>(*this, name);
}

template <class T>
ClassRegistry::Builder<T> ClassRegistry::extend(const std::string& name) {
  existing(name);
  return Builder<T>(*this, name);
}

// Registers every kit class a nib may name, and installs the nib loader of
// ViewController. Safe to call more than once: only the first call acts.
// The registry runs it by itself when a lookup needs it, and so does a
// ViewController loading its nib; calling it is never needed.
// The list of registration functions lives in kit/ui/UIClasses.cpp.
KIT_EXPORT void registerUIClasses();

}  // namespace kit
