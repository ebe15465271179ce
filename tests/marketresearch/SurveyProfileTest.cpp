// The survey profile: where the questionnaire resumes for what it holds,
// the create-profile body it makes from the answer table, and its
// properties reached by name.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/Locale.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/Font.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {
namespace {

using json = nlohmann::json;
using kit::IndexPath;

// Answers sit in section 0 and count from 0. The row is a position in the question's list, not the
// code that is sent.
IndexPath row(long item) { return IndexPath::forItem(item, 0); }

// Midnight in the time zone in effect at the call, so a test that changes the zone must do so
// first. The optional is dereferenced unchecked: the parts have to form a real date.
kit::Date day(int year, int month, int dayOfMonth) { return *kit::dateFrom({year, month, dayOfMonth, 0, 0, 0}); }

// A missing or unreadable file comes back as JSON null, not as an exception, so callers assert
// that they got an object.
json resource(const std::string& name) {
  kit::settings::clear("KIT_RESOURCE_DIR");
  auto path = kit::Bundle::bundleForClass().pathForResource(name, "plist");
  if (!path) return nullptr;
  auto value = kit::readPropertyList(*path);
  return value ? *value : json(nullptr);
}

// Every group answered.
void fill(TNSurveyProfile& p) {
  // The resume test and the expected request body both rest on these values: changing a row here
  // changes the codes expected there, and leaving a group out lowers the full index of 19.
  p.setGender(row(1));
  p.setDob(day(1985, 6, 30));
  p.setMarital(row(1));
  p.setChildren(row(0));
  p.setDob_child(day(2015, 1, 2));
  p.setHispanic(row(0));
  p.setEthnic(row(2));
  p.setPets(TNSurveyProfile::AnswerList{row(0), row(1)});
  p.setEmployment(row(0));
  p.setEducation(row(4));
  p.setPretax(row(5));
  p.setResidence(row(3));
  p.setOccupation(row(2));
  p.setDevices(TNSurveyProfile::AnswerList{row(0)});
  p.setAddress1(std::string("1 Main St"));
  p.setAddress2(std::string("Apt 2"));
  p.setCity(std::string("Springfield"));
  p.setState(std::string("IL"));
  p.setZip(std::string("62701"));
  p.setCountry(json{{"name", "United States"}, {"code", "US"}});
  p.setFirstname(std::string("Ada"));
  p.setLastname(std::string("Lovelace"));
  p.setEmail(std::string("ada@example.com"));
}

// --- resume index ---------------------------------------------------------------------

TEST(SurveyProfileTest, ResumesAtTheCountOfAnsweredGroups) {
  using Edit = std::function<void(TNSurveyProfile&)>;
  struct Case {
    const char* what;
    Edit edit;
    // With gender answered, the index is the number of answered groups plus 2, because the
    // questions start at index 2, after the two opening screens. Without gender it is 0.
    size_t index;
  };
  // One group: 1 + 2 = 3.
  const auto gender = [](TNSurveyProfile& p) { p.setGender(row(0)); };
  // Three groups: 3 + 2 = 5.
  const auto firstThree = [](TNSurveyProfile& p) {
    p.setGender(row(0));
    p.setDob(day(1990, 1, 1));
    p.setMarital(row(1));
  };
  // The four parts the address group needs; together they count as one group, not four.
  const auto address = [](TNSurveyProfile& p) {
    p.setAddress1(std::string("1 Main St"));
    p.setCity(std::string("Springfield"));
    p.setState(std::string("IL"));
    p.setZip(std::string("62701"));
  };
  // The index follows how many groups are answered, not which ones: gender with pets, with an
  // address or with a country gives 4 each time. A complete profile has 17 groups, and 17 + 2 = 19
  // is the index of the submission screen.
  const std::vector<Case> cases = {
      {"empty", [](TNSurveyProfile&) {}, 0},
      {"gender only", gender, 3},
      {"gender, dob, marital", firstThree, 5},
      {"no children: the last answer, no child's date",
       [&](TNSurveyProfile& p) {
         firstThree(p);
         p.setChildren(row(4));
       },
       5},
      {"children with a child's date",
       [&](TNSurveyProfile& p) {
         firstThree(p);
         p.setChildren(row(0));
         // The children answer and the child's date form one group, so this makes four groups and
         // index 6.
         p.setDob_child(day(2012, 5, 5));
       },
       6},
      {"empty pets list counts",
       [&](TNSurveyProfile& p) {
         gender(p);
         // An empty list is an answer, unlike a list that was never set: gender and pets make two
         // groups, hence 4.
         p.setPets(TNSurveyProfile::AnswerList{});
       },
       4},
      {"address without its second line",
       [&](TNSurveyProfile& p) {
         gender(p);
         address(p);
         // The second line is optional, so an empty one leaves the address counted.
         p.setAddress2(std::string(""));
       },
       4},
      {"address with an empty city",
       [&](TNSurveyProfile& p) {
         gender(p);
         address(p);
         // Overwrites the city that address() has just set. An empty part counts as missing, the
         // whole group drops out, and only gender is left: 3.
         p.setCity(std::string(""));
       },
       3},
      {"e-mail without a first name still counts",
       [&](TNSurveyProfile& p) {
         gender(p);
         // A last name alone does not complete the name group. Gender and e-mail make two groups,
         // hence 4; with the name counted it would be 5.
         p.setLastname(std::string("Lovelace"));
         p.setEmail(std::string("ada@example.com"));
       },
       4},
      {"country", [&](TNSurveyProfile& p) {
         gender(p);
         p.setCountry(json{{"name", "Peru"}, {"code", "PE"}});
       },
       4},
      {"everything but gender", [&](TNSurveyProfile& p) {
         fill(p);
         // Sixteen groups remain answered, yet the questionnaire starts over at 0, because gender
         // decides whether the count is used at all.
         p.setGender(std::nullopt);
       },
       0},
      {"complete", fill, 19},
  };
  for (const auto& c : cases) {
    TNSurveyProfile profile;
    c.edit(profile);
    EXPECT_EQ(profile.lastFilledViewIndex(), c.index) << c.what;
  }
}

// --- request body --------------------------------------------------------------------------

class SurveyProfileBodyTest : public ::testing::Test {
 protected:
  // Loads the table asParams() uses to turn rows into codes. A failed ASSERT here keeps the test
  // body from running against a null table.
  void SetUp() override {
    answers = resource("surveyanswers");
    ASSERT_TRUE(answers.is_object());
  }
  void TearDown() override {
    // Zone and locale belong to the whole process and the date test changes both, so they are put
    // back here, where it happens even after a failed assertion.
    kit::setTimeZone("");
    kit::Locale::setCurrent(kit::Locale::named("en_US"));
  }
  json answers;
};

TEST_F(SurveyProfileBodyTest, ACompleteProfileSendsTheCodesOfItsAnswers) {
  TNSurveyProfile profile;
  fill(profile);
  // Each code comes from the table entry at the chosen row: marital row 1 gives "2" under question
  // "1", and the pets rows 0 and 1 give "1" and "2" under "8". Devices go to
  // target_system_selected instead of the answers, and the country is sent as its code alone.
  // nlohmann reads a brace list of one string, such as {"2"}, as an array.
  const json expected = {
      {"gender", "2"},
      {"dob", "1985-06-30"},
      {"dob_child", "2015-01-02"},
      {"answers",
       {{"1", {"2"}},
        {"9", {"1"}},
        {"7", {"1"}},
        {"11", {"3"}},
        {"8", {"1", "2"}},
        {"5", {"1"}},
        {"2", {"5"}},
        {"3", {"6"}},
        {"4", {"4"}},
        {"6", {"3"}}}},
      {"target_system_selected", {"51"}},
      {"address1", "1 Main St"},
      {"address2", "Apt 2"},
      {"city", "Springfield"},
      {"state", "IL"},
      {"zip", "62701"},
      {"country", "US"},
      {"first_name", "Ada"},
      {"last_name", "Lovelace"},
      {"email", "ada@example.com"},
  };
  EXPECT_EQ(profile.asParams(answers, json::array()), expected);
  // The second argument is not read.
  EXPECT_EQ(profile.asParams(answers, nullptr), expected);
}

TEST_F(SurveyProfileBodyTest, DeviceCodesKeepTheirOrderAndGainTheCombinedCodes) {
  // Rows of question "12": 0 "51", 1 "52", 2 "40", 3 "41", 8 "0".
  struct Case {
    std::vector<long> rows;
    std::vector<std::string> codes;
  };
  // Codes follow the order of the chosen rows, with the combined ones at the end. "50" is added
  // when both "51" and "52" are there, and "30" when "40" joins them. Rows {2, 1, 3, 0} give "40",
  // "52", "41", "51", then "50" and "30"; rows {0, 2} lack "52" and gain nothing.
  const std::vector<Case> cases = {
      {{}, {}},
      {{0}, {"51"}},
      {{1}, {"52"}},
      {{2}, {"40"}},
      {{0, 2}, {"51", "40"}},
      {{1, 2}, {"52", "40"}},
      {{0, 1}, {"51", "52", "50"}},
      {{1, 0}, {"52", "51", "50"}},
      {{0, 1, 2}, {"51", "52", "40", "50", "30"}},
      {{2, 1, 3, 0}, {"40", "52", "41", "51", "50", "30"}},
      {{8}, {"0"}},
      // A row outside the list gives no code.
      {{0, 99, 1, -1}, {"51", "52", "50"}},
  };
  for (const auto& c : cases) {
    TNSurveyProfile profile;
    TNSurveyProfile::AnswerList list;
    for (long r : c.rows) list.push_back(row(r));
    profile.setDevices(list);
    const auto body = profile.asParams(answers, json::array());
    EXPECT_EQ(body.at("target_system_selected"), json(c.codes)) << json(c.rows);
    // Question "12" has its own key in the body, so its codes must not turn up among the answers a
    // second time.
    EXPECT_FALSE(body.at("answers").contains("12"));
  }
}

TEST_F(SurveyProfileBodyTest, AbsentValuesAreEmptyAndEveryKeyIsPresent) {
  // An absent text or date is an empty string and an absent choice an empty array. JSON comparison
  // tells these from null and from a missing key, so the kind of each default matters too.
  const json empty = {
      {"gender", ""},
      {"dob", ""},
      {"dob_child", ""},
      {"answers",
       {{"1", json::array()},
        {"9", json::array()},
        {"7", json::array()},
        {"11", json::array()},
        {"8", json::array()},
        {"5", json::array()},
        {"2", json::array()},
        {"3", json::array()},
        {"4", json::array()},
        {"6", json::array()}}},
      {"target_system_selected", json::array()},
      {"address1", ""},
      {"address2", ""},
      {"city", ""},
      {"state", ""},
      {"zip", ""},
      {"country", ""},
      {"first_name", ""},
      {"last_name", ""},
      {"email", ""},
  };
  EXPECT_EQ(TNSurveyProfile().asParams(answers, json::array()), empty);

  // No child's date with the children answer that needs none: "" beside the code.
  TNSurveyProfile noChildren;
  // Row 4 is sent as "0", not "5": a code is looked up in the table and cannot be worked out from
  // the row.
  noChildren.setChildren(row(4));
  auto body = noChildren.asParams(answers, json::array());
  EXPECT_EQ(body.at("dob_child"), "");
  EXPECT_EQ(body.at("answers").at("9"), json({"0"}));
  EXPECT_TRUE(body.at("gender").is_string());

  // An empty pets list is an empty list of codes.
  TNSurveyProfile noPets;
  // In the body this looks the same as pets never answered, although lastFilledViewIndex() counts
  // the empty list as an answer.
  noPets.setPets(TNSurveyProfile::AnswerList{});
  EXPECT_EQ(noPets.asParams(answers, json::array()).at("answers").at("8"), json::array());
}

TEST_F(SurveyProfileBodyTest, AnAnswerTableOfAnotherShapeGivesNoCodesAndNeverThrows) {
  TNSurveyProfile profile;
  fill(profile);
  // The code is a number where a string is expected; the country must come out empty and no type
  // error may escape.
  profile.setCountry(json{{"name", "Nowhere"}, {"code", 7}});
  // The first three tables are no object at all. The last is an object with faults further down: a
  // string in place of a list, and under "12" one good entry followed by a string and an empty
  // object.
  const std::vector<json> tables = {
      nullptr,
      json::array(),
      json("answers"),
      {{"0", "not a list"}, {"12", {{{"51", "iPhone"}}, "not an entry", json::object()}}, {"1", {{{"9", "x"}}}}},
  };
  for (const auto& table : tables) {
    SCOPED_TRACE(table.dump());
    json body;
    ASSERT_NO_THROW(body = profile.asParams(table, json::array()));
    EXPECT_EQ(body.at("gender"), "");
    EXPECT_EQ(body.at("country"), "");
    EXPECT_EQ(body.at("answers").at("8"), json::array());
    // Plain text fields do not depend on the table, so they are sent even when no code can be
    // found.
    EXPECT_EQ(body.at("email"), "ada@example.com");
  }
  // The one well-formed entry still gives its code; the one that is none gives none.
  const auto body = profile.asParams(tables[3], json::array());
  EXPECT_EQ(body.at("target_system_selected"), json({"51"}));
  EXPECT_EQ(body.at("answers").at("1"), json::array());  // marital row 1 lies outside the one-entry list
}

TEST_F(SurveyProfileBodyTest, DatesAreTheChosenDayInGregorianDigitsWhateverLocaleAndTimeZone) {
  struct Case {
    const char* locale;
    const char* timeZone;
  };
  // The zones lie on both sides of UTC. Midnight of 31 December in Auckland is still 30 December
  // in UTC, so formatting the date in UTC would send the wrong day. The locales bring in other
  // date habits, such as the digits and calendar of ar_SA.
  for (const auto& c : std::vector<Case>{{"en_US", "UTC"},
                                         {"de_DE", "Pacific/Auckland"},
                                         {"fr_FR", "America/Los_Angeles"},
                                         {"ar_SA", "Asia/Kolkata"}}) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.timeZone);
    kit::Locale::setCurrent(kit::Locale::named(c.locale));
    // Has to come before day() is called below, which takes midnight in the zone set here.
    kit::setTimeZone(c.timeZone);
    // Midnight of the chosen day in the device's zone, as a date picker gives it.
    TNSurveyProfile profile;
    profile.setDob(day(1979, 12, 31));
    profile.setDob_child(day(2008, 2, 29));
    const auto body = profile.asParams(answers, json::array());
    EXPECT_EQ(body.at("dob"), "1979-12-31");
    EXPECT_EQ(body.at("dob_child"), "2008-02-29");
  }
}

