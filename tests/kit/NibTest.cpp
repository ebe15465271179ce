/*
 * Checks how a JSON nib becomes a tree of live views: which object receives outlets and actions,
 * when awakeFromNib runs, and what the error says when a document is wrong. Test classes are
 * registered under string names, and the nibs refer to them by those names. Settings, application
 * and nib cache are process-wide, so the fixture resets them around each test. Documents come from
 * the test resource directory, from JSON in memory, or from temporary files that a test selects
 * through KIT_RESOURCE_DIR.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Testing.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "tests/support/ScreenHelper.h"

namespace {

using nlohmann::json;

// The owner of the test nibs: outlets of each strength, actions with and
// without a sender.
class NibTestOwner : public kit::ViewController {
 public:
  NibTestOwner() : kit::ViewController(std::string("NibTestScreen"), &kit::Bundle::bundleForClass()) {}
  std::string className() const override { return "NibTestOwner"; }

  std::shared_ptr<kit::Label> titleLabel;
  // Does not keep the button alive; the loaded view tree does, so hold the controller or its view
  // and lock() this before use.
  std::weak_ptr<kit::Button> closeButton;
  std::shared_ptr<kit::ActivityIndicator> spinner;
  std::shared_ptr<kit::Label> extraLabel;
  std::shared_ptr<kit::View> anyView;
  std::vector<kit::Object*> closeSenders;
  int refreshes = 0;
  int loads = 0;
  void onClosePressed(kit::Object* sender) { closeSenders.push_back(sender); }
  void onRefresh() { ++refreshes; }
  void viewDidLoad() override { ++loads; }
};

// A cell: its outlets and actions go to itself when there is no owner.
class NibTestCell : public kit::View {
 public:
  std::string className() const override { return "NibTestCell"; }
  std::weak_ptr<kit::Label> nameLabel;
  std::weak_ptr<kit::Button> creditsButton;
  int awakes = 0;
  bool connectedWhenAwake = false;
  int credits = 0;
  // Samples the outlets at the moment of the call, because a check after instantiation could not
  // show whether they were linked before or after awakeFromNib.
  void awakeFromNib() override {
    ++awakes;
    connectedWhenAwake = nameLabel.lock() && creditsButton.lock();
  }
  void onCreditsPressed(kit::Object*) { ++credits; }
};

// Records the order of awakeFromNib across a nib.
std::vector<std::string>& awakeJournal() {
  // Lives for the whole process, so a test that reads it must clear it first or it also sees
  // entries from earlier nibs.
  static std::vector<std::string> journal;
  return journal;
}
class AwakeView : public kit::View {
 public:
  std::string className() const override { return "AwakeView"; }
  // Writes the outlet name followed by + if owner is already linked, or - if not. A view without
  // an outlet name leaves just the sign.
  void awakeFromNib() override { awakeJournal().push_back(nibOutletName() + (owner.lock() ? "+" : "-")); }
  std::weak_ptr<kit::View> owner;  // linked to another entry
};

void registerTestClasses() {
  kit::registerUIClasses();
  auto& registry = kit::ClassRegistry::shared();
  // A nib can reach a member only through the name bound here, so a new outlet or action needs its
  // own line. The colon is part of an action's name: onClosePressed: takes the sender, onRefresh
  // takes nothing, and asking for onRefresh: is an error in the table below.
  registry.registerClass<NibTestOwner>("NibTestOwner", "ViewController")
      .strongOutlet("titleLabel", &NibTestOwner::titleLabel)
      .weakOutlet("closeButton", &NibTestOwner::closeButton)
      .strongOutlet("spinner", &NibTestOwner::spinner)
      .strongOutlet("extraLabel", &NibTestOwner::extraLabel)
      .strongOutlet("anyView", &NibTestOwner::anyView)
      .action("onClosePressed:", &NibTestOwner::onClosePressed)
      .action("onRefresh", &NibTestOwner::onRefresh);
  registry.registerClass<NibTestCell>("NibTestCell", "View")
      .weakOutlet("nameLabel", &NibTestCell::nameLabel)
      .weakOutlet("creditsButton", &NibTestCell::creditsButton)
      .action("onCreditsPressed:", &NibTestCell::onCreditsPressed);
  registry.registerClass<AwakeView>("AwakeView", "View").weakOutlet("owner", &AwakeView::owner);
}

std::string testResourceDir() { return std::string(TAVRIN_TEST_KIT_DIR); }

// TearDown runs even when an ASSERT has ended a test early, so a test may change KIT_RESOURCE_DIR
// without putting it back.
class NibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    kit::resetApplicationForTesting();
    kit::settings::set("KIT_RESOURCE_DIR", testResourceDir());
    // The cache hands out the same Nib for a name, so a leftover entry could hide a document from
    // another resource directory.
    kit::Nib::clearCache();
  }
  void TearDown() override {
    kit::settings::clear("KIT_RESOURCE_DIR");
    kit::Nib::clearCache();
    kit::resetApplicationForTesting();
  }

  // The text must be well-formed JSON: json::parse throws its own exception type, not a NibError.
  // The name Bad is what BadNibTest looks for in the messages.
  static std::shared_ptr<const kit::Nib> fromJSON(const std::string& text) {
    return kit::Nib::nibWithJSON("Bad", json::parse(text), kit::Bundle::bundleForClass());
  }
};

TEST_F(NibTest, ControllerLoadsItsViewWithOutletsPropertiesAndActions) {
  auto owner = std::make_shared<NibTestOwner>();
  auto view = owner->view();
  EXPECT_EQ(owner->loads, 1);
  ASSERT_EQ(view->subviews().size(), 4u);
  EXPECT_EQ(view->frame(), kit::Rect(0, 0, 320, 480));
  EXPECT_EQ(view->backgroundColor(), kit::Color::whiteColor());

  ASSERT_TRUE(owner->titleLabel);
  EXPECT_EQ(owner->titleLabel->text(), "Offers");
  EXPECT_EQ(owner->titleLabel->font(), kit::Font::boldSystemFontOfSize(15));
  // Half-transparent red: 128 of 255 is about 0.502, which floating point cannot hold exactly, so
  // the comparison allows a small difference.
  EXPECT_TRUE(owner->titleLabel->textColor().isApproximately(kit::Color(1, 0, 0, 128 / 255.0)));
  EXPECT_EQ(owner->titleLabel->numberOfLines(), 2);
  EXPECT_EQ(owner->titleLabel->textAlignment(), kit::TextAlignment::Center);
  EXPECT_EQ(owner->titleLabel->nibOutletName(), "titleLabel");

  auto button = owner->closeButton.lock();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->titleForState(kit::ControlState::Normal), "Close");
  EXPECT_EQ(button->titleForState(kit::ControlState::Highlighted), "Closing");
  EXPECT_EQ(button->titleColorForState(kit::ControlState::Highlighted), kit::Color::grayColor());

  ASSERT_TRUE(owner->spinner);
  EXPECT_TRUE(owner->spinner->isAnimating());
  EXPECT_FALSE(owner->spinner->isHidden());

  auto header = view->subviews()[3];
  EXPECT_EQ(header->autoresizingMask(), kit::AutoresizingMask::FlexibleWidth);
  EXPECT_EQ(header->layer().cornerRadius, 6);
  EXPECT_EQ(header->layer().borderWidth, 1);
  EXPECT_EQ(header->layer().borderColor, kit::Color::blackColor());
  EXPECT_TRUE(header->isHidden());
  EXPECT_EQ(header->tag(), 7);

  // The second top-level object is connected too (the owner keeps it).
  ASSERT_TRUE(owner->extraLabel);
  EXPECT_EQ(owner->extraLabel->text(), "second");

  // Puts the screen into the key window before the tap. One tap must run both handlers:
  // closeSenders gains the button itself, and refreshes goes from 0 to 1.
  kit::Application::shared().keyWindow()->setRootViewController(owner);
  ASSERT_TRUE(kit::tap(button));
  ASSERT_EQ(owner->closeSenders.size(), 1u);
  EXPECT_EQ(owner->closeSenders[0], button.get());
  EXPECT_EQ(owner->refreshes, 1);
}

// With no owner the root cell takes that part, and outlet and action names are looked up on it. It
// is both the target of the connections and an object made by the nib, yet it must awake once, not
// twice.
TEST_F(NibTest, WithoutOwnerOutletsAndActionsGoToTheFirstObjectWhichAwakesOnceAfterConnections) {
  auto nib = kit::Nib::nibWithNibName("NibTestCell", kit::Bundle::bundleForClass());
  auto cell = nib->instantiateFirstAs<NibTestCell>();
  EXPECT_EQ(cell->awakes, 1);
  EXPECT_TRUE(cell->connectedWhenAwake);
  auto button = cell->creditsButton.lock();
  ASSERT_TRUE(button);
  button->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
  EXPECT_EQ(cell->credits, 1);

  // Each instantiation makes fresh objects from the cached document.
  auto again = nib->instantiateFirstAs<NibTestCell>();
  EXPECT_NE(again, cell);
  EXPECT_EQ(again->awakes, 1);
  // Compares pointers: a second request for the same name must return the cached Nib itself, not
  // an equal copy.
  EXPECT_EQ(kit::Nib::nibWithNibName("NibTestCell", kit::Bundle::bundleForClass()), nib);
}

TEST_F(NibTest, TopLevelObjectsComeInFileOrderAndAwakeAfterEveryLink) {
  awakeJournal().clear();
  // Entry a links forward to c, which comes later in the file, so its link can be set only once c
  // exists. When they awake, a and b have their links and write +, while c has none and writes -.
  // The journal does not tell a from b, so their order relative to each other is not checked.
  auto plain = fromJSON(R"({"objects": [
      {"class": "AwakeView", "id": "a", "links": {"owner": "c"}, "subviews": [
        {"class": "AwakeView", "id": "b", "links": {"owner": "owner"}}]},
      {"class": "AwakeView", "id": "c"},
      {"class": "Label", "text": "third"}]})");
  auto objects = plain->instantiateWithOwner(nullptr);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]->className(), "AwakeView");
  EXPECT_EQ(objects[1]->className(), "AwakeView");
  EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(objects[2])->text(), "third");
  auto first = std::dynamic_pointer_cast<AwakeView>(objects[0]);
  EXPECT_EQ(first->owner.lock(), objects[1]);
  // "owner" without an owner is the first top-level object.
  EXPECT_EQ(std::dynamic_pointer_cast<AwakeView>(first->subviews()[0])->owner.lock(), objects[0]);
  // Every view awoke once, each after its links were set.
  EXPECT_EQ(awakeJournal(), (std::vector<std::string>{"+", "+", "-"}));
}

struct BadNib {
  // Becomes part of the gtest name, so it must be unique in the table and use only letters, digits
  // and underscores.
  const char* name;
  const char* document;
  std::vector<std::string> mentions;
};

class BadNibTest : public NibTest, public ::testing::WithParamInterface<BadNib> {};

TEST_P(BadNibTest, FailsLoudlyNamingTheNibAndTheEntry) {
  const BadNib& bad = GetParam();
  // Outlets and actions are looked up on this owner, which is why messages name NibTestOwner and
  // why the wrongOwner row, which asks for a NibTestCell, fails.
  auto owner = std::make_shared<NibTestOwner>();
  try {
    // Reading and instantiating are both inside the try, so a row passes whichever step throws. An
    // exception of another type is not caught here and fails the test.
    auto nib = fromJSON(bad.document);
    nib->instantiateWithOwner(owner);
    FAIL() << "loaded " << bad.name;
  } catch (const kit::NibError& error) {
    std::string message = error.what();
    EXPECT_NE(message.find("nib \"Bad\""), std::string::npos) << message;
    for (const auto& part : bad.mentions) EXPECT_NE(message.find(part), std::string::npos) << message;
  }
}

// Paths in the messages count from zero and follow the nesting: objects[0].subviews[0] is the
// first child of the first top-level entry, and duplicateId points to objects[1], where the id
// appears the second time. Many rows miss valid input by one detail: onRefresh: has a colon that
// the registered onRefresh lacks, a frame has three numbers instead of four, #12345G ends in a
// letter that is no hex digit, and text belongs to Label, not to View.
INSTANTIATE_TEST_SUITE_P(
    Table, BadNibTest,
    ::testing::Values(
        BadNib{"unknownClass", R"({"objects": [{"class": "View", "subviews": [{"class": "Vue"}]}]})",
               {"objects[0].subviews[0]", "unknown class \"Vue\""}},
        BadNib{"unknownOutlet", R"({"objects": [{"class": "Label", "outlet": "titel"}]})",
               {"objects[0] (Label \"titel\")", "unknown outlet \"titel\" of NibTestOwner"}},
        BadNib{"unknownAction",
               R"({"objects": [{"class": "Button", "actions": {"touchUpInside": "onClose:"}}]})",
               {"objects[0] (Button)", "unknown action \"onClose:\""}},
        BadNib{"actionWithoutSender",
               R"({"objects": [{"class": "Button", "actions": {"touchUpInside": "onRefresh:"}}]})",
               {"unknown action \"onRefresh:\""}},
        BadNib{"unknownEvent", R"({"objects": [{"class": "Button", "actions": {"tapped": "onRefresh"}}]})",
               {"unknown control event \"tapped\""}},
        BadNib{"actionOnAView", R"({"objects": [{"class": "View", "actions": {"touchUpInside": "onRefresh"}}]})",
               {"sends no actions"}},
        BadNib{"unknownProperty", R"({"objects": [{"class": "Label", "txt": "x"}]})",
               {"unknown property \"txt\" of Label"}},
        BadNib{"propertyOfTheSubclass", R"({"objects": [{"class": "View", "text": "x"}]})",
               {"unknown property \"text\" of View"}},
        BadNib{"wrongKind", R"({"objects": [{"class": "View", "hidden": "yes"}]})",
               {"property \"hidden\" of View must be a boolean, got a string"}},
        BadNib{"wrongInteger", R"({"objects": [{"class": "View", "tag": 1.5}]})", {"must be an integer"}},
        BadNib{"badFrame", R"({"objects": [{"class": "View", "frame": [0, 0, 10]}]})",
               {"property \"frame\"", "4 numbers"}},
        BadNib{"badColor", R"({"objects": [{"class": "View", "backgroundColor": "#12345G"}]})",
               {"backgroundColor", "hex"}},
        BadNib{"unknownColorName", R"({"objects": [{"class": "View", "backgroundColor": "mauve"}]})",
               {"unknown colour \"mauve\""}},
        BadNib{"unknownState", R"({"objects": [{"class": "Button", "title": {"pressed": "x"}}]})",
               {"unknown control state \"pressed\""}},
        BadNib{"outletOfTheWrongClass", R"({"objects": [{"class": "View", "outlet": "titleLabel"}]})",
               {"outlet \"titleLabel\" of NibTestOwner must be a kit::Label, got View"}},
        BadNib{"subviewOfALabelIsFine_butOfARecognizerNot",
               R"({"objects": [{"class": "TapGestureRecognizer", "subviews": []}]})", {"has no subviews"}},
        BadNib{"linkToMissingId", R"({"objects": [{"class": "AwakeView", "links": {"owner": "nobody"}}]})",
               {"\"nobody\", which is no id"}},
        BadNib{"duplicateId", R"({"objects": [{"class": "View", "id": "a"}, {"class": "View", "id": "a"}]})",
               {"objects[1]", "used twice"}},
        BadNib{"wrongOwner", R"({"owner": "NibTestCell", "objects": []})", {"owner must be a NibTestCell"}},
        BadNib{"notMadeByNibs", R"({"objects": [{"class": "ViewController"}]})", {"cannot be made by a nib"}},
        BadNib{"noClass", R"({"objects": [{"frame": [0, 0, 1, 1]}]})", {"objects[0]", "\"class\""}},
        BadNib{"noObjects", R"({"views": []})", {"unknown key \"views\""}},
        BadNib{"autoresizingFlag", R"({"objects": [{"class": "View", "autoresizingMask": ["flexibleDepth"]}]})",
               {"unknown autoresizing flag \"flexibleDepth\""}}),
    [](const ::testing::TestParamInfo<BadNib>& info) { return std::string(info.param.name); });

TEST_F(NibTest, MissingOrMalformedFilesThrow) {
  EXPECT_THROW(kit::Nib::nibWithNibName("NoSuchNib", kit::Bundle::bundleForClass()), kit::NibError);
  EXPECT_THROW(kit::Nib::nibWithNibName("../NibTest", kit::Bundle::bundleForClass()), kit::NibError);
  auto dir = std::filesystem::temp_directory_path() / ("nibtest-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "nibs");
  {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the nib is read. The text stops inside the objects array, which makes it invalid
    // JSON.
    std::ofstream(dir / "nibs" / "Broken.json") << R"({"objects": [)";
  }
  kit::settings::set("KIT_RESOURCE_DIR", dir.string());
  try {
    kit::Nib::nibWithNibName("Broken", kit::Bundle::bundleForClass());
    // Records the failure and carries on, where FAIL would return and leave the temporary
    // directory behind.
    ADD_FAILURE() << "a broken nib loaded";
  } catch (const kit::NibError& error) {
    EXPECT_NE(std::string(error.what()).find("nib \"Broken\""), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

int unrelatedProviderRuns = 0;
// Registers its one class whatever name is being looked up, so the test can watch a provider run
// that does not settle the lookup.
void provideUnrelatedClass(kit::ClassRegistry& registry) {
  ++unrelatedProviderRuns;
  registry.registerClass<kit::View>("NibTestProvided", "View");
}

TEST_F(NibTest, AClassNobodyRegisteredFailsNamingTheNibAndTheClassAndItsControllerSaysSo) {
  kit::ClassRegistry::shared().addProvider(&provideUnrelatedClass);
  auto dir = std::filesystem::temp_directory_path() / ("nibtest-class-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "nibs");
  {
    std::ofstream(dir / "nibs" / "Shop.json")
        << R"({"objects": [{"class": "View", "subviews": [{"class": "NibTestProvided"}, {"class": "NibTestNobody"}]}]})";
  }
  kit::settings::set("KIT_RESOURCE_DIR", dir.string());
  // Outside the try: loading the document succeeds, and the unknown class comes out only on
  // instantiation.
  auto nib = kit::Nib::nibWithNibName("Shop", kit::Bundle::bundleForClass());
  // The second attempt must fail in the same way without running the provider again, which the
  // count of 1 after the loop checks.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      nib->instantiateWithOwner(nullptr);
      ADD_FAILURE() << "a nib with an unregistered class loaded";
    } catch (const kit::NibError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find("nib \"Shop\""), std::string::npos) << message;
      EXPECT_NE(message.find("objects[0].subviews[1]"), std::string::npos) << message;
      EXPECT_NE(message.find("unknown class \"NibTestNobody\""), std::string::npos) << message;
    }
  }
  // The provider gave what it has, once, before the lookup failed.
  EXPECT_EQ(unrelatedProviderRuns, 1);
  EXPECT_TRUE(kit::ClassRegistry::shared().canMake("NibTestProvided"));

  // A controller of that nib logs it loudly and is left with a plain view.
  kit::LogCapture capture;
  // Unlike a direct instantiateWithOwner, view() lets no NibError out here: it logs a single line
  // and returns a view without children.
  auto controller = std::make_shared<kit::ViewController>("Shop", &kit::Bundle::bundleForClass());
  auto view = controller->view();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->subviews().empty());
  ASSERT_EQ(capture.lines().size(), 1u);
  const std::string line = capture.lines().front();
  EXPECT_EQ(line.rfind("Error: ", 0), 0u) << line;
  EXPECT_NE(line.find("could not load its nib \"Shop\""), std::string::npos) << line;
  EXPECT_NE(line.find("unknown class \"NibTestNobody\""), std::string::npos) << line;
  std::filesystem::remove_all(dir);
}

TEST_F(NibTest, ImagesResolveInTheNibsBundleAndAMissingOneIsEmpty) {
  // Removes the directory that SetUp chose, so the image lookup runs without that override.
  kit::settings::clear("KIT_RESOURCE_DIR");
  auto nib = fromJSON(R"({"objects": [{"class": "ImageView", "image": "fullstar"},
                                     {"class": "ImageView", "image": "no_such_image"}]})");
  auto objects = nib->instantiateWithOwner(nullptr);
  auto found = std::dynamic_pointer_cast<kit::ImageView>(objects[0]);
  ASSERT_TRUE(found->image());
  EXPECT_EQ(found->image()->name(), "fullstar");
  // A missing image leaves the view without one and raises no NibError, in contrast to an unknown
  // class or property.
  EXPECT_FALSE(std::dynamic_pointer_cast<kit::ImageView>(objects[1])->image());
}

TEST_F(NibTest, EveryTestNibLoads) {
  auto failures = tavrin::testing::instantiateEveryNib(kit::Bundle::bundleForClass());
  // The message is streamed only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(failures.empty()) << failures.front();
}

// Checking and instantiating a nib recurse once per level: a document nested
// past the bound is refused before either, from a file or from memory.
TEST_F(NibTest, ADocumentNestedTooDeepIsANibErrorNeverACrash) {
  // Wraps one view in the given number of parents. Each parent adds two JSON levels, its object
  // and its subviews array: 100 parents give 2 + 200 + 1 = 203 levels, still below the bound of
  // 256, and 10000 give 20003.
  auto nestedViews = [](int levels) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"class": "View", "subviews": [)";
    text += R"({"class": "View"})";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
  };
  // Builds the tree by assignment, so no parser gets the chance to refuse it. The pointer moves
  // down to each new child and stays valid, because later turns change only what lies below it.
  auto deepInMemory = [] {
    json document = {{"objects", json::array({{{"class", "View"}}})}};
    json* view = &document["objects"][0];
    for (int i = 0; i < 10000; ++i) {
      (*view)["subviews"] = json::array({{{"class", "View"}}});
      view = &(*view)["subviews"][0];
    }
    return document;
  };
  // Here the depth sits in a property value and not in the views, so a bound on subviews alone
  // would miss it.
  const std::string deepValue = R"({"objects": [{"class": "View", "frame": )" + std::string(200000, '[') +
                                std::string(200000, ']') + "}]}";

  auto dir = std::filesystem::temp_directory_path() / ("nibtest-deep-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "nibs");
  const struct {
    const char* name;
    std::string file;  // empty: the document built in memory
    bool refused;
  } cases[] = {
      {"DeepViews", nestedViews(10000), true},
      {"DeepValue", deepValue, true},
      {"DeepInMemory", "", true},
      {"NestedButShallowEnough", nestedViews(100), false},
  };
  kit::settings::set("KIT_RESOURCE_DIR", dir.string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.file.empty()) std::ofstream(dir / "nibs" / (std::string(c.name) + ".json")) << c.file;
    try {
      auto nib = c.file.empty() ? kit::Nib::nibWithJSON(c.name, deepInMemory(), kit::Bundle::bundleForClass())
                                : kit::Nib::nibWithNibName(c.name, kit::Bundle::bundleForClass());
      EXPECT_FALSE(c.refused) << "loaded";
      EXPECT_EQ(nib->instantiateWithOwner(nullptr).size(), 1u);
    } catch (const kit::NibError& error) {
      EXPECT_TRUE(c.refused) << error.what();
      const std::string what = error.what();
      EXPECT_EQ(what.rfind("nib \"" + std::string(c.name) + "\": ", 0), 0u) << what;
      // The bound is part of the expected text, so changing it in the kit means changing it here
      // and checking that 100 parents still fit.
      EXPECT_NE(what.find("nested deeper than 256 levels"), std::string::npos) << what;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
