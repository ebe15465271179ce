#pragma once
// A parsed nib: JSON describing objects to make, their properties, subviews,
// outlets, actions and links (the format is in kit/ui/NIB.md). Instantiating
// makes fresh objects each time, resolving classes through ClassRegistry.
//
// Outlets and actions go to the owner, or with no owner to the first
// top-level object. After every connection each object made gets
// awakeFromNib, once. Any fault (unknown class, outlet, action or property,
// a value of the wrong kind, an unreadable file) throws NibError naming the
// nib and the entry.
//
// Parsed nibs are cached by file path; instantiation never touches the disk.
//
// Threading: main thread only.
//
//   auto nib = kit::Nib::nibWithNibName("TNSurveyCollectionViewCell", kit::Bundle::bundleForClass());
//   auto cell = nib->instantiateFirstAs<TNSurveyCollectionViewCell>();
//   auto objects = nib->instantiateWithOwner(controller);   // file order
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/KitExport.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Color.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Object.h"

namespace kit {

class Bundle;

class KIT_EXPORT Nib {
 public:
  // "<resources>/nibs/<name>.json" of the bundle; throws NibError when the
  // nib is missing or malformed.
  static std::shared_ptr<const Nib> nibWithNibName(const std::string& name, const Bundle& bundle);
  // A nib file at a path (name: the file's stem).
  static std::shared_ptr<const Nib> nibWithPath(const std::string& path);
  // A nib from a document in memory (for tests and generated nibs); the
  // document is checked now (a document nested deeper than kMaxJsonDepth is
  // refused) and kept as given, so pass it with std::move.
  static std::shared_ptr<const Nib> nibWithJSON(const std::string& name, nlohmann::json document,
                                                const Bundle& bundle);
  static void clearCache();

  const std::string& name() const { return name_; }
  const Bundle& bundle() const { return *bundle_; }
  size_t topLevelCount() const;
  // The class the nib expects its owner to be ("owner" of the document);
  // nullopt when it names none.
  std::optional<std::string> ownerClass() const;

  // The top-level objects in file order.
  std::vector<std::shared_ptr<Object>> instantiateWithOwner(const std::shared_ptr<Object>& owner) const;
  // The first top-level object.
  std::shared_ptr<Object> instantiateFirst(const std::shared_ptr<Object>& owner = nullptr) const;
  // The first top-level object as a T; throws NibError when it is no T.
  template <class T>
  std::shared_ptr<T> instantiateFirstAs(const std::shared_ptr<Object>& owner = nullptr) const {
    auto first = instantiateFirst(owner);
    auto typed = std::dynamic_pointer_cast<T>(first);
    if (!typed) failFirstType(first ? first->className() : "nothing");
    return typed;
  }

  Nib(std::string name, nlohmann::json document, const Bundle& bundle);

 private:
  [[noreturn]] void failFirstType(const std::string& got) const;
  std::string name_;
  nlohmann::json document_;
  const Bundle* bundle_;  // bundles live for the process
};

// Installs the ViewController nib loader: a controller with a nib name gets
// the nib's first top-level object (a View) as its view, itself as owner.
// registerUIClasses() calls it.
KIT_EXPORT void installNibLoader();

// Value readers for property setters; each throws NibError (without the
// nib's name: the loader adds it) on a value it cannot read.
namespace nibvalue {
// "#RRGGBB", "#RRGGBBAA", a name ("white", "black", "clear", "lightGray",
// "gray", "darkGray", "red", "green", "blue", "yellow", "orange",
// "systemBlue"), or [r, g, b, a] with components from 0 to 1.
KIT_EXPORT Color color(const nlohmann::json& value);
KIT_EXPORT Rect rect(const nlohmann::json& value);    // [x, y, w, h]
KIT_EXPORT Size size(const nlohmann::json& value);    // [w, h]
KIT_EXPORT Point point(const nlohmann::json& value);  // [x, y]
KIT_EXPORT EdgeInsets insets(const nlohmann::json& value);  // [top, left, bottom, right]
KIT_EXPORT Font font(const nlohmann::json& value);    // {"size": 15, "bold": true} or a size
// "normal", "highlighted", "disabled", "selected".
KIT_EXPORT ControlState controlState(const std::string& name);
// "touchUpInside", "touchDown", "valueChanged", "editingChanged", ….
KIT_EXPORT ControlEvent controlEvent(const std::string& name);
// A per-state value: a bare value for the normal state, or an object keyed
// by state names. Each value is checked against the kind.
KIT_EXPORT void forEachState(const nlohmann::json& value, JsonKind kind,
                  const std::function<void(ControlState, const nlohmann::json&)>& apply);
}  // namespace nibvalue

}  // namespace kit
