/*
 * Loads small nib documents written as JSON and checks that their constraints and controls come
 * out as working objects, or that loading throws a NibError with the reason. The load helper wraps
 * the given views in a 320 × 480 root and instantiates it with a PanelOwner, whose weak outlets
 * give the tests access to what was built. The returned root owns the view tree, so it has to stay
 * alive while outlets are read. Frames are computed by layoutIfNeeded on the root, and the
 * expected numbers follow from its size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Nib.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/VisualEffectView.h"

namespace {

using nlohmann::json;

// Receives the outlets. They are weak, so they show whether something else owns the object: a view
// is kept by its parent, a constraint by the view that lists it.
class PanelOwner : public kit::ViewController {
 public:
  std::string className() const override { return "PanelOwner"; }
  std::weak_ptr<kit::LayoutConstraint> topC;
  std::weak_ptr<kit::View> panel;
  std::weak_ptr<kit::SegmentedControl> tabs;
};

class ConstraintNibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::registerUIClasses();
    // The names given here are the ones the nib's "outlet" entries use, and each is bound to a
    // member of matching type. The base class is referred to by name as well, and
    // registerUIClasses above supplies the kit's own classes.
    kit::ClassRegistry::shared()
        .registerClass<PanelOwner>("PanelOwner", "ViewController", nullptr)
        .weakOutlet("topC", &PanelOwner::topC)
        .weakOutlet("panel", &PanelOwner::panel)
        .weakOutlet("tabs", &PanelOwner::tabs);
    owner = std::make_shared<PanelOwner>();
  }
  // Takes one or more view objects separated by commas, without the enclosing brackets. Text that
  // is not valid JSON fails in json::parse with that library's exception and not with a NibError,
  // so even the bad entries must be well-formed JSON.
  std::shared_ptr<kit::View> load(const std::string& subviews) {
    auto document = json::parse(R"({"objects": [{"class": "View", "frame": [0, 0, 320, 480], "subviews": [)" +
                                subviews + "]}]}");
    // The result is null if the first object is not a View, so tests assert on it before use.
    return std::dynamic_pointer_cast<kit::View>(
        kit::Nib::nibWithJSON("Panel", document, kit::Bundle::bundleForClass())->instantiateFirst(owner));
  }

  std::shared_ptr<PanelOwner> owner;
};

TEST_F(ConstraintNibTest, ConstraintsFromTheNibPlaceViewsAndConnectOutlets) {
  auto root = load(R"(
      {"class": "View", "id": "header", "frame": [0, 0, 320, 50]},
      {"class": "View", "outlet": "panel", "frame": [0, 0, 10, 10],
       "translatesAutoresizingMaskIntoConstraints": false,
       "constraints": [
         {"visual": "H:|-8-[self]-8-|"},
         {"outlet": "topC", "attribute": "top", "second": "header", "secondAttribute": "bottom", "constant": 4},
         {"attribute": "height", "second": null, "constant": 100, "priority": 750, "identifier": "h"}]})");
  ASSERT_TRUE(root);
  auto panel = owner->panel.lock();
  ASSERT_TRUE(panel);
  // The visual format accounts for two, one for each side, and the top and height entries for one
  // each.
  EXPECT_EQ(panel->constraints().size(), 4u);  // owned by the view that lists them
  root->layoutIfNeeded();
  // The width is 320 - 2 × 8 = 304. The top is the header's bottom edge at 50 plus the constant 4.
  // The frame of 10 × 10 in the nib plays no part once the constraints are solved.
  EXPECT_EQ(panel->frame(), (kit::Rect{8, 54, 304, 100}));
  auto top = owner->topC.lock();
  ASSERT_TRUE(top);  // the weak outlet holds: the view owns the constraint
  EXPECT_EQ(top->firstItem(), panel);
  EXPECT_EQ(top->secondAttribute(), kit::LayoutAttribute::Bottom);
  // Changing the constant has to mark the layout by itself, since the test merely calls
  // layoutIfNeeded afterwards: 50 + 20 = 70.
  top->setConstant(20);
  root->layoutIfNeeded();
  EXPECT_EQ(panel->frame().origin.y, 70);
  // Constraints keep the order of the nib, so the last one is the height entry.
  EXPECT_EQ(panel->constraints().back()->identifier(), "h");
  EXPECT_EQ(panel->constraints().back()->priority(), 750);
}

TEST_F(ConstraintNibTest, BadConstraintEntriesFailLoudly) {
  // One defect per entry: an unknown attribute, an unknown id, a string as constant, an unknown
  // key, an unclosed visual format, an outlet on a visual format, an entry that is no object, an
  // object in place of the list, and an unknown relation.
  const char* bad[] = {
      R"({"class": "View", "constraints": [{"attribute": "sideways"}]})",
      R"({"class": "View", "constraints": [{"attribute": "top", "second": "nowhere"}]})",
      R"({"class": "View", "constraints": [{"attribute": "top", "constant": "8"}]})",
      R"({"class": "View", "constraints": [{"attribute": "top", "colour": 1}]})",
      R"({"class": "View", "constraints": [{"visual": "H:|-8-[self"}]})",
      R"({"class": "View", "constraints": [{"visual": "H:|-8-[self]|", "outlet": "topC"}]})",
      R"({"class": "View", "constraints": [7]})",
      R"({"class": "View", "constraints": {"attribute": "top"}})",
      R"({"class": "View", "constraints": [{"attribute": "top", "relation": "~"}]})",
  };
  kit::LogCapture quiet;  // the malformed format also logs its line
  for (const char* entry : bad) EXPECT_THROW(load(entry), kit::NibError) << entry;
}

TEST_F(ConstraintNibTest, InequalitiesAndPrioritiesFromTheNibAreSolved) {
  // View a names b before b appears in the document, so ids must be resolved once all the views
  // exist.
  auto root = load(R"(
      {"class": "View", "id": "a", "frame": [0, 0, 10, 10], "translatesAutoresizingMaskIntoConstraints": false,
       "constraints": [{"visual": "H:|-[self(50)]-(>=8)-[b(50)]-|"}, {"visual": "V:|-(>=30)-[self(20@750)]"}]},
      {"class": "View", "id": "b", "outlet": "panel", "frame": [0, 0, 10, 10],
       "translatesAutoresizingMaskIntoConstraints": false,
       "constraints": [
         {"attribute": "height", "second": "a", "relation": "<=", "multiplier": 2},
         {"attribute": "height", "second": null, "constant": 300, "priority": 250},
         {"attribute": "top", "second": "a", "secondAttribute": "bottom", "relation": ">=", "constant": 8}]})");
  ASSERT_TRUE(root);
  root->layoutIfNeeded();
  // The plain dash to the superview's edge comes out as 20 points, and the top rests on its
  // minimum of 30.
  EXPECT_EQ(root->subviews()[0]->frame(), (kit::Rect{20, 30, 50, 20}));
  // The right edge is 20 from 320, so x is 320 - 20 - 50 = 250. The top is a's bottom at 50 plus
  // 8. The wish for a height of 300 has just priority 250 and yields to the required limit of 2 ×
  // 20 = 40.
  EXPECT_EQ(owner->panel.lock()->frame(), (kit::Rect{250, 58, 50, 40}));
}

TEST_F(ConstraintNibTest, UnsupportedFormsFailTheNibWithTheReason) {
  struct Case {
    const char* constraints;
    // A fragment of the expected message, so the rest of the wording may change freely.
    const char* reason;
  };
  const Case cases[] = {
      {R"({"attribute": "top", "second": null, "constant": 8})", "a position needs a second item"},
      {R"({"attribute": "width", "second": "header", "secondAttribute": "height"})", "the horizontal axis to the vertical"},
      {R"({"attribute": "leading", "second": "superview", "secondAttribute": "left"})", "mixes left/right"},
      {R"({"attribute": "top", "second": "header", "secondAttribute": "height"})", "a position to a length"},
      {R"({"attribute": "top", "second": "header", "multiplier": 0})", "multiplier cannot be 0"},
      {R"({"attribute": "top", "second": "inner"})", "neither siblings"},
      {R"({"first": "inner", "attribute": "width", "second": null, "constant": 5})", "does not see it"},
      {R"({"attribute": "width", "second": null, "constant": 5, "priority": 0})", "lies in 1...1000"},
      {R"({"visual": "H:[self]-8-[inner]"})", "not siblings"},
      {R"({"visual": "H:[self(>=10@2000)]"})", "a priority lies in 1...1000"},
  };
  for (const auto& c : cases) {
    // The constrained view is a sibling of header, while inner sits one level deeper inside
    // header. That makes inner an id which exists but is not a sibling, as several cases need.
    std::string subviews = R"({"class": "View", "id": "header", "subviews": [{"class": "View", "id": "inner"}]},
        {"class": "View", "constraints": [)" + std::string(c.constraints) + "]}";
    try {
      load(subviews);
      // Records the failure and lets the loop go on to the remaining cases.
      ADD_FAILURE() << "loaded: " << c.constraints;
    } catch (const kit::NibError& error) {
      std::string what = error.what();
      // Besides the reason, the message has to name the nib, since the loader is used for many
      // documents.
      EXPECT_NE(what.find("nib \"Panel\""), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

TEST_F(ConstraintNibTest, ControlsFromTheNib) {
  auto root = load(R"(
      {"class": "SegmentedControl", "outlet": "tabs", "segments": ["FAQ", "History"], "selectedSegmentIndex": 0,
       "titleTextAttributes": {"normal": {"font": {"size": 15, "bold": true}},
                               "selected": {"color": "#FFFFFF", "font": 15}}},
      {"class": "DatePicker", "id": "picker", "datePickerMode": "date", "date": 86400},
      {"class": "VisualEffectView", "id": "blur", "blurStyle": "extraLight"})");
  ASSERT_TRUE(root);
  auto tabs = owner->tabs.lock();
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->numberOfSegments(), 2);
  EXPECT_EQ(tabs->titleForSegmentAtIndex(1), "History");
  EXPECT_EQ(tabs->selectedSegmentIndex(), 0);
  // The font may be an object with size and weight, as here, or a bare number, as in the selected
  // state.
  EXPECT_EQ(tabs->titleTextAttributesForState(kit::ControlState::Normal).font, kit::Font::boldSystemFontOfSize(15));
  EXPECT_EQ(tabs->titleTextAttributesForState(kit::ControlState::Selected).foregroundColor, kit::Color::whiteColor());
  // A wrong class from the nib gives null here, which the assertion reports.
  auto picker = std::dynamic_pointer_cast<kit::DatePicker>(root->subviews()[1]);
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->datePickerMode(), kit::DatePickerMode::Date);
  // The number in the nib counts seconds, so 86400 is one day after the zero point of Date.
  EXPECT_EQ(picker->date(), kit::Date(std::chrono::seconds(86400)));
  auto blur = std::dynamic_pointer_cast<kit::VisualEffectView>(root->subviews()[2]);
  ASSERT_TRUE(blur);
  EXPECT_EQ(blur->effect(), (kit::BlurEffect{kit::BlurEffectStyle::ExtraLight}));
  // Unknown names for a style or a control state must stop the load and not fall back to a
  // default.
  EXPECT_THROW(load(R"({"class": "VisualEffectView", "blurStyle": "foggy"})"), kit::NibError);
  EXPECT_THROW(load(R"({"class": "SegmentedControl", "titleTextAttributes": {"highlighted": {}}})"), kit::NibError);
}

}  // namespace
