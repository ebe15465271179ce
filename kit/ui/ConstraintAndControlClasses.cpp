// Registers constraints (the "constraints" property of View), SegmentedControl,
// DatePicker and VisualEffectView with what a nib may set on them (kit/ui/NIB.md).
#include <chrono>
#include <map>
#include <set>

#include "kit/ui/ClassRegistry.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/LayoutEvaluator.h"
#include "kit/ui/Nib.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/VisualEffectView.h"
#include "kit/ui/VisualFormat.h"

namespace kit {

namespace {

using nlohmann::json;

// Null means that the key is absent. A key present with a JSON null gives a pointer to that null
// value, so callers can tell the two apart. The pointer leads into the entry and lasts only as
// long as it does.
const json* member(const json& entry, const char* key) {
  auto it = entry.find(key);
  return it == entry.end() ? nullptr : &*it;
}

// The fallback serves only an absent key; an explicit null is not a string and throws.
std::string stringMember(const json& entry, const char* key, const std::string& fallback) {
  const json* value = member(entry, key);
  if (!value) return fallback;
  if (!value->is_string()) throw NibError(std::string("a constraint's \"") + key + "\" must be a string");
  return value->get<std::string>();
}

// Integers and fractions both pass, while a number in quotes throws instead of being converted.
double numberMember(const json& entry, const char* key, double fallback) {
  const json* value = member(entry, key);
  if (!value) return fallback;
  if (!value->is_number()) throw NibError(std::string("a constraint's \"") + key + "\" must be a number");
  return value->get<double>();
}

// "self", "superview" or an entry's id; the item must be a view.
std::shared_ptr<View> item(View& self, const std::string& name, NibContext& context) {
  // The two reserved names are tested before the ids, so an object whose id is "self" or
  // "superview" cannot be reached by that id from a constraint.
  if (name == "self") return self.sharedAs<View>();
  if (name == "superview") {
    auto super = self.superview();
    if (!super) throw NibError("a constraint names \"superview\" of a view that has none");
    return super;
  }
  auto object = context.objectWithId(name);
  if (!object) throw NibError("a constraint names \"" + name + "\", which is no id of this nib");
  auto view = object->sharedAs<View>();
  if (!view) throw NibError("a constraint names \"" + name + "\", which is no view");
  return view;
}

LayoutAttribute attribute(const std::string& name) {
  auto parsed = layoutAttributeNamed(name);
  if (!parsed) throw NibError("unknown constraint attribute \"" + name + "\"");
  return *parsed;
}

LayoutRelation relation(const std::string& text) {
  if (text == "==") return LayoutRelation::Equal;
  if (text == ">=") return LayoutRelation::GreaterThanOrEqual;
  if (text == "<=") return LayoutRelation::LessThanOrEqual;
  throw NibError("unknown constraint relation \"" + text + "\"");
}

// Keys of an entry that spells out one constraint. "visual" is missing here because
// addConstraintEntry deals with such entries before it consults this set.
bool isEntryKey(const std::string& key) {
  static const std::set<std::string> keys{"first",    "attribute",  "relation", "second", "secondAttribute",
                                          "constant", "multiplier", "priority", "identifier", "outlet",
                                          "active"};
  return keys.count(key) != 0;
}

// The evaluator's forms only: anything else fails the nib rather than
// being read as something it is not.
void requireSupported(View& self, const LayoutConstraint& constraint) {
  // The check yields a reason when the constraint cannot be used and nothing when it can; the
  // reason becomes the tail of the error.
  if (auto unsupported = unsupportedConstraint(constraint, &self))
    throw NibError("unsupported constraint " + constraint.description() + ": " + *unsupported);
}

// Reads one entry in either of two forms: a visual format, which may yield several constraints, or
// a single constraint spelled out by its keys. Both end with the same steps: check against the
// evaluator, add to the view, hand to the context.
void addConstraintEntry(View& self, const json& entry, NibContext& context) {
  if (!entry.is_object()) throw NibError("each entry of \"constraints\" must be an object");
  if (member(entry, "visual")) {
    // One format can make several constraints, so keys that describe a single one, such as
    // "outlet" or "priority", are refused beside it instead of being ignored.
    for (const auto& [key, value] : entry.items())
      if (key != "visual") throw NibError("a visual-format constraint entry takes no \"" + key + "\"");
    std::string format = stringMember(entry, "visual", "");
    // View names inside the format resolve through item(), so "self", "superview" and ids mean the
    // same as in the spelled-out form.
    std::string error;
    auto made = parseVisualFormat(
        format, [&](const std::string& name) { return item(self, name, context); }, {}, error);
    if (!made) throw NibError("unreadable visual format \"" + format + "\": " + error);
    for (auto& constraint : *made) {
      requireSupported(self, *constraint);
      self.addConstraint(constraint);
      context.addObject(constraint, std::nullopt);
    }
    return;
  }
  // Unknown keys fail before any value is read, so a misspelt "constant" is reported instead of
  // quietly leaving the default 0.
  for (const auto& [key, value] : entry.items())
    if (!isEntryKey(key)) throw NibError("unknown constraint key \"" + key + "\"");
  // This is the one key without a default: "first" falls back to self, the relation to "==", the
  // multiplier to 1 and the constant to 0.
  if (!member(entry, "attribute")) throw NibError("a constraint needs an \"attribute\"");
  auto first = item(self, stringMember(entry, "first", "self"), context);
  auto firstAttribute = attribute(stringMember(entry, "attribute", ""));
  std::shared_ptr<View> second;
  auto secondAttribute = LayoutAttribute::NotAnAttribute;
  const json* secondName = member(entry, "second");
  // An absent "second" and a null one mean the same: no second view, and NotAnAttribute on that
  // side. A "secondAttribute" is then an error in both cases.
  if (secondName && !secondName->is_null()) {
    second = item(self, stringMember(entry, "second", ""), context);
    // Without its own name the second attribute repeats the first, so an entry giving only
    // "attribute" and "second" ties the same attribute of both views. The default goes through its
    // name, so layoutAttributeName must give text that layoutAttributeNamed accepts.
    secondAttribute = attribute(stringMember(entry, "secondAttribute", layoutAttributeName(firstAttribute)));
  } else if (member(entry, "secondAttribute")) {
    throw NibError("a constraint without \"second\" takes no \"secondAttribute\"");
  }
  auto constraint = LayoutConstraint::constraintWithItem(
      first, firstAttribute, relation(stringMember(entry, "relation", "==")), second, secondAttribute,
      numberMember(entry, "multiplier", 1), numberMember(entry, "constant", 0));
  double priority = numberMember(entry, "priority", LayoutPriorityRequired);
  // The range is tested on the double, before narrowing to float, so 0.5 fails. Written as a
  // negation, the test would turn away a NaN too.
  if (!(priority >= 1 && priority <= LayoutPriorityRequired))
    throw NibError("a constraint's \"priority\" lies in 1...1000");
  constraint->setPriority(float(priority));
  constraint->setIdentifier(stringMember(entry, "identifier", ""));
  bool active = true;
  if (const json* value = member(entry, "active")) {
    if (!value->is_boolean()) throw NibError("a constraint's \"active\" must be a boolean");
    active = value->get<bool>();
  }
  // Runs after every field is set and before the view gets the constraint. Inactive constraints
  // are checked too, so an unsupported one fails the nib even with "active" false.
  requireSupported(self, *constraint);
  // An inactive constraint is left off the view but still goes to the context below, with its
  // outlet name if it has one.
  if (active) self.addConstraint(constraint);
  std::optional<std::string> outlet;
  if (member(entry, "outlet")) outlet = stringMember(entry, "outlet", "");
  context.addObject(constraint, outlet);
}

// Looks a nib's name up in a table of enum values; `what` only words the error, as in "unknown
// blur style".
template <class Enum>
Enum named(const std::map<std::string, Enum>& table, const std::string& name, const char* what) {
  auto it = table.find(name);
  if (it == table.end()) throw NibError(std::string("unknown ") + what + " \"" + name + "\"");
  return it->second;
}

TextAttributes textAttributes(const json& value) {
  TextAttributes attributes;
  // The loop's `item` hides the function of that name above. An attribute the nib leaves out keeps
  // its TextAttributes default.
  for (const auto& [key, item] : value.items()) {
    if (key == "color")
      attributes.foregroundColor = nibvalue::color(item);
    else if (key == "font")
      attributes.font = nibvalue::font(item);
    else
      throw NibError("unknown title text attribute \"" + key + "\"");
  }
  return attributes;
}

// Seconds count from Date's own epoch and may be fractional or negative; the cast converts them to
// Date's tick.
Date dateFromSeconds(double seconds) {
  return Date(std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds)));
}

}  // namespace

