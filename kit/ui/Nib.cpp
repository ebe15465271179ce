/*
 * Reads a JSON document, checks its shape, and builds from it a tree of objects wired to an owner.
 * A Nib holds the checked document; a Loader, made afresh for each instantiation, walks it. The
 * work goes in passes: entries become objects and take their immediate properties, then come
 * deferred properties, then outlets, links and actions, and last awakeFromNib, so that a later
 * pass can rely on every object of the earlier ones. ClassRegistry supplies classes, properties,
 * outlets and actions by name, and the nibvalue readers turn JSON values into typed ones. Any
 * failure is a NibError saying where in the document it arose.
 */
#include "kit/ui/Nib.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/NoDestructor.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace kit {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Nibs are small; anything this large is no nib.
constexpr std::uintmax_t kMaxNibBytes = 16 * 1024 * 1024;

// Keys of an entry that the loader reads itself; every other key is a
// property of the entry's class.
std::set<std::string>& reservedKeys() {
  // A key listed here is skipped as a property, so it has no effect unless make or connect reads
  // it. "frame" is absent because it is a real property; make merely applies it early.
  static NoDestructor<std::set<std::string>> keys(std::set<std::string>{
      "class", "id", "outlet", "subviews", "actions", "dataSource", "delegate", "links", "gestureRecognizers"});
  return *keys;
}

// Keyed by file path. No lock guards it; the two loading functions that reach it through readNib
// assert the main thread.
std::map<std::string, std::shared_ptr<const Nib>>& cache() {
  static NoDestructor<std::map<std::string, std::shared_ptr<const Nib>>> nibs;
  return *nibs;
}

// Adds quotes without escaping the text. The opening of a located message, nib followed by a
// quote, is what applyProperty looks for.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Checks the shape of the document, not the classes: the registry may be
// filled after the nib was read.
void checkEntry(const std::string& nib, const json& entry, const std::string& where) {
  // Lets the checks below share one message form; it throws, so the code after a failed check may
  // assume the check held.
  auto fail = [&](const std::string& what) { throw NibError("nib " + quoted(nib) + ": " + where + ": " + what); };
  if (!entry.is_object()) fail("an entry must be an object");
  auto cls = entry.find("class");
  if (cls == entry.end() || !cls->is_string() || cls->get_ref<const std::string&>().empty())
    fail("an entry needs a \"class\" string");
  // These keys may be missing, but not empty or of another type. The Loader depends on that: it
  // reads them later with get and get_ref and does not check again.
  for (const char* key : {"id", "outlet", "dataSource", "delegate"}) {
    auto found = entry.find(key);
    if (found != entry.end() && (!found->is_string() || found->get_ref<const std::string&>().empty()))
      fail(std::string("\"") + key + "\" must be a non-empty string");
  }
  // Both are maps from a name to a string: event to selector for actions, outlet name to id for
  // links.
  for (const char* key : {"actions", "links"}) {
    auto found = entry.find(key);
    if (found == entry.end()) continue;
    if (!found->is_object()) fail(std::string("\"") + key + "\" must be an object");
    for (const auto& [name, value] : found->items())
      if (!value.is_string() || value.get_ref<const std::string&>().empty())
        fail(std::string("\"") + key + "\" entry " + quoted(name) + " must be a non-empty string");
  }
  // Recurses into nested entries, growing the path as make does, for example
  // objects[0].subviews[2]. The depth limit that nibWithJSON applies first bounds this recursion.
  for (const char* key : {"subviews", "gestureRecognizers"}) {
    auto found = entry.find(key);
    if (found == entry.end()) continue;
    if (!found->is_array()) fail(std::string("\"") + key + "\" must be an array");
    for (size_t i = 0; i < found->size(); ++i)
      checkEntry(nib, (*found)[i], where + "." + key + "[" + std::to_string(i) + "]");
  }
}

