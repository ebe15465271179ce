#pragma once
// The base of every UI object: shared ownership with weak references, a class
// name for the class registry, "is kind of" by dynamic_cast, and a slot for
// values that an extension attaches to an object (the per-view state of an
// extension lives here, never in a table keyed by a raw pointer).
//
// Threading: main thread only, like all of kit/ui (checked by
// KIT_ASSERT_MAIN_THREAD, kit/ui/MainThread.h).
//
//   auto view = std::make_shared<kit::View>();
//   view->setAssociatedValue("downloadOperation", operation);
//   auto op = std::static_pointer_cast<Operation>(view->associatedValue("downloadOperation"));
#include <map>
#include <memory>
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/MainThread.h"

namespace kit {

class KIT_EXPORT Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // The name a nib uses for this class.
  virtual std::string className() const { return "Object"; }

  // A value kept alive by this object under a key; nullptr removes it.
  void setAssociatedValue(const std::string& key, std::shared_ptr<void> value);
  // The value under the key, or nullptr. The caller knows the type it stored.
  std::shared_ptr<void> associatedValue(const std::string& key) const;

  // This object as a shared T; nullptr when it is no T or not held by a
  // shared_ptr (an object made on the stack).
  template <class T>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }
  template <class T>
  std::shared_ptr<const T> sharedAs() const {
    return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
  }

  template <class T>
  bool isKindOf() const {
    return dynamic_cast<const T*>(this) != nullptr;
  }

  // The outlet name a nib connected this object under (for tests and dumps).
  const std::string& nibOutletName() const { return nibOutletName_; }
  void setNibOutletName(std::string name) { KIT_ASSERT_MAIN_THREAD(); nibOutletName_ = std::move(name); }

 private:
  std::map<std::string, std::shared_ptr<void>> associated_;
  std::string nibOutletName_;
};

}  // namespace kit