// --- by name ----------------------------------------------------------------------------------

TEST(SurveyProfileKeysTest, EachPropertyIsReachedByItsNameWithItsOwnKind) {
  using Value = TNSurveyProfile::Value;
  struct Case {
    const char* key;
    Value value;
    // Checks through the typed getter, so a mistake shared by setValue() and valueForKey() would
    // still show.
    std::function<bool(const TNSurveyProfile&)> stored;
  };
  const auto date = day(1990, 4, 1);
  // Covers every kind a property can hold here: one row, a list of rows, a date, a text and a JSON
  // object. Devices get an empty list, which must read back as a list and not as absent.
  const std::vector<Case> cases = {
      {"gender", row(2), [](const TNSurveyProfile& p) { return p.gender() == row(2); }},
      {"children", row(4), [](const TNSurveyProfile& p) { return p.children() == row(4); }},
      {"occupation", row(14), [](const TNSurveyProfile& p) { return p.occupation() == row(14); }},
      {"pets", TNSurveyProfile::AnswerList{row(0), row(3)},
       [](const TNSurveyProfile& p) { return p.pets() == TNSurveyProfile::AnswerList{row(0), row(3)}; }},
      {"devices", TNSurveyProfile::AnswerList{},
       [](const TNSurveyProfile& p) { return p.devices() == TNSurveyProfile::AnswerList{}; }},
      {"dob", date, [date](const TNSurveyProfile& p) { return p.dob() == date; }},
      {"dob_child", date, [date](const TNSurveyProfile& p) { return p.dob_child() == date; }},
      {"zip", std::string("02139"), [](const TNSurveyProfile& p) { return p.zip() == "02139"; }},
      {"email", std::string("a@b.co"), [](const TNSurveyProfile& p) { return p.email() == "a@b.co"; }},
      {"country", json{{"name", "Chile"}, {"code", "CL"}},
       [](const TNSurveyProfile& p) { return p.country() && p.country()->at("code") == "CL"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TNSurveyProfile profile;
    // std::monostate stands for "no value", both when reading and, further down, when clearing.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(profile.valueForKey(c.key)));
    ASSERT_TRUE(profile.setValue(c.value, c.key));
    EXPECT_TRUE(c.stored(profile));
    EXPECT_EQ(profile.valueForKey(c.key), c.value);
    // Another kind is refused and changes nothing.
    const Value other = std::holds_alternative<std::string>(c.value) ? Value(row(0)) : Value(std::string("x"));
    // The value tried is a row for the text properties and a string for the others, so it never
    // has the kind the property takes.
    EXPECT_FALSE(profile.setValue(other, c.key));
    EXPECT_EQ(profile.valueForKey(c.key), c.value);
    // Nothing clears it.
    EXPECT_TRUE(profile.setValue(std::monostate{}, c.key));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(profile.valueForKey(c.key)));
  }
}

TEST(SurveyProfileKeysTest, ANameThatIsNoPropertyReadsAbsentAndIsRefused) {
  TNSurveyProfile profile;
  fill(profile);
  // Near misses on purpose: a capital letter, a space for the underscore, and "answers" and
  // "first_name", which are keys of the request body but not names of properties.
  for (const char* key : {"", "Gender", "answers", "first_name", "dob child"}) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(profile.valueForKey(key))) << key;
    EXPECT_FALSE(profile.setValue(row(0), key)) << key;
  }
  // The profile was complete before the refused writes, so an index still at 19 shows that none of
  // them cleared a group.
  EXPECT_EQ(profile.lastFilledViewIndex(), 19u);
}

// --- the answer texts ------------------------------------------------------------------------------

// The choice screen shows each answer on one line of its cell; on a 320-point
// screen the cell's label has 280 points for the system font of 15.
TEST(SurveyAnswersResourceTest, EveryAnswerFitsOneLineOfTheAnswerCell) {
  const json answers = resource("surveyanswers");
  // Looping over a null table would check nothing and pass, so the table has to be there first.
  ASSERT_TRUE(answers.is_object());
  const auto font = kit::Font::systemFontOfSize(15);
  // The table maps each question to a list of entries, and each entry maps a code to its text; the
  // list keeps the order that the rows refer to.
  for (const auto& [question, list] : answers.items())
    for (const auto& entry : list)
      for (const auto& [code, text] : entry.items())
        EXPECT_LE(font.widthOfText(text.get<std::string>()), 280.0)
            << "question " << question << ", answer " << code << ": " << text;
}

}  // namespace
}  // namespace tavrin