// Builds the location shown in errors. An entry of class Label with outlet title, second among the
// subviews of the first object, reads: objects[0].subviews[1] (Label "title").
std::string describeEntry(const std::string& where, const json& entry) {
  std::string text = where;
  auto cls = entry.find("class");
  if (cls != entry.end() && cls->is_string()) {
    text += " (" + cls->get<std::string>();
    auto outlet = entry.find("outlet");
    if (outlet != entry.end() && outlet->is_string()) text += " " + quoted(outlet->get<std::string>());
    text += ")";
  }
  return text;
}

// One instantiation of one nib, meant for a single call of run. It is also the NibContext handed
// to property setters, which through it look up ids, adopt further objects and report errors. It
// refers to the nib and its document without owning them, so both must outlive it.
class Loader final : public NibContext {
 public:
  Loader(const Nib& nib, const json& document, std::shared_ptr<Object> owner)
      : nib_(nib), document_(document), owner_(std::move(owner)), registry_(ClassRegistry::shared()) {}

  // Runs the passes in their required order and returns the top-level objects in document order.
  // An exception in any pass ends the run, and the caller receives no objects.
  std::vector<std::shared_ptr<Object>> run() {
    checkOwner();
    const json& objects = document_.at("objects");
    std::vector<std::shared_ptr<Object>> topLevel;
    for (size_t i = 0; i < objects.size(); ++i)
      topLevel.push_back(make(objects[i], "objects[" + std::to_string(i) + "]"));
    // Outlets and actions go to the owner, or to the first top-level object when there is none.
    // This comes after all entries are made, since that first object must exist. With neither an
    // owner nor an object the target stays null, and the passes below have nothing to walk.
    if (!owner_ && !topLevel.empty()) {
      target_ = topLevel.front();
      targetClass_ = objects[0].at("class").get<std::string>();
    } else if (owner_) {
      target_ = owner_;
      targetClass_ = owner_->className();
    }
    // Deferred properties wait for this point so that their setters can find any id, including one
    // declared further down, and the target under "owner". Setters may grow made_ but not
    // deferred_, which is filled only while entries are made.
    for (auto& pending : deferred_) {
      where_ = made_[pending.made].where;
      applyProperty(*made_[pending.made].object, pending.key, *pending.info, *pending.value);
    }
    // Objects adopted by properties join the list while it is walked.
    for (size_t i = 0; i < made_.size(); ++i) connect(i);
    // A separate pass, so a view wakes with the outlets and actions of the whole nib in place.
    // Parents come before their subviews, because make records an entry before its children.
    for (size_t i = 0; i < made_.size(); ++i)
      if (auto view = std::dynamic_pointer_cast<View>(made_[i].object)) view->awakeFromNib();
    return topLevel;
  }

  // --- NibContext ------------------------------------------------------------
  const std::string& nibName() const override { return nib_.name(); }
  const Bundle& bundle() const override { return nib_.bundle(); }
  std::shared_ptr<Object> owner() const override { return owner_; }
  // Answers null for an unknown id. While entries are still being made, target_ is unset, so
  // "owner" gives the caller's owner or null, and ids further down are not yet known.
  std::shared_ptr<Object> objectWithId(const std::string& id) const override {
    if (id == "owner") return target_ ? target_ : owner_;
    auto found = ids_.find(id);
    return found == ids_.end() ? nullptr : found->second;
  }
  // Called by a property setter for an object it created itself. The object then gets its outlet
  // connected and, if a view, its awakeFromNib, like an entry. Having no JSON entry, it gets no
  // links or actions. Its location extends that of the adopting entry, as in: objects[0] (Label) >
  // Button.
  void addObject(const std::shared_ptr<Object>& object, std::optional<std::string> outletName) override {
    if (!object) return;
    Made made;
    made.object = object;
    made.className = object->className();
    made.where = where_ + " > " + made.className;
    made.outlet = std::move(outletName);
    if (made.outlet) object->setNibOutletName(*made.outlet);
    made_.push_back(std::move(made));
  }
  // Uses where_ as it stands, so each step must set that to its own entry before doing anything
  // that can fail.
  [[noreturn]] void fail(const std::string& what) const override {
    throw NibError("nib " + quoted(nib_.name()) + ": " + where_ + ": " + what);
  }

