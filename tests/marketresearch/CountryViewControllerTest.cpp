// The country question through kit: typing lists the countries that begin
// with the text, a tap on a row picks one, Return closes the keyboard; and
// the country list read once per process, again after a failed read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/TNCountryViewController.h"
#include "tests/marketresearch/CountryTestPeer.h"
#include "tests/marketresearch/QuestionScreenTestSupport.h"

namespace tavrin {
namespace {

using testing::RecordingFlow;
using Names = std::vector<std::string>;

// The country list belongs to the process and outlives a test. It is forgotten before and after
// each one, so no test depends on the list another has read.
class CountryViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { TNCountryViewControllerTestPeer::resetCountriesList(); }
  void TearDown() override {
    // The setting goes first and the list after it, so the next read finds the bundle's own list
    // and not that of a test's directory.
    kit::settings::clear("KIT_RESOURCE_DIR");
    TNCountryViewControllerTestPeer::resetCountriesList();
  }

  // Makes a new screen on each call but keeps flow and profile, so a second call acts as a later
  // visit. A stored country must be in the profile before the call. The 16 is the index Next
  // reports.
  void show() {
    screen = testing::makeQuestionScreen<TNCountryViewController>(flow, profile, 16, "Which country do you live in?");
    ui.showRoot(screen);
    ui.pump();
  }

  // These helpers reach through the current screen and may be called only after show.
  std::shared_ptr<kit::TextField> field() const { return screen->inputField(); }
  std::shared_ptr<kit::TableView> table() const { return screen->tableView(); }
  bool nextEnabled() const { return screen->nextBtn()->isEnabled(); }

  // The rows the table shows, after its layout pass.
  Names rows() {
    // The table lays out its cells in the pump; without it the cells could still be those of the
    // text before. Only visible cells are returned, so the expected lists have to be short enough
    // to fit the screen.
    ui.pump();
    Names names;
    for (const auto& cell : table()->visibleCells()) names.push_back(cell->textLabel()->text());
    return names;
  }
  // Taps the first visible row with exactly this name. False means that there is no such row or
  // that the tap didn't land.
  bool tapRow(const std::string& name) {
    ui.pump();
    for (const auto& cell : table()->visibleCells())
      if (cell->textLabel()->text() == name) return ui.tap(cell);
    return false;
  }
  // Adds text as keystrokes and lets the table catch up. The result tells whether the typing was
  // taken, not whether a country matched.
  bool type(const std::string& text) {
    const bool typed = kit::typeText(field(), text);
    ui.pump();
    return typed;
  }

  testing::ScreenHelper ui;
  std::shared_ptr<TNSurveyProfile> profile = std::make_shared<TNSurveyProfile>();
  std::shared_ptr<RecordingFlow> flow = std::make_shared<RecordingFlow>(profile);
  std::shared_ptr<TNCountryViewController> screen;
};

// --- typing ---------------------------------------------------------------------

struct TypingCase {
  // Becomes part of the test's name, where GoogleTest allows letters and digits but no blanks, and
  // must be unique in the table.
  const char* name;
  std::string typed;
  Names shown;  // empty: the table hides
};

// GoogleTest finds this by the argument's type and prints the short name in place of the raw bytes
// of the struct.
void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }

class CountryTypingTest : public CountryViewControllerTest, public ::testing::WithParamInterface<TypingCase> {};

// Typed on a screen whose country was already picked; clearing the field
// first removed it, and typing alone never stores one.
TEST_P(CountryTypingTest, TheTypedTextListsTheCountriesItBegins) {
  const auto& c = GetParam();
  // A stored country makes Next start out enabled, so the check at the end sees it go off rather
  // than never having been on.
  profile->setCountry(nlohmann::json{{"name", "Peru"}, {"code", "PE"}});
  show();
  ASSERT_TRUE(nextEnabled());
  // The field counts in UTF-16 units, not bytes, hence the length helper. Clearing is a step of
  // its own because text that replaces a name and still matches would keep the stored country.
  ASSERT_TRUE(kit::replaceText(field(), 0, kit::text::utf16Length(field()->text()), ""));  // cleared first
  ASSERT_TRUE(type(c.typed));
  EXPECT_EQ(field()->text(), c.typed);  // every change is let through
  EXPECT_EQ(rows(), c.shown);
  EXPECT_EQ(table()->isHidden(), c.shown.empty());
  // rows sees only visible cells; the size of the filtered list also catches matches further down.
  EXPECT_EQ(screen->filteredCountriesList().size(), c.shown.size());
  EXPECT_FALSE(nextEnabled());
  EXPECT_EQ(profile->country(), std::nullopt);
}

