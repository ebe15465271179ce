// Registers the first kit/ui classes with what a nib may set on them.
#include <map>

#include "kit/foundation/Log.h"
#include "kit/foundation/NoDestructor.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

using nlohmann::json;

// Turns a name written in a nib into the enum value it stands for, for the string tables in the
// functions below. The match is exact, case included: "center" finds ContentMode::Center, while
// "Center" throws. T is returned by value, so a caller can't change the shared table through the
// result.
template <class T>
T lookup(const std::map<std::string, T>& table, const std::string& name, const char* what) {
  auto found = table.find(name);
  // An unknown name stops with an error instead of falling back to a default. The caller's what
  // tells the reader which table was searched, as in: unknown content mode "middle".
  if (found == table.end()) throw NibError(std::string("unknown ") + what + " \"" + name + "\"");
  return found->second;
}

// None for null, so that a nib can clear a colour.
std::optional<Color> optionalColor(const json& value) {
  if (value.is_null()) return std::nullopt;
  return nibvalue::color(value);
}

// A missing image is no fault of the nib's shape: the platform logs it and
// shows nothing.
std::shared_ptr<Image> namedImage(const std::string& name, NibContext& context) {
  // The name is looked up in the bundle of the nib being read, so the context has to be handed
  // down through each setter that takes an image.
  auto image = Image::imageNamed(name, context.bundle());
  if (!image)
    log("Could not load the \"" + name + "\" image referenced from the nib \"" + context.nibName() + "\"");
  // Null goes on to the caller's setter after the log line. A missing image therefore still
  // reaches setImage and its kin, and the code after it goes on running.
  return image;
}

// Combines the named flags with |, so their order doesn't matter: ["flexibleWidth",
// "flexibleHeight"] gives FlexibleWidth | FlexibleHeight. The whole mask is built before the
// caller passes it to the view, so a bad entry throws while the view still has its earlier mask.
AutoresizingMask autoresizingMask(const json& value) {
  // A function-local static is built on the first call only; later calls just search it. A new
  // flag needs an entry here before a nib can name it.
  static NoDestructor<std::map<std::string, AutoresizingMask>> flags(std::map<std::string, AutoresizingMask>{
      {"flexibleLeftMargin", AutoresizingMask::FlexibleLeftMargin},
      {"flexibleWidth", AutoresizingMask::FlexibleWidth},
      {"flexibleRightMargin", AutoresizingMask::FlexibleRightMargin},
      {"flexibleTopMargin", AutoresizingMask::FlexibleTopMargin},
      {"flexibleHeight", AutoresizingMask::FlexibleHeight},
      {"flexibleBottomMargin", AutoresizingMask::FlexibleBottomMargin},
  });
  // The loop adds to this value, so an empty array yields None and turns every flag off.
  AutoresizingMask mask = AutoresizingMask::None;
  for (const auto& item : value) {
    // Checked before get<std::string>(), which would otherwise throw the JSON library's own type
    // error for a number or null instead of a NibError.
    if (!item.is_string()) throw NibError("an autoresizing mask is an array of flag names");
    mask = mask | lookup(*flags, item.get<std::string>(), "autoresizing flag");
  }
  return mask;
}