 private:
  // What the later passes need to know of an object once make has moved on.
  struct Made {
    std::shared_ptr<Object> object;
    std::string className;
    std::string where;
    // Points into the nib's document.
    const json* entry = nullptr;  // none for adopted objects
    std::optional<std::string> outlet;
  };
  // A property put off until all entries exist. It holds an index, not a pointer, since made_ may
  // reallocate as it grows; value points into the document, which must stay unchanged until then.
  struct Deferred {
    size_t made;
    std::string key;
    const ClassRegistry::PropertyInfo* info;
    const json* value;
  };

  // Runs before anything is made, so a wrong owner costs no half-built tree. Passing no owner is
  // accepted even if the document declares one.
  void checkOwner() {
    auto declared = document_.find("owner");
    if (!owner_ || declared == document_.end()) return;
    const auto& expected = declared->get_ref<const std::string&>();
    where_ = "owner";
    if (!registry_.isSubclass(owner_->className(), expected))
      fail("the owner must be a " + expected + ", got " + owner_->className());
  }

  // Makes one entry and, depth first, everything nested in it. The order is: create, record,
  // register the id, apply properties, then attach children. path is the entry's place in the
  // document, without class or outlet.
  std::shared_ptr<Object> make(const json& entry, const std::string& path) {
    where_ = describeEntry(path, entry);
    const std::string cls = entry.at("class").get<std::string>();
    if (!registry_.hasClass(cls)) fail("unknown class " + quoted(cls));
    auto object = registry_.make(cls);
    if (!object) fail("class " + quoted(cls) + " cannot be made by a nib");

    // The index stays good while nested entries and adopted objects are appended to made_; a
    // reference to the element would not.
    size_t index = made_.size();
    Made made;
    made.object = object;
    made.className = cls;
    made.where = where_;
    made.entry = &entry;
    if (auto outlet = entry.find("outlet"); outlet != entry.end()) {
      made.outlet = outlet->get<std::string>();
      object->setNibOutletName(*made.outlet);
    }
    // Must precede the properties, which reach the object through made_[index].
    made_.push_back(made);

    if (auto id = entry.find("id"); id != entry.end()) {
      const auto& text = id->get_ref<const std::string&>();
      // objectWithId answers "owner" itself before it searches ids_, so an entry with that id
      // could never be found.
      if (text == "owner") fail("\"owner\" is no id an entry may take");
      if (!ids_.emplace(text, object).second) fail("the id " + quoted(text) + " is used twice");
    }

    // The frame first: other properties (autoresizing, corner radius from a
    // size) may read it.
    if (auto frame = entry.find("frame"); frame != entry.end()) property(index, cls, "frame", *frame);
    // nlohmann::json keeps an object's keys sorted, so properties are applied in alphabetical
    // order and not as written in the file. A property that must see another's value cannot rely
    // on its place in the document.
    for (const auto& [key, value] : entry.items())
      if (key != "frame" && !reservedKeys().count(key)) property(index, cls, key, value);

    if (auto subviews = entry.find("subviews"); subviews != entry.end()) {
      auto view = std::dynamic_pointer_cast<View>(object);
      if (!view) fail("a " + cls + " has no subviews");
      for (size_t i = 0; i < subviews->size(); ++i) {
        // The child comes back with its own subviews and immediate properties done, so trees are
        // joined from the bottom up. where_ still names the child here, which is the entry the
        // error below should point at.
        auto child = make((*subviews)[i], path + ".subviews[" + std::to_string(i) + "]");
        auto childView = std::dynamic_pointer_cast<View>(child);
        if (!childView) fail("a subview must be a view, got " + (*subviews)[i].at("class").get<std::string>());
        view->addSubview(childView);
      }
    }
    if (auto recognizers = entry.find("gestureRecognizers"); recognizers != entry.end()) {
      auto view = std::dynamic_pointer_cast<View>(object);
      if (!view) fail("a " + cls + " takes no gesture recognizers");
      for (size_t i = 0; i < recognizers->size(); ++i) {
        auto child = make((*recognizers)[i], path + ".gestureRecognizers[" + std::to_string(i) + "]");
        auto recognizer = std::dynamic_pointer_cast<GestureRecognizer>(child);
        if (!recognizer)
          fail("a gesture recognizer must be one, got " + (*recognizers)[i].at("class").get<std::string>());
        view->addGestureRecognizer(recognizer);
      }
    }
    // Nested calls left where_ at the last child; this puts it back to the entry itself.
    where_ = made_[index].where;
    return object;
  }