void registerConstraintAndControlClasses(ClassRegistry& registry) {
  registry.registerClass<LayoutConstraint>("LayoutConstraint", "Object", nullptr);
  registry.extend<View>("View").property(
      "constraints", JsonKind::Array,
      [](View& view, const json& entries, NibContext& context) {
        // Entries look up other objects by id and may need the view's superview, so the property
        // depends on the AfterObjects phase given below.
        for (const auto& entry : entries) addConstraintEntry(view, entry, context);
      },
      PropertyPhase::AfterObjects);

  registry.registerClass<SegmentedControl>("SegmentedControl", "Control")
      .property("segments", JsonKind::Array,
                [](SegmentedControl& control, const json& titles, NibContext&) {
                  // Clearing first makes the array replace the segments. Each title then goes in
                  // at the current count, which appends it: two titles land at 0 and 1.
                  control.removeAllSegments();
                  for (const auto& title : titles) {
                    if (!title.is_string()) throw NibError("\"segments\" is an array of titles");
                    control.insertSegmentWithTitle(title.get<std::string>(), control.numberOfSegments(), false);
                  }
                })
      .integerProperty("selectedSegmentIndex",
                       [](SegmentedControl& control, long long index) { control.setSelectedSegmentIndex(int(index)); })
      .property("titleTextAttributes", JsonKind::Object, [](SegmentedControl& control, const json& value, NibContext&) {
        for (const auto& [state, attributes] : value.items()) {
          auto parsed = nibvalue::controlState(state);
          // Each key is a state name; one that parses to another state, such as highlighted or
          // disabled, is refused.
          if (parsed != ControlState::Normal && parsed != ControlState::Selected)
            throw NibError("title text attributes are kept for \"normal\" and \"selected\" only");
          if (!attributes.is_object()) throw NibError("title text attributes are an object");
          control.setTitleTextAttributes(textAttributes(attributes), parsed);
        }
      });

  // Static because the setter below uses the table without capturing it and runs after this
  // function has returned; the blur styles need the same.
  static const std::map<std::string, DatePickerMode> modes{{"time", DatePickerMode::Time},
                                                           {"date", DatePickerMode::Date},
                                                           {"dateAndTime", DatePickerMode::DateAndTime},
                                                           {"countDownTimer", DatePickerMode::CountDownTimer}};
  registry.registerClass<DatePicker>("DatePicker", "Control")
      .stringProperty("datePickerMode",
                      [](DatePicker& p, const std::string& name) { p.setDatePickerMode(named(modes, name, "mode")); })
      .numberProperty("minimumDate", [](DatePicker& p, double s) { p.setMinimumDate(dateFromSeconds(s)); })
      .numberProperty("maximumDate", [](DatePicker& p, double s) { p.setMaximumDate(dateFromSeconds(s)); })
      .numberProperty("date", [](DatePicker& p, double s) { p.setDate(dateFromSeconds(s)); });

  static const std::map<std::string, BlurEffectStyle> styles{{"extraLight", BlurEffectStyle::ExtraLight},
                                                             {"light", BlurEffectStyle::Light},
                                                             {"dark", BlurEffectStyle::Dark},
                                                             {"regular", BlurEffectStyle::Regular},
                                                             {"prominent", BlurEffectStyle::Prominent}};
  // JsonKind::Any lets null through to the setter, where it removes the effect; the setter
  // therefore checks for a string itself.
  registry.registerClass<VisualEffectView>("VisualEffectView", "View")
      .property("blurStyle", JsonKind::Any, [](VisualEffectView& v, const json& value, NibContext&) {
        if (value.is_null()) return v.setEffect(std::nullopt);
        if (!value.is_string()) throw NibError("\"blurStyle\" is a style name or null");
        v.setEffect(BlurEffect{named(styles, value.get<std::string>(), "blur style")});
      });
}

}  // namespace kit
