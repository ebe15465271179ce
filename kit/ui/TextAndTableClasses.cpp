// What nibs may name and set of the text inputs and the table views. Enum
// values are given by their names as an interface builder shows them
// ("emailAddress", "done", "whileEditing", "none", …).
#include <map>
#include <string>

#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Nib.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace kit {

namespace {

// Turns a nib's string into an enum value by exact, case-sensitive lookup. `what` is the
// property's name and serves only the error text: "email" for keyboardType gives: unknown
// keyboardType "email".
template <class Enum>
Enum named(const std::map<std::string, Enum>& names, const nlohmann::json& value, const char* what,
           NibContext& context) {
  // get_ref throws when the value is not a string, so callers register their property as
  // JsonKind::String. The reference points into `value` and lives no longer than it.
  const auto& name = value.get_ref<const std::string&>();
  auto it = names.find(name);
  // fail must not return: the next line would then dereference the end iterator.
  if (it == names.end()) context.fail(std::string("unknown ") + what + " \"" + name + "\"");
  return it->second;
}

// This table and those below need static lifetime, because the setters made by enumProperty keep
// references to them. They are filled during static initialization, so a nib loaded from another
// file's static initializer could find them still unbuilt. A new enum value needs a row here
// before a nib can name it.
const std::map<std::string, TextAlignment> kAlignments = {
    {"left", TextAlignment::Left},           {"center", TextAlignment::Center},
    {"right", TextAlignment::Right},         {"justified", TextAlignment::Justified},
    {"natural", TextAlignment::Natural},
};

// The keys must match to the letter: "URL" is in capitals while the others start in lower case, so
// "url" is refused as unknown.
const std::map<std::string, KeyboardType> kKeyboardTypes = {
    {"default", KeyboardType::Default},
    {"asciiCapable", KeyboardType::ASCIICapable},
    {"numbersAndPunctuation", KeyboardType::NumbersAndPunctuation},
    {"URL", KeyboardType::URL},
    {"numberPad", KeyboardType::NumberPad},
    {"phonePad", KeyboardType::PhonePad},
    {"namePhonePad", KeyboardType::NamePhonePad},
    {"emailAddress", KeyboardType::EmailAddress},
    {"decimalPad", KeyboardType::DecimalPad},
    {"twitter", KeyboardType::Twitter},
    {"webSearch", KeyboardType::WebSearch},
};

const std::map<std::string, ReturnKeyType> kReturnKeyTypes = {
    {"default", ReturnKeyType::Default}, {"go", ReturnKeyType::Go},
    {"google", ReturnKeyType::Google},   {"join", ReturnKeyType::Join},
    {"next", ReturnKeyType::Next},       {"route", ReturnKeyType::Route},
    {"search", ReturnKeyType::Search},   {"send", ReturnKeyType::Send},
    {"yahoo", ReturnKeyType::Yahoo},     {"done", ReturnKeyType::Done},
    {"emergencyCall", ReturnKeyType::EmergencyCall}, {"continue", ReturnKeyType::Continue},
};

// This table and kAutocorrection serve the text field alone; registerTextView offers neither
// property.
const std::map<std::string, AutocapitalizationType> kAutocapitalization = {
    {"none", AutocapitalizationType::None},
    {"words", AutocapitalizationType::Words},
    {"sentences", AutocapitalizationType::Sentences},
    {"allCharacters", AutocapitalizationType::AllCharacters},
};

const std::map<std::string, AutocorrectionType> kAutocorrection = {
    {"default", AutocorrectionType::Default},
    {"no", AutocorrectionType::No},
    {"yes", AutocorrectionType::Yes},
};

const std::map<std::string, TextFieldViewMode> kViewModes = {
    {"never", TextFieldViewMode::Never},
    {"whileEditing", TextFieldViewMode::WhileEditing},
    {"unlessEditing", TextFieldViewMode::UnlessEditing},
    {"always", TextFieldViewMode::Always},
};

// "none" and "default" are different values. A cell whose nib leaves selectionStyle out keeps the
// member's initial value, Default, and so still differs from one that says "none".
const std::map<std::string, TableViewCellSelectionStyle> kSelectionStyles = {
    {"none", TableViewCellSelectionStyle::None},
    {"blue", TableViewCellSelectionStyle::Blue},
    {"gray", TableViewCellSelectionStyle::Gray},
    {"default", TableViewCellSelectionStyle::Default},
};

// A cell starts with None, so a nib needs "none" only to state that outright.
const std::map<std::string, TableViewCellAccessoryType> kAccessoryTypes = {
    {"none", TableViewCellAccessoryType::None},
    {"disclosureIndicator", TableViewCellAccessoryType::DisclosureIndicator},
    {"detailDisclosureButton", TableViewCellAccessoryType::DetailDisclosureButton},
    {"checkmark", TableViewCellAccessoryType::Checkmark},
    {"detailButton", TableViewCellAccessoryType::DetailButton},
};

const std::map<std::string, TableViewCellSeparatorStyle> kSeparatorStyles = {
    {"none", TableViewCellSeparatorStyle::None},
    {"singleLine", TableViewCellSeparatorStyle::SingleLine},
};

// A property whose value is one of the names in the table.
template <class T, class Enum, class Set>
void enumProperty(ClassRegistry::Builder<T>& builder, const std::string& name,
                  const std::map<std::string, Enum>& names, Set set) {
  // The table is captured by reference, which avoids a copy for each property and is why it must
  // outlive the registry's setters. The name is captured by value: callers pass a literal, so the
  // parameter refers to a temporary string that dies when this call ends. For keyboardType with
  // "emailAddress", the lambda runs named, gets KeyboardType::EmailAddress and hands it to the
  // field's setKeyboardType.
  builder.property(name, JsonKind::String, [&names, set, name](T& object, const nlohmann::json& v, NibContext& c) {
    set(object, named(names, v, name.c_str(), c));
  });
}

void registerTextField(ClassRegistry& registry) {
  // The builder is kept in a variable because enumProperty is a free function that takes it by
  // non-const reference, so the enum properties cannot join the chain of member calls below.
  auto builder = registry.registerClass<TextField>("TextField", "Control");
  builder
      .outlet<TextFieldDelegate>(
          "delegate", [](TextField& field, std::shared_ptr<TextFieldDelegate> d) { field.setDelegate(d); }, true)
      .stringProperty("text", [](TextField& field, const std::string& text) { field.setText(text); })
      .stringProperty("placeholder", [](TextField& field, const std::string& text) { field.setPlaceholder(text); })
      .property("font", JsonKind::Any,
                [](TextField& field, const nlohmann::json& v, NibContext&) { field.setFont(nibvalue::font(v)); })
      .property("textColor", JsonKind::Any,
                [](TextField& field, const nlohmann::json& v, NibContext&) { field.setTextColor(nibvalue::color(v)); })
      .boolProperty("secureTextEntry", [](TextField& field, bool on) { field.setSecureTextEntry(on); });
  enumProperty(builder, "textAlignment", kAlignments, [](TextField& f, TextAlignment a) { f.setTextAlignment(a); });
  enumProperty(builder, "keyboardType", kKeyboardTypes, [](TextField& f, KeyboardType t) { f.setKeyboardType(t); });
  enumProperty(builder, "returnKeyType", kReturnKeyTypes,
               [](TextField& f, ReturnKeyType t) { f.setReturnKeyType(t); });
  enumProperty(builder, "autocapitalizationType", kAutocapitalization,
               [](TextField& f, AutocapitalizationType t) { f.setAutocapitalizationType(t); });
  enumProperty(builder, "autocorrectionType", kAutocorrection,
               [](TextField& f, AutocorrectionType t) { f.setAutocorrectionType(t); });
  // The one use of kViewModes. The mode set here also matters to clearField in the test helpers,
  // which works only on a field whose mode shows the clear button while editing.
  enumProperty(builder, "clearButtonMode", kViewModes,
               [](TextField& f, TextFieldViewMode m) { f.setClearButtonMode(m); });
}

void registerTextView(ClassRegistry& registry) {
  // Registered under ScrollView, not Control as the text field is, so the properties both offer,
  // such as text, font and keyboardType, have to be listed again here with setters for TextView.
  auto builder = registry.registerClass<TextView>("TextView", "ScrollView");
  builder
      .outlet<TextViewDelegate>(
          "delegate", [](TextView& view, std::shared_ptr<TextViewDelegate> d) { view.setDelegate(d); }, true)
      .stringProperty("text", [](TextView& view, const std::string& text) { view.setText(text); })
      .property("font", JsonKind::Any,
                [](TextView& view, const nlohmann::json& v, NibContext&) { view.setFont(nibvalue::font(v)); })
      .property("textColor", JsonKind::Any,
                [](TextView& view, const nlohmann::json& v, NibContext&) { view.setTextColor(nibvalue::color(v)); })
      .boolProperty("editable", [](TextView& view, bool on) { view.setEditable(on); })
      .boolProperty("selectable", [](TextView& view, bool on) { view.setSelectable(on); });
  // Shares the alignment, keyboard and return key tables with the text field, so a row added to
  // one of them becomes available to both classes.
  enumProperty(builder, "textAlignment", kAlignments, [](TextView& v, TextAlignment a) { v.setTextAlignment(a); });
  enumProperty(builder, "keyboardType", kKeyboardTypes, [](TextView& v, KeyboardType t) { v.setKeyboardType(t); });
  enumProperty(builder, "returnKeyType", kReturnKeyTypes,
               [](TextView& v, ReturnKeyType t) { v.setReturnKeyType(t); });
}

// Registers two classes, the table and its cell, each with a builder of its own.
void registerTableView(ClassRegistry& registry) {
  auto builder = registry.registerClass<TableView>("TableView", "ScrollView");
  builder
      .outlet<TableViewDataSource>(
          "dataSource", [](TableView& table, std::shared_ptr<TableViewDataSource> s) { table.setDataSource(s); },
          true)
      .outlet<TableViewDelegate>(
          "delegate", [](TableView& table, std::shared_ptr<TableViewDelegate> d) { table.setDelegate(d); }, true)
      .numberProperty("rowHeight", [](TableView& table, double height) { table.setRowHeight(height); })
      .boolProperty("allowsSelection", [](TableView& table, bool on) { table.setAllowsSelection(on); })
      .property("separatorColor", JsonKind::Any, [](TableView& table, const nlohmann::json& v, NibContext&) {
        // The separator's colour comes in as JsonKind::Any, like the fonts and colours of the text
        // inputs, and nibvalue works out what the JSON means.
        table.setSeparatorColor(nibvalue::color(v));
      });
  enumProperty(builder, "separatorStyle", kSeparatorStyles,
               [](TableView& t, TableViewCellSeparatorStyle s) { t.setSeparatorStyle(s); });

  // The cell's style has no property here and no setter in the class. A cell made by the default
  // constructor therefore keeps the Default style, and its detailTextLabel() returns null.
  auto cell = registry.registerClass<TableViewCell>("TableViewCell", "View");
  // The string is wrapped in the cell's optional, so an empty string in the nib still counts as an
  // identifier, while a missing key leaves none. This setter and the two below assert the main
  // thread, so nibs with cells must be loaded there.
  cell.stringProperty("reuseIdentifier",
                      [](TableViewCell& c, const std::string& identifier) { c.setReuseIdentifier(identifier); });
  enumProperty(cell, "selectionStyle", kSelectionStyles,
               [](TableViewCell& c, TableViewCellSelectionStyle s) { c.setSelectionStyle(s); });
  enumProperty(cell, "accessoryType", kAccessoryTypes,
               [](TableViewCell& c, TableViewCellAccessoryType t) { c.setAccessoryType(t); });
}

}  // namespace

// The one function here visible outside the file. The three helpers sit in the unnamed namespace,
// so a registry learns TextField, TextView, TableView and TableViewCell from this code only
// through this call. The registry is kept by the setters' owner, not here: nothing in these
// functions holds on to it after they return.
void registerTextAndTableClasses(ClassRegistry& registry) {
  registerTextField(registry);
  registerTextView(registry);
  registerTableView(registry);
}

}  // namespace kit