  // Checks the key and the kind of its value at once, even for a property that is applied later,
  // so such errors show up before the deferred pass.
  void property(size_t index, const std::string& cls, const std::string& key, const json& value) {
    const auto* info = registry_.findProperty(cls, key);
    if (!info) fail("unknown property " + quoted(key) + " of " + cls);
    if (!jsonIsKind(value, info->kind))
      fail("property " + quoted(key) + " of " + cls + " must be " + jsonKindName(info->kind) + ", got " +
           jsonKindOf(value));
    if (info->phase == PropertyPhase::AfterObjects) {
      // value refers to the element inside the document, not to a loop copy, so its address may be
      // kept.
      deferred_.push_back({index, key, info, &value});
      return;
    }
    applyProperty(*made_[index].object, key, *info, value);
  }

  void applyProperty(Object& object, const std::string& key, const ClassRegistry::PropertyInfo& info,
                     const json& value) {
    try {
      info.set(object, value, *this);
    } catch (const NibError& error) {
      // A value reader knows neither nib nor entry and throws a bare message such as: unknown
      // colour "pink". That gets the nib, location and property key put in front. A message that
      // already starts with nib and a quote is passed on as it is, or it would name the location
      // twice.
      std::string text = error.what();
      // A setter that failed through fail() has named the entry already.
      if (text.rfind("nib \"", 0) == 0) throw;
      fail("property " + quoted(key) + ": " + text);
    } catch (const json::exception& error) {
      // Covers a setter that reads JSON of an unexpected shape, so that callers see a NibError and
      // not the JSON library's own exception.
      fail("property " + quoted(key) + ": " + error.what());
    }
  }

  // Wires one object: first its outlet on the target, then the links it declares, then its
  // actions. Dereferencing target_ is valid because a record in made_ implies an owner or a first
  // top-level object.
  void connect(size_t index) {
    // Copy: adopting objects may grow made_.
    Made made = made_[index];
    where_ = made.where;
    if (made.outlet) connectOutlet(*target_, targetClass_, *made.outlet, made.object, "");
    if (!made.entry) return;
    const json& entry = *made.entry;
    // These two keys are shorthand for links of the same name and take the same path.
    for (const char* key : {"dataSource", "delegate"})
      if (auto link = entry.find(key); link != entry.end()) connectLink(made, key, link->get<std::string>());
    if (auto links = entry.find("links"); links != entry.end())
      for (const auto& [name, value] : links->items()) connectLink(made, name, value.get<std::string>());
    if (auto actions = entry.find("actions"); actions != entry.end())
      for (const auto& [event, selector] : actions->items()) connectAction(made, event, selector.get<std::string>());
  }

  // Sets value on the outlet that targetClass registers under name, after checking its type. whose
  // only changes the class named in errors; when empty, targetClass is used.
  void connectOutlet(Object& target, const std::string& targetClass, const std::string& name,
                     const std::shared_ptr<Object>& value, const std::string& whose) {
    const auto* info = registry_.findOutlet(targetClass, name);
    std::string of = whose.empty() ? targetClass : whose;
    if (!info) fail("unknown outlet " + quoted(name) + " of " + of);
    if (value && !info->accepts(*value))
      fail("outlet " + quoted(name) + " of " + of + " must be a " + info->expectedType + ", got " + value->className());
    try {
      // A setter's own error lacks the location, so fail adds it.
      info->set(target, value);
    } catch (const NibError& error) {
      fail("outlet " + quoted(name) + ": " + error.what());
    }
  }