// Each entry ties a nib key to a setter. The bool, number, integer and string forms hand the
// lambda a converted value; property hands it the raw JSON and the context. Colours are declared
// as JsonKind::Any because null has a meaning for them, which optionalColor handles. Corner,
// border, masking and rasterizing keys write to the view's layer directly, with no View setter in
// between.
void registerView(ClassRegistry& registry) {
  registry.registerClass<View>("View", "Object")
      .property("frame", JsonKind::Array, [](View& v, const json& j, NibContext&) { v.setFrame(nibvalue::rect(j)); })
      .property("backgroundColor", JsonKind::Any,
                [](View& v, const json& j, NibContext&) { v.setBackgroundColor(optionalColor(j)); })
      .property("tintColor", JsonKind::Any,
                [](View& v, const json& j, NibContext&) { v.setTintColor(optionalColor(j)); })
      .numberProperty("alpha", [](View& v, double alpha) { v.setAlpha(alpha); })
      .boolProperty("hidden", [](View& v, bool hidden) { v.setHidden(hidden); })
      .boolProperty("userInteractionEnabled", [](View& v, bool on) { v.setUserInteractionEnabled(on); })
      .integerProperty("tag", [](View& v, long long tag) { v.setTag(int(tag)); })
      .property("autoresizingMask", JsonKind::Array,
                [](View& v, const json& j, NibContext&) { v.setAutoresizingMask(autoresizingMask(j)); })
      .boolProperty("autoresizesSubviews", [](View& v, bool on) { v.setAutoresizesSubviews(on); })
      .boolProperty("translatesAutoresizingMaskIntoConstraints",
                    [](View& v, bool on) { v.setTranslatesAutoresizingMaskIntoConstraints(on); })
      .boolProperty("clipsToBounds", [](View& v, bool on) { v.setClipsToBounds(on); })
      .boolProperty("masksToBounds", [](View& v, bool on) { v.layer().masksToBounds = on; })
      .boolProperty("shouldRasterize", [](View& v, bool on) { v.layer().shouldRasterize = on; })
      .numberProperty("cornerRadius", [](View& v, double radius) { v.layer().cornerRadius = radius; })
      .numberProperty("borderWidth", [](View& v, double width) { v.layer().borderWidth = width; })
      .property("borderColor", JsonKind::Any,
                [](View& v, const json& j, NibContext&) { v.layer().borderColor = optionalColor(j); })
      .stringProperty("contentMode", [](View& v, const std::string& name) {
        // This static belongs to the lambda's body, so one table serves every view. Only these
        // names are accepted: "top" sets ContentMode::Top, but "topLeft" has no entry and throws
        // before setContentMode runs.
        static NoDestructor<std::map<std::string, ContentMode>> modes(std::map<std::string, ContentMode>{
            {"scaleToFill", ContentMode::ScaleToFill},
            {"scaleAspectFit", ContentMode::ScaleAspectFit},
            {"scaleAspectFill", ContentMode::ScaleAspectFill},
            {"redraw", ContentMode::Redraw},
            {"center", ContentMode::Center},
            {"top", ContentMode::Top},
            {"bottom", ContentMode::Bottom},
            {"left", ContentMode::Left},
            {"right", ContentMode::Right},
        });
        v.setContentMode(lookup(*modes, name, "content mode"));
      });
}

// Unlike View's colours, textColor goes straight to nibvalue::color, so null is not turned into an
// empty optional here.
void registerLabel(ClassRegistry& registry) {
  registry.registerClass<Label>("Label", "View")
      .stringProperty("text", [](Label& l, const std::string& text) { l.setText(text); })
      .property("textColor", JsonKind::Any,
                [](Label& l, const json& j, NibContext&) { l.setTextColor(nibvalue::color(j)); })
      .property("font", JsonKind::Any, [](Label& l, const json& j, NibContext&) { l.setFont(nibvalue::font(j)); })
      .integerProperty("numberOfLines", [](Label& l, long long lines) {
        // 0 passes and -1 throws. The test comes before the setter, so a refused value leaves the
        // label's line count as it was.
        if (lines < 0) throw NibError("numberOfLines must be 0 or more");
        l.setNumberOfLines(int(lines));
      })
      .stringProperty("textAlignment", [](Label& l, const std::string& name) {
        static NoDestructor<std::map<std::string, TextAlignment>> alignments(std::map<std::string, TextAlignment>{
            {"left", TextAlignment::Left},
            {"center", TextAlignment::Center},
            {"right", TextAlignment::Right},
            {"justified", TextAlignment::Justified},
            {"natural", TextAlignment::Natural},
        });
        l.setTextAlignment(lookup(*alignments, name, "text alignment"));
      });
}

// Control comes first because Button names it as its parent. Button's own keys are JsonKind::Any,
// since their values may be an object with one entry per control state, and the lambdas sort out
// the forms themselves.
void registerControls(ClassRegistry& registry) {
  registry.registerClass<Control>("Control", "View")
      .boolProperty("enabled", [](Control& c, bool on) { c.setEnabled(on); })
      .boolProperty("selected", [](Control& c, bool on) { c.setSelected(on); })
      .boolProperty("highlighted", [](Control& c, bool on) { c.setHighlighted(on); });

  registry.registerClass<Button>("Button", "Control")
      .property("title", JsonKind::Any,
                [](Button& b, const json& j, NibContext&) {
                  // The lambda gets one state and one value at a time. Its get<std::string>()
                  // relies on the JsonKind::String passed here, so the two must change together.
                  nibvalue::forEachState(j, JsonKind::String, [&](ControlState state, const json& value) {
                    b.setTitle(value.get<std::string>(), state);
                  });
                })
      .property("titleColor", JsonKind::Any,
                [](Button& b, const json& j, NibContext&) {
                  // Colours may be arrays; an object is always per state.
                  if (!j.is_object()) return b.setTitleColor(nibvalue::color(j), ControlState::Normal);
                  // Each key names a state and each value is that state's colour. If one entry
                  // throws, the states set before it keep their new colours.
                  for (const auto& [state, value] : j.items())
                    b.setTitleColor(nibvalue::color(value), nibvalue::controlState(state));
                })
      .property("image", JsonKind::Any,
                [](Button& b, const json& j, NibContext& context) {
                  // The context is captured as well, because namedImage needs its bundle and nib
                  // name. A name without an image gives null for that state alone, and the
                  // remaining states are still handled.
                  nibvalue::forEachState(j, JsonKind::String, [&](ControlState state, const json& value) {
                    b.setImage(namedImage(value.get<std::string>(), context), state);
                  });
                })
      .property("backgroundImage", JsonKind::Any,
                [](Button& b, const json& j, NibContext& context) {
                  nibvalue::forEachState(j, JsonKind::String, [&](ControlState state, const json& value) {
                    b.setBackgroundImage(namedImage(value.get<std::string>(), context), state);
                  });
                })
      .property("font", JsonKind::Any,
                [](Button& b, const json& j, NibContext&) { b.titleLabel()->setFont(nibvalue::font(j)); });
}