// The rule behind the table is that the whole name must begin with the text, whatever its case. So
// "land" finds nothing although Iceland contains it, and " ger" fails because the blank isn't
// trimmed. Accents count: "al" doesn't list Åland Islands and "curac" doesn't find Curaçao, while
// a small å does match the capital Å.
INSTANTIATE_TEST_SUITE_P(
    Texts, CountryTypingTest,
    ::testing::Values(
        TypingCase{"Lower", "ger", {"Germany"}},
        TypingCase{"Upper", "GER", {"Germany"}},
        TypingCase{"Mixed", "uNiTeD s",
                   {"United States", "United States Minor Outlying Islands", "United States Virgin Islands"}},
        TypingCase{"InTheListsOrder", "united",
                   {"United Arab Emirates", "United Kingdom", "United States", "United States Minor Outlying Islands",
                    "United States Virgin Islands"}},
        TypingCase{"LettersInsideANameOnly", "land", {}},
        TypingCase{"RingLower", "\u00E5", {"\u00C5land Islands"}},
        TypingCase{"RingUpper", "\u00C5L", {"\u00C5land Islands"}},
        TypingCase{"PlainLetterIsNoRing", "al", {"Albania", "Algeria"}},
        TypingCase{"AccentTypedWithIt", "cura\u00E7", {"Cura\u00E7ao"}},
        TypingCase{"AccentLeftOut", "curac", {}},
        TypingCase{"NoMatch", "xyz", {}},
        TypingCase{"LeadingBlank", " ger", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryViewControllerTest, ClearingTheFieldHidesTheTableDisablesNextAndRemovesTheCountry) {
  show();
  ASSERT_TRUE(type("ger"));
  ASSERT_TRUE(tapRow("Germany"));
  ASSERT_TRUE(nextEnabled());
  // The pick closed the keyboard, so the field needs the focus again before anything is deleted.
  ASSERT_TRUE(ui.tap(field()));
  for (int i = 0; i < 9; ++i) kit::deleteBackward(field());  // "Germany", and twice more on the empty field
  ui.pump();
  EXPECT_EQ(field()->text(), "");
  EXPECT_TRUE(table()->isHidden());
  EXPECT_TRUE(rows().empty());
  EXPECT_FALSE(nextEnabled());
  EXPECT_EQ(profile->country(), std::nullopt);
}

TEST_F(CountryViewControllerTest, PickingARowStoresTheWholeEntryAndEnablesNext) {
  show();
  EXPECT_FALSE(nextEnabled());
  EXPECT_TRUE(table()->isHidden());  // until the first keystroke
  ASSERT_TRUE(ui.tap(field()));
  EXPECT_EQ(flow->messages, Names{"countryInputBegin"});
  ASSERT_TRUE(type("united k"));
  // One match left is still no answer: Next waits until the row is tapped.
  EXPECT_FALSE(nextEnabled());
  ASSERT_EQ(rows(), Names{"United Kingdom"});
  auto cell = table()->visibleCells().front();
  EXPECT_EQ(cell->reuseIdentifier(), "UITableViewCellDefault");
  EXPECT_EQ(cell->style(), kit::TableViewCellStyle::Default);
  EXPECT_EQ(cell->selectionStyle(), kit::TableViewCellSelectionStyle::None);

  ASSERT_TRUE(tapRow("United Kingdom"));
  EXPECT_FALSE(field()->isFirstResponder());
  // The pick gives up the focus, and the flow hears of the end of input exactly once.
  EXPECT_EQ(flow->messages, (Names{"countryInputBegin", "countryInputEnd"}));
  EXPECT_TRUE(table()->isHidden());
  EXPECT_EQ(field()->text(), "United Kingdom");
  // The stored value is the entry from the list with its code, not just the name shown in the
  // field.
  EXPECT_EQ(profile->country(), (nlohmann::json{{"name", "United Kingdom"}, {"code", "GB"}}));
  EXPECT_TRUE(nextEnabled());
  EXPECT_TRUE(ui.tap(screen->nextBtn()));
  EXPECT_EQ(flow->count("nextView 16"), 1u);
}

TEST_F(CountryViewControllerTest, TypingOnAfterAPickKeepsTheCountryWhileSomethingMatches) {
  show();
  ASSERT_TRUE(type("ger"));
  ASSERT_TRUE(tapRow("Germany"));
  ASSERT_TRUE(ui.tap(field()));
  // Seven units are all of "Germany". They are replaced in one change, so the field is never empty
  // in between, which would have removed the country.
  ASSERT_TRUE(kit::replaceText(field(), 0, 7, "Ice"));
  ui.pump();
  EXPECT_EQ(rows(), Names{"Iceland"});
  EXPECT_EQ(field()->text(), "Ice");
  EXPECT_EQ(profile->country(), (nlohmann::json{{"name", "Germany"}, {"code", "DE"}}));
  EXPECT_TRUE(nextEnabled());
  // The text is now "Icex", which begins no country. Having no match removes the stored country
  // just as clearing the field does.
  ASSERT_TRUE(type("x"));
  EXPECT_EQ(profile->country(), std::nullopt);
  EXPECT_FALSE(nextEnabled());
}

TEST_F(CountryViewControllerTest, ReturnClosesTheKeyboardAndLeavesTableAndCountryAlone) {
  show();
  ASSERT_TRUE(ui.tap(field()));
  ASSERT_TRUE(type("mal"));
  // The names come in the order of the list. The same five must still be there after Return.
  EXPECT_EQ(rows(), (Names{"Malawi", "Malaysia", "Maldives", "Mali", "Malta"}));
  // The answer is false, yet the keyboard closes: the screen gives up the focus itself.
  EXPECT_FALSE(kit::tapReturn(field()));  // answers NO
  EXPECT_FALSE(field()->isFirstResponder());
  EXPECT_EQ(flow->messages, (Names{"countryInputBegin", "countryInputEnd"}));
  EXPECT_FALSE(table()->isHidden());
  EXPECT_EQ(rows().size(), 5u);
  EXPECT_EQ(field()->text(), "mal");
  EXPECT_EQ(profile->country(), std::nullopt);
}

TEST_F(CountryViewControllerTest, ALaterVisitShowsTheStoredCountry) {
  // Stored before show, so name and Next come from the profile without a keystroke.
  profile->setCountry(nlohmann::json{{"name", "R\u00E9union"}, {"code", "RE"}});
  show();
  EXPECT_EQ(screen->questionLabel()->text(), "Which country do you live in?");
  EXPECT_EQ(field()->text(), "R\u00E9union");
  EXPECT_TRUE(nextEnabled());
}

// --- the list -------------------------------------------------------------------

// A resource directory of its own: the bundle's nibs and images, and the
// country list the test writes.
class CountryListFileTest : public CountryViewControllerTest {
 protected:
  void SetUp() override {
    CountryViewControllerTest::SetUp();
    // Asked for before the setting changes below; afterwards the bundle would name the new
    // directory and the links would point to themselves.
    const std::string real = kit::Bundle::bundleForClass().resourcePath();
    // Process id and test name keep tests that run at the same time out of each other's
    // directories.
    dir = std::filesystem::temp_directory_path() /
          ("tavrin-countries-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, since creating a link
    // fails where one exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_directory_symlink(std::filesystem::path(real) / "nibs", dir / "nibs");
    std::filesystem::create_directory_symlink(std::filesystem::path(real) / "images", dir / "images");
    // Must be set before the first show, which is when the list is read.
    kit::settings::set("KIT_RESOURCE_DIR", dir.string());
  }
  void TearDown() override {
    // The base class lets go of the setting and the list before the directory disappears. The
    // removal deletes the two links themselves and doesn't follow them into the bundle's nibs and
    // images.
    CountryViewControllerTest::TearDown();
    std::filesystem::remove_all(dir);
  }

  // Names and codes are written without XML escaping, so they must not contain an ampersand or an
  // angle bracket. The stream closes on return, so the file is complete before a screen reads it.
  void writeList(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::ofstream out(dir / "countries.plist");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (const auto& [name, code] : entries)
      out << "<dict><key>name</key><string>" << name << "</string><key>code</key><string>" << code
          << "</string></dict>\n";
    out << "</array>\n</plist>\n";
  }
  void writeText(const std::string& text) { std::ofstream(dir / "countries.plist") << text; }

  std::filesystem::path dir;
};

TEST_F(CountryListFileTest, TheListIsReadOnceAndSharedByLaterScreens) {
  writeList({{"Norway", "NO"}, {"Nauru", "NR"}});
  show();
  ASSERT_TRUE(type("n"));
  EXPECT_EQ(rows(), (Names{"Norway", "Nauru"}));
  // The file now holds another country that also begins with "n". A second read would list Niger,
  // so the old pair proves that the file wasn't opened again.
  writeList({{"Niger", "NE"}});
  show();
  ASSERT_TRUE(type("n"));
  EXPECT_EQ(rows(), (Names{"Norway", "Nauru"}));
  ASSERT_TRUE(TNCountryViewController::countriesList());
  EXPECT_EQ(TNCountryViewController::countriesList()->size(), 2u);
}

TEST_F(CountryListFileTest, AMissingOrWrongListIsReadAgainByTheNextScreen) {
  const struct {
    const char* what;
    std::optional<std::string> contents;  // none: no file
    // Only the start of the line is compared; what follows the colon differs from failure to
    // failure.
    const char* logged;
  } failures[] = {
      {"missing", std::nullopt, "Country list not found: countries.plist"},
      {"a dictionary", "<plist version=\"1.0\"><dict><key>name</key><string>Norway</string></dict></plist>",
       "Country list unreadable or not a list: "},
      {"not a property list", "Norway, Nauru", "Country list unreadable or not a list: "},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    // Takes away the file of the round before. Removing a file that isn't there is no error, so
    // the first round passes too.
    std::filesystem::remove(dir / "countries.plist");
    if (failure.contents) writeText(*failure.contents);
    // Started before show, as the read logs while the screen comes up, and new in each round, so
    // one line is expected every time.
    kit::LogCapture log;
    show();
    EXPECT_FALSE(TNCountryViewController::countriesList());
    ASSERT_EQ(log.lines().size(), 1u);
    // A reverse search that may start only at 0 finds the prefix at the very beginning or not at
    // all.
    EXPECT_EQ(log.lines()[0].rfind(failure.logged, 0), 0u) << log.lines()[0];
    ASSERT_TRUE(type("n"));
    EXPECT_TRUE(table()->isHidden());
    EXPECT_FALSE(nextEnabled());
  }
  // The list isn't reset between the rounds or here. That this screen finds both countries shows
  // that a failed read isn't remembered.
  writeList({{"Norway", "NO"}, {"Nauru", "NR"}});
  show();
  ASSERT_TRUE(type("n"));
  EXPECT_EQ(rows(), (Names{"Norway", "Nauru"}));
}

TEST_F(CountryListFileTest, EntriesThatAreNoNamedDictionariesNeverMatch) {
  // Of the four entries the first is a bare string, the second has a number for a name and the
  // third has no name. "Narnia" begins with the typed letter and would show up if bare strings
  // counted.
  writeText(
      "<plist version=\"1.0\"><array>"
      "<string>Narnia</string>"
      "<dict><key>name</key><integer>7</integer><key>code</key><string>XX</string></dict>"
      "<dict><key>code</key><string>YY</string></dict>"
      "<dict><key>name</key><string>Norway</string><key>code</key><string>NO</string></dict>"
      "</array></plist>");
  show();
  ASSERT_TRUE(type("n"));
  EXPECT_EQ(rows(), Names{"Norway"});
  ASSERT_TRUE(tapRow("Norway"));
  EXPECT_EQ(profile->country(), (nlohmann::json{{"name", "Norway"}, {"code", "NO"}}));
}

}  // namespace
}  // namespace tavrin