  // Here the entry is the one holding the outlet and the id names its value, the reverse of the
  // "outlet" key. The reference may be to an entry further down or to "owner", since every id is
  // known by now.
  void connectLink(const Made& made, const std::string& name, const std::string& reference) {
    auto value = objectWithId(reference);
    if (!value) fail("link " + quoted(name) + " names " + quoted(reference) + ", which is no id of this nib");
    connectOutlet(*made.object, made.className, name, value, made.className);
  }

  void connectAction(const Made& made, const std::string& event, const std::string& selector) {
    if (!target_) fail("no owner takes the action " + quoted(selector));
    const auto* info = registry_.findAction(targetClass_, selector);
    if (!info) fail("unknown action " + quoted(selector) + " of " + targetClass_);
    // The control keeps only a weak reference to the target. A strong one would form a cycle
    // whenever the target owns the view tree that holds the control. After the target is gone, the
    // action does nothing.
    std::weak_ptr<Object> weakTarget = target_;
    // Copied, so that the closure does not depend on the registry's record.
    auto call = info->call;
    Control::Action send = [weakTarget, call](Object* sender) {
      if (auto target = weakTarget.lock()) call(*target, sender);
    };
    if (auto control = std::dynamic_pointer_cast<Control>(made.object)) {
      ControlEvent events;
      try {
        // controlEvent throws without a location, hence the catch that sends its message through
        // fail.
        events = nibvalue::controlEvent(event);
      } catch (const NibError& error) {
        fail(error.what());
      }
      control->addTarget(weakTarget, std::move(send), events);
    } else if (auto recognizer = std::dynamic_pointer_cast<GestureRecognizer>(made.object)) {
      if (event != "recognized") fail("a gesture recognizer sends only \"recognized\", not " + quoted(event));
      recognizer->addTarget(weakTarget, std::move(send));
    } else {
      fail("a " + made.className + " sends no actions");
    }
  }

  const Nib& nib_;
  const json& document_;
  std::shared_ptr<Object> owner_;
  ClassRegistry& registry_;
  // Receiver of outlets and actions; null until all entries are made.
  std::shared_ptr<Object> target_;
  std::string targetClass_;
  // Every object in the order it was made, each entry ahead of its children. It grows during the
  // passes, so walk it by index.
  std::vector<Made> made_;
  std::map<std::string, std::shared_ptr<Object>> ids_;
  std::vector<Deferred> deferred_;
  // Location that fail reports, such as: objects[0].subviews[1] (Label).
  std::string where_;
};

// Returns the cached nib for a path or reads, checks and caches it. Only the path is the key: a
// second load under another name or bundle gets the first nib, with the first name and bundle.
std::shared_ptr<const Nib> readNib(const std::string& name, const std::string& path, const Bundle& bundle) {
  auto& nibs = cache();
  if (auto found = nibs.find(path); found != nibs.end()) return found->second;
  std::error_code ec;
  // The size is tested before reading, so an oversized file is never pulled into memory.
  auto bytes = fs::file_size(path, ec);
  if (ec) throw NibError("nib " + quoted(name) + ": cannot read " + path);
  if (bytes > kMaxNibBytes) throw NibError("nib " + quoted(name) + ": " + path + " is too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw NibError("nib " + quoted(name) + ": cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  JsonError error;
  auto document = jsonParse(text.view(), &error);
  // The parser's message is joined after "is", so it has to read on from there.
  if (!document) throw NibError("nib " + quoted(name) + ": " + path + " is " + error.message);
  auto nib = Nib::nibWithJSON(name, std::move(*document), bundle);
  // Reached only when parsing and checking succeeded, so a broken file is read again on the next
  // try.
  nibs[path] = nib;
  return nib;
}

}  // namespace