// Both image keys are JsonKind::String, one name each, so there is no walk over states as in
// Button.
void registerImageView(ClassRegistry& registry) {
  registry.registerClass<ImageView>("ImageView", "View")
      .property("image", JsonKind::String,
                [](ImageView& v, const json& j, NibContext& context) {
                  v.setImage(namedImage(j.get<std::string>(), context));
                })
      .property("highlightedImage", JsonKind::String,
                [](ImageView& v, const json& j, NibContext& context) {
                  v.setHighlightedImage(namedImage(j.get<std::string>(), context));
                })
      .boolProperty("highlighted", [](ImageView& v, bool on) { v.setHighlighted(on); });
}

// The animating key is an action, not a stored flag: true calls startAnimating and false calls
// stopAnimating, even on an indicator that was never started. A null color becomes an empty
// optional, as for View's colours.
void registerActivityIndicator(ClassRegistry& registry) {
  registry.registerClass<ActivityIndicator>("ActivityIndicator", "View")
      .boolProperty("hidesWhenStopped", [](ActivityIndicator& a, bool on) { a.setHidesWhenStopped(on); })
      .boolProperty("animating",
                    [](ActivityIndicator& a, bool on) { on ? a.startAnimating() : a.stopAnimating(); })
      .property("color", JsonKind::Any,
                [](ActivityIndicator& a, const json& j, NibContext&) { a.setColor(optionalColor(j)); })
      .stringProperty("style", [](ActivityIndicator& a, const std::string& name) {
        // Spelling matters here too: "gray" sets ActivityIndicatorStyle::Gray, while "grey"
        // throws.
        static NoDestructor<std::map<std::string, ActivityIndicatorStyle>> styles(
            std::map<std::string, ActivityIndicatorStyle>{
                {"whiteLarge", ActivityIndicatorStyle::WhiteLarge},
                {"white", ActivityIndicatorStyle::White},
                {"gray", ActivityIndicatorStyle::Gray},
                {"medium", ActivityIndicatorStyle::Medium},
                {"large", ActivityIndicatorStyle::Large},
            });
        a.setStyle(lookup(*styles, name, "activity indicator style"));
      });
}

// Recognizers descend from Object, not View, so view keys such as frame or hidden are not declared
// for them. The keys common to recognizers sit on the base class, and the tap class adds only its
// two counts.
void registerGestureRecognizers(ClassRegistry& registry) {
  registry.registerClass<GestureRecognizer>("GestureRecognizer", "Object")
      .boolProperty("enabled", [](GestureRecognizer& g, bool on) { g.setEnabled(on); })
      .boolProperty("cancelsTouchesInView", [](GestureRecognizer& g, bool on) { g.setCancelsTouchesInView(on); });
  registry.registerClass<TapGestureRecognizer>("TapGestureRecognizer", "GestureRecognizer")
      .integerProperty("numberOfTapsRequired",
                       [](TapGestureRecognizer& g, long long taps) { g.setNumberOfTapsRequired(int(taps)); })
      .integerProperty("numberOfTouchesRequired",
                       [](TapGestureRecognizer& g, long long touches) { g.setNumberOfTouchesRequired(int(touches)); });
}

}  // namespace

// The one entry point here; the helpers above are local to this file. Parents are registered
// before the classes that name them: Object, then View, then Label, Control and the rest. Keep to
// that order when adding a class.
void registerCoreUIClasses(ClassRegistry& registry) {
  // Every other class registered here leads back to Object through its parent name. It declares no
  // properties of its own.
  registry.registerClass<Object>("Object", "", nullptr);
  registerView(registry);
  registerLabel(registry);
  registerControls(registry);
  registerImageView(registry);
  registerActivityIndicator(registry);
  registerGestureRecognizers(registry);
  // Window adds no keys and names View as its parent. It passes nullptr as Object and
  // ViewController do, where the other classes leave that argument out.
  registry.registerClass<Window>("Window", "View", nullptr);
  // Controllers are owners, never made by a nib.
  registry.registerClass<ViewController>("ViewController", "Object", nullptr);
}

}  // namespace kit