// Keeps the bundle's address, not a copy: the bundle must outlive the nib, and a cached nib may
// live until clearCache.
Nib::Nib(std::string name, nlohmann::json document, const Bundle& bundle)
    : name_(std::move(name)), document_(std::move(document)), bundle_(&bundle) {}

// Looks for nibs/NAME.json among the bundle's resources.
std::shared_ptr<const Nib> Nib::nibWithNibName(const std::string& name, const Bundle& bundle) {
  KIT_ASSERT_MAIN_THREAD();
  auto path = bundle.pathForResource(name, "json", "nibs");
  if (!path) throw NibError("nib " + quoted(name) + ": no nibs/" + name + ".json in " + bundle.resourcePath());
  return readNib(name, *path, bundle);
}

// The nib's name is the file name without its extension: forms/Login.json gives Login.
std::shared_ptr<const Nib> Nib::nibWithPath(const std::string& path) {
  KIT_ASSERT_MAIN_THREAD();
  return readNib(fs::path(path).stem().string(), path, Bundle::bundleForClass());
}

// Checks everything that needs no class registry, then wraps the document. It does not touch the
// cache, so a nib built from JSON in memory is separate on each call. An empty "objects" array
// passes.
std::shared_ptr<const Nib> Nib::nibWithJSON(const std::string& name, nlohmann::json document,
                                            const Bundle& bundle) {
  auto fail = [&](const std::string& what) { throw NibError("nib " + quoted(name) + ": " + what); };
  // First: checking and instantiating recurse once per level.
  if (jsonDeeperThan(document, kMaxJsonDepth))
    fail("the document is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  if (!document.is_object()) fail("the document must be an object");
  // Unknown top-level keys are refused, so a misspelt "owner" is an error and not silently
  // ignored.
  for (const auto& [key, value] : document.items())
    if (key != "objects" && key != "owner") fail("unknown key " + quoted(key) + " of the document");
  auto objects = document.find("objects");
  if (objects == document.end() || !objects->is_array()) fail("the document needs an \"objects\" array");
  if (auto owner = document.find("owner");
      owner != document.end() && (!owner->is_string() || owner->get_ref<const std::string&>().empty()))
    fail("\"owner\" must be a class name");
  for (size_t i = 0; i < objects->size(); ++i) checkEntry(name, (*objects)[i], "objects[" + std::to_string(i) + "]");
  return std::make_shared<const Nib>(name, std::move(document), bundle);
}

// Nibs that callers still hold stay alive; the next load by path reads the file again.
void Nib::clearCache() { cache().clear(); }

size_t Nib::topLevelCount() const { return document_.at("objects").size(); }

std::optional<std::string> Nib::ownerClass() const {
  auto owner = document_.find("owner");
  if (owner == document_.end()) return std::nullopt;
  return owner->get<std::string>();
}

// The nib stays unchanged, so it can be instantiated repeatedly.
std::vector<std::shared_ptr<Object>> Nib::instantiateWithOwner(const std::shared_ptr<Object>& owner) const {
  KIT_ASSERT_MAIN_THREAD();
  return Loader(*this, document_, owner).run();
}

// Builds and wires the whole nib but returns one object. The other top-level objects are released
// on return unless something else holds them.
std::shared_ptr<Object> Nib::instantiateFirst(const std::shared_ptr<Object>& owner) const {
  auto objects = instantiateWithOwner(owner);
  if (objects.empty()) throw NibError("nib " + quoted(name_) + ": has no objects");
  return objects.front();
}

void Nib::failFirstType(const std::string& got) const {
  throw NibError("nib " + quoted(name_) + ": objects[0]: the first object is of the wrong class: " + got);
}

// Gives ViewController the function that loads its view from a nib. The controller is the owner,
// so outlets and actions go to it, and the first top-level object must be its view. Without a
// bundle, the main one is searched.
void installNibLoader() {
  ViewController::setNibLoader(
      [](ViewController& owner, const std::string& nibName, const Bundle* bundle) -> std::shared_ptr<View> {
        auto nib = Nib::nibWithNibName(nibName, bundle ? *bundle : Bundle::mainBundle());
        auto self = owner.sharedAs<Object>();
        // Going on with a null owner would make the view the target in the controller's place, so
        // this has to stop here.
        if (!self) throw NibError("nib " + quoted(nibName) + ": the owner " + owner.className() + " is not shared");
        auto objects = nib->instantiateWithOwner(self);
        auto view = objects.empty() ? nullptr : std::dynamic_pointer_cast<View>(objects.front());
        if (!view) throw NibError("nib " + quoted(nibName) + ": objects[0]: a controller's nib starts with its view");
        return view;
      });
}

// --- value readers ---------------------------------------------------------

namespace nibvalue {

namespace {
double number(const json& value, const char* what) {
  if (!value.is_number()) throw NibError(std::string(what) + " must be numbers");
  return value.get<double>();
}

// Demands exactly count elements. what names the value in errors and carries its layout, as in: a
// size [w, h] must be an array of 2 numbers.
std::vector<double> numbers(const json& value, size_t count, const char* what) {
  if (!value.is_array() || value.size() != count)
    throw NibError(std::string(what) + " must be an array of " + std::to_string(count) + " numbers");
  std::vector<double> out;
  for (const auto& item : value) out.push_back(number(item, what));
  return out;
}

// Gives -1 for a character that is no hex digit; both cases of letter count.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Accepts three forms: four components from 0 to 1, a hex string, or a name from the table. The
// array form must include alpha.
Color color(const json& value) {
  if (value.is_array()) {
    auto c = numbers(value, 4, "a colour's components");
    for (double part : c)
      if (part < 0 || part > 1) throw NibError("a colour's components lie between 0 and 1");
    return {c[0], c[1], c[2], c[3]};
  }
  if (!value.is_string()) throw NibError("a colour is \"#RRGGBB\", \"#RRGGBBAA\", a name or [r, g, b, a]");
  const auto& text = value.get_ref<const std::string&>();
  if (!text.empty() && text[0] == '#') {
    if (text.size() != 7 && text.size() != 9) throw NibError("a colour " + quoted(text) + " needs 6 or 8 hex digits");
    // Alpha starts at 1, so six digits give an opaque colour.
    double parts[4] = {0, 0, 0, 1};
    // Each pair of digits fills one part. For #FF800040 the pairs are 255, 128, 0 and 64, giving
    // 1, about 0.502, 0 and about 0.251. The length check above keeps text[i + 1] inside the
    // string.
    for (size_t i = 1, part = 0; i < text.size(); i += 2, ++part) {
      int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
      if (high < 0 || low < 0) throw NibError("a colour " + quoted(text) + " has a character that is no hex digit");
      parts[part] = (high * 16 + low) / 255.0;
    }
    return {parts[0], parts[1], parts[2], parts[3]};
  }
  static NoDestructor<std::map<std::string, Color>> named(std::map<std::string, Color>{
      {"white", Color::whiteColor()},
      {"black", Color::blackColor()},
      {"clear", Color::clearColor()},
      {"lightGray", Color::lightGrayColor()},
      {"gray", Color::grayColor()},
      {"darkGray", Color::darkGrayColor()},
      {"red", Color::redColor()},
      {"green", Color::greenColor()},
      {"blue", Color::blueColor()},
      {"yellow", Color::yellowColor()},
      {"orange", Color::orangeColor()},
      {"systemBlue", Color::systemBlueColor()},
  });
  auto found = named->find(text);
  if (found == named->end()) throw NibError("unknown colour " + quoted(text));
  return found->second;
}

Rect rect(const json& value) {
  auto r = numbers(value, 4, "a rect [x, y, w, h]");
  return {r[0], r[1], r[2], r[3]};
}

Size size(const json& value) {
  auto s = numbers(value, 2, "a size [w, h]");
  return {s[0], s[1]};
}

Point point(const json& value) {
  auto p = numbers(value, 2, "a point [x, y]");
  return {p[0], p[1]};
}

EdgeInsets insets(const json& value) {
  auto e = numbers(value, 4, "insets [top, left, bottom, right]");
  return {e[0], e[1], e[2], e[3]};
}

// A bare number is short for a regular system font of that size. In the object form both keys may
// be left out, so {} is the regular font at the default size.
Font font(const json& value) {
  if (value.is_number()) {
    double points = value.get<double>();
    // Written as a negation so that NaN is refused too.
    if (!(points > 0)) throw NibError("a font's size must be above 0");
    return Font::systemFontOfSize(points);
  }
  if (!value.is_object()) throw NibError("a font is {\"size\": N, \"bold\": B} or a size");
  double points = Font::kDefaultSize;
  bool bold = false;
  for (const auto& [key, item] : value.items()) {
    if (key == "size") {
      if (!item.is_number() || !(item.get<double>() > 0)) throw NibError("a font's size must be a number above 0");
      points = item.get<double>();
    } else if (key == "bold") {
      if (!item.is_boolean()) throw NibError("a font's \"bold\" must be a boolean");
      bold = item.get<bool>();
    } else {
      throw NibError("unknown key " + quoted(key) + " of a font");
    }
  }
  return bold ? Font::boldSystemFontOfSize(points) : Font::systemFontOfSize(points);
}

ControlState controlState(const std::string& name) {
  if (name == "normal") return ControlState::Normal;
  if (name == "highlighted") return ControlState::Highlighted;
  if (name == "disabled") return ControlState::Disabled;
  if (name == "selected") return ControlState::Selected;
  throw NibError("unknown control state " + quoted(name));
}

// One name stands for one event; an entry that reacts to two events lists both as keys under
// "actions".
ControlEvent controlEvent(const std::string& name) {
  static NoDestructor<std::map<std::string, ControlEvent>> events(std::map<std::string, ControlEvent>{
      {"touchDown", ControlEvent::TouchDown},
      {"touchDownRepeat", ControlEvent::TouchDownRepeat},
      {"touchDragInside", ControlEvent::TouchDragInside},
      {"touchDragOutside", ControlEvent::TouchDragOutside},
      {"touchDragEnter", ControlEvent::TouchDragEnter},
      {"touchDragExit", ControlEvent::TouchDragExit},
      {"touchUpInside", ControlEvent::TouchUpInside},
      {"touchUpOutside", ControlEvent::TouchUpOutside},
      {"touchCancel", ControlEvent::TouchCancel},
      {"valueChanged", ControlEvent::ValueChanged},
      {"editingDidBegin", ControlEvent::EditingDidBegin},
      {"editingChanged", ControlEvent::EditingChanged},
      {"editingDidEnd", ControlEvent::EditingDidEnd},
      {"editingDidEndOnExit", ControlEvent::EditingDidEndOnExit},
  });
  auto found = events->find(name);
  if (found == events->end()) throw NibError("unknown control event " + quoted(name));
  return found->second;
}

// Reads a value that may differ by control state. A bare value applies to normal; an object such
// as {"normal": "Go", "disabled": "Wait"} calls apply once per state it lists, and states left out
// are not touched. If a later state is bad, the earlier ones have already been applied.
void forEachState(const json& value, JsonKind kind, const std::function<void(ControlState, const json&)>& apply) {
  // When the property itself takes an object, a map of states could not be told apart from the
  // value, so the object is taken whole as the normal value.
  if (!value.is_object() || kind == JsonKind::Object) {
    if (!jsonIsKind(value, kind))
      throw NibError(std::string("the value must be ") + jsonKindName(kind) + ", got " + jsonKindOf(value));
    apply(ControlState::Normal, value);
    return;
  }
  for (const auto& [state, item] : value.items()) {
    ControlState parsed = controlState(state);
    if (!jsonIsKind(item, kind))
      throw NibError("the " + state + " value must be " + jsonKindName(kind) + ", got " + jsonKindOf(item));
    apply(parsed, item);
  }
}

}  // namespace nibvalue

}  // namespace kit
