// The mailing-address and name questions through kit: typing into their
// fields, Return, drags of the form and the keyboard's notifications.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/TNMailingAddressViewController.h"
#include "TavrinMedia/marketresearch/TNNameViewController.h"
#include "tests/marketresearch/QuestionScreenTestSupport.h"

namespace tavrin {
namespace {

using testing::RecordingFlow;
using Texts = std::vector<std::pair<std::string, std::string>>;  // field (profile key) → text

// Drives the two text-field forms through kit's typing, tap, scroll and keyboard functions and
// reads the outcome from the profile, the Next button, the scroll view or the log. show() has to
// run before screen or field() is used: it builds the form from the current profile and flow and
// makes it the root. Tests that loop over both forms call show() again, which replaces the screen
// but keeps the profile and flow unless the test renews them. One string serves as both outlet
// name and profile key, so a typed field and its stored text can be compared directly.
enum class Form { Address, Name };

const std::vector<std::string> kAddressFields = {"address1", "address2", "city", "state", "zip"};
const std::vector<std::string> kNameFields = {"firstname", "lastname"};

// Anything other than a string under the key reads as nullopt. That keeps a stored empty string
// apart from a field that was never stored, which the typing table relies on when it expects "".
std::optional<std::string> storedText(const TNSurveyProfile& profile, const std::string& key) {
  auto value = profile.valueForKey(key);
  if (auto text = std::get_if<std::string>(&value)) return *text;
  return std::nullopt;
}

class FormQuestionsTest : public ::testing::Test {
 protected:
  void show(Form form) {
    if (form == Form::Address) {
      // 15 and 17 are the view indexes at which the flow shows these two screens.
      screen = testing::makeQuestionScreen<TNMailingAddressViewController>(flow, profile, 15, "Your mailing address");
    } else {
      screen = testing::makeQuestionScreen<TNNameViewController>(flow, profile, 17, "Your name");
    }
    ui.showRoot(screen);
    ui.pump();
  }
  std::shared_ptr<kit::TextField> field(const std::string& name) const {
    return ui.findByOutletAs<kit::TextField>(name);
  }
  const std::vector<std::string>& fieldsOf(Form form) const {
    return form == Form::Address ? kAddressFields : kNameFields;
  }

  testing::ScreenHelper ui;
  std::shared_ptr<TNSurveyProfile> profile = std::make_shared<TNSurveyProfile>();
  // Built from profile, so it has to stay declared after it. A test that swaps the profile must
  // swap the flow too, or the screen would be given two that disagree.
  std::shared_ptr<RecordingFlow> flow = std::make_shared<RecordingFlow>(profile);
  std::shared_ptr<ProfileFormViewController> screen;
};

// --- typing ---------------------------------------------------------------------

struct TypingCase {
  const char* name;
  Form form;
  Texts typed;   // in this order; fields not named are left alone
  Texts stored;  // every field of the form, after the last keystroke
  bool next;
};

// Lets gtest name the case in a failure message instead of dumping the struct's bytes.
void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }

class TypingTableTest : public FormQuestionsTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTableTest, EveryEditStoresEveryFieldTrimmedAndSetsNext) {
  const auto& c = GetParam();
  show(c.form);
  EXPECT_FALSE(screen->nextBtn()->isEnabled());
  // Fields are filled one at a time, so the form passes through incomplete states; the checks
  // below look only at the state after the last edit.
  for (const auto& [name, text] : c.typed) {
    auto input = field(name);
    ASSERT_TRUE(input) << name;
    ASSERT_TRUE(kit::typeText(input, text)) << name;
  }
  // Covers fields nobody typed in: an edit of one field stores the whole form, so
  // AddressWithoutSecondLine finds "" under address2 rather than nullopt.
  for (const auto& [name, text] : c.stored) EXPECT_EQ(storedText(*profile, name), text) << name;
  // Trimming touches only the stored copy. "  1 Main St  " stays in the field with its blanks
  // while the profile holds "1 Main St".
  for (const auto& [name, text] : c.typed) EXPECT_EQ(field(name)->text(), text) << name << " keeps what was typed";
  EXPECT_EQ(screen->nextBtn()->isEnabled(), c.next);
  EXPECT_TRUE(flow->messages.empty());
}

// The second line is empty on purpose: it is the one address field that Next does not wait for.
const Texts kFullAddress = {
    {"address1", "1 Main St"}, {"address2", ""}, {"city", "Springfield"}, {"state", "IL"}, {"zip", "62701"}};

// Blanks, tabs, line breaks (also U+0085, U+2028 and U+2029), the no-break space and the
// ideographic space go from both ends, while the blanks inside "1 Main St" stay. A required field
// of blanks alone is stored as "" and keeps Next off. The lambda turns each name into a test name,
// so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypingTableTest,
    ::testing::Values(
        TypingCase{"AddressWithoutSecondLine", Form::Address,
                   {{"address1", "1 Main St"}, {"city", "Springfield"}, {"state", "IL"}, {"zip", "62701"}},
                   kFullAddress, true},
        TypingCase{"AddressBlanksAndTabs", Form::Address,
                   {{"address1", "  1 Main St  "}, {"city", "\tSpringfield"}, {"state", "IL \t"}, {"zip", " 62701"}},
                   kFullAddress, true},
        TypingCase{"AddressLineBreaks", Form::Address,
                   {{"address1", "\n1 Main St\r\n"},
                    {"city", "Springfield\u2028"},
                    {"state", "\u0085IL"},
                    {"zip", "62701\u2029"}},
                   kFullAddress, true},
        TypingCase{"AddressNoBreakSpaces", Form::Address,
                   {{"address1", "\u00A01 Main St"}, {"city", "Springfield\u3000"}, {"state", "IL"}, {"zip", "62701"}},
                   kFullAddress, true},
        TypingCase{"AddressSecondLineKept", Form::Address,
                   {{"address1", "1 Main St"},
                    {"address2", " Apt 4 "},
                    {"city", "Springfield"},
                    {"state", "IL"},
                    {"zip", "62701"}},
                   {{"address1", "1 Main St"},
                    {"address2", "Apt 4"},
                    {"city", "Springfield"},
                    {"state", "IL"},
                    {"zip", "62701"}},
                   true},
        TypingCase{"AddressCityBlanksOnly", Form::Address,
                   {{"address1", "1 Main St"}, {"city", " \t "}, {"state", "IL"}, {"zip", "62701"}},
                   {{"address1", "1 Main St"}, {"address2", ""}, {"city", ""}, {"state", "IL"}, {"zip", "62701"}},
                   false},
        TypingCase{"AddressNoZip", Form::Address,
                   {{"address1", "1 Main St"}, {"city", "Springfield"}, {"state", "IL"}},
                   {{"address1", "1 Main St"}, {"address2", ""}, {"city", "Springfield"}, {"state", "IL"}, {"zip", ""}},
                   false},
        TypingCase{"AddressSecondLineOnly", Form::Address, {{"address2", "Apt 4"}},
                   {{"address1", ""}, {"address2", "Apt 4"}, {"city", ""}, {"state", ""}, {"zip", ""}}, false},
        TypingCase{"NameBoth", Form::Name, {{"firstname", "Ann"}, {"lastname", "Lee"}},
                   {{"firstname", "Ann"}, {"lastname", "Lee"}}, true},
        TypingCase{"NameBlanksTabsAndBreaks", Form::Name, {{"firstname", " Ann\t"}, {"lastname", "\nLee \r"}},
                   {{"firstname", "Ann"}, {"lastname", "Lee"}}, true},
        TypingCase{"NameLastBlanksOnly", Form::Name, {{"firstname", "Ann"}, {"lastname", "   "}},
                   {{"firstname", "Ann"}, {"lastname", ""}}, false},
        TypingCase{"NameFirstOnly", Form::Name, {{"firstname", "Ann"}}, {{"firstname", "Ann"}, {"lastname", ""}},
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormQuestionsTest, EmptyingARequiredFieldDisablesNextAgain) {
  show(Form::Address);
  for (const auto& [name, text] : kFullAddress)
    if (!text.empty()) {
      ASSERT_TRUE(kit::typeText(field(name), text));
    }
  ASSERT_TRUE(screen->nextBtn()->isEnabled());
  // One backspace for each letter: "IL", then "I", then "". The form is incomplete only after the
  // second.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(kit::deleteBackward(field("state")));
  EXPECT_EQ(storedText(*profile, "state"), "");
  EXPECT_FALSE(screen->nextBtn()->isEnabled());
  ASSERT_TRUE(kit::typeText(field("state"), "WI"));
  EXPECT_TRUE(screen->nextBtn()->isEnabled());
}

TEST_F(FormQuestionsTest, ALaterVisitShowsTheStoredTextsAndSetsNextBeforeAnyTyping) {
  const struct {
    Form form;
    Texts stored;
    bool next;
  } cases[] = {
      {Form::Address, kFullAddress, true},
      {Form::Address,
       {{"address1", "1 Main St"}, {"address2", "Apt 4"}, {"city", ""}, {"state", "IL"}, {"zip", "62701"}},
       false},
      {Form::Name, {{"firstname", "Ann"}, {"lastname", "Lee"}}, true},
      {Form::Name, {{"firstname", "Ann"}}, false},  // the last name never edited
  };
  for (const auto& c : cases) {
    // Each case needs its own profile, filled before show(). With a shared one the last case would
    // still find "Lee" from the case before it, and Next would be on.
    profile = std::make_shared<TNSurveyProfile>();
    flow = std::make_shared<RecordingFlow>(profile);
    for (const auto& [name, text] : c.stored) ASSERT_TRUE(profile->setValue(text, name));
    show(c.form);
    EXPECT_EQ(screen->questionLabel()->text(), c.form == Form::Address ? "Your mailing address" : "Your name");
    // A last name that was never stored reads as nullopt here and must show as an empty field.
    for (const auto& name : fieldsOf(c.form)) EXPECT_EQ(field(name)->text(), storedText(*profile, name).value_or(""));
    EXPECT_EQ(screen->nextBtn()->isEnabled(), c.next);
  }
}

// --- keyboard -------------------------------------------------------------------

TEST_F(FormQuestionsTest, ReturnClosesTheKeyboardFromAnyField) {
  for (Form form : {Form::Address, Form::Name}) {
    show(form);
    for (const auto& name : fieldsOf(form)) {
      SCOPED_TRACE(name);
      // The tap gives the field focus first; without it the last check would pass for a field that
      // never had the keyboard.
      ASSERT_TRUE(ui.tap(field(name)));
      ASSERT_TRUE(field(name)->isFirstResponder());
      EXPECT_TRUE(kit::tapReturn(field(name)));
      EXPECT_FALSE(field(name)->isFirstResponder());
    }
  }
}

TEST_F(FormQuestionsTest, TheKeyboardGivesTheFormBottomInsetsOfItsHeight) {
  for (Form form : {Form::Address, Form::Name}) {
    SCOPED_TRACE(form == Form::Address ? "address" : "name");
    // Made anew for each form and before show(), so the counts at the end cover one form only.
    kit::LogCapture log;
    show(form);
    auto scroll = screen->scrollView();
    ASSERT_TRUE(ui.tap(field(fieldsOf(form).back())));
    ui.pump();  // did-show arrives a turn later
    const kit::EdgeInsets up{0, 0, kit::Application::shared().keyboardHeight(), 0};
    EXPECT_EQ(scroll->contentInset(), up);
    EXPECT_EQ(scroll->scrollIndicatorInsets(), up);

    // A second show with no hide in between: the inset must become 250, not 250 on top of the
    // earlier height.
    kit::Application::shared().setKeyboardHeight(250);
    kit::showKeyboard();
    EXPECT_EQ(scroll->contentInset(), (kit::EdgeInsets{0, 0, 250, 0}));
    EXPECT_EQ(scroll->scrollIndicatorInsets(), (kit::EdgeInsets{0, 0, 250, 0}));
    // Drops the 250 so that the next form starts from the usual height.
    kit::Application::shared().setKeyboardHeight(std::nullopt);

    ASSERT_TRUE(screen->view()->endEditing(true));
    EXPECT_EQ(scroll->contentInset(), kit::EdgeInsets{});
    EXPECT_EQ(scroll->scrollIndicatorInsets(), kit::EdgeInsets{});

    // Only the name screen says so in the log: two shows, one hide.
    const bool logs = form == Form::Name;
    // The tap on the field and the direct showKeyboard() give the two shows, endEditing() the
    // hide.
    EXPECT_EQ(log.count("keyboardDidShow"), logs ? 2u : 0u);
    EXPECT_EQ(log.count("keyboardWillBeHidden"), logs ? 1u : 0u);
  }
}

TEST_F(FormQuestionsTest, AKeyboardFrameWithoutAHeightChangesNothing) {
  show(Form::Name);
  auto scroll = screen->scrollView();
  // A starting inset of 30 exposes both possible mistakes, a reset to zero and a height taken from
  // a bad frame.
  scroll->setContentInset({0, 0, 30, 0});
  auto& center = kit::NotificationCenter::defaultCenter();
  center.post(kit::KeyboardDidShowNotification, nullptr, nullptr);
  // Neither frame yields a height: one has three numbers instead of four, the other is a string.
  center.post(kit::KeyboardDidShowNotification, nullptr,
              {{kit::KeyboardFrameBeginUserInfoKey, {0, 0, 320}}, {kit::KeyboardFrameEndUserInfoKey, "tall"}});
  // Four entries this time, but the height is text, and "216" must not be converted.
  center.post(kit::KeyboardDidShowNotification, nullptr, {{kit::KeyboardFrameBeginUserInfoKey, {0, 0, 320, "216"}}});
  EXPECT_EQ(scroll->contentInset(), (kit::EdgeInsets{0, 0, 30, 0}));
}

TEST_F(FormQuestionsTest, ADragDownOfMoreThanTenPointsClosesTheKeyboard) {
  // Offsets fall when the form is dragged down. 100 to 90 is exactly ten and keeps the keyboard,
  // 100 to 89 is eleven and closes it, and 100 to 130 goes the other way, so its length does not
  // matter.
  const struct {
    double from, to;
    bool keyboardStays;
  } cases[] = {{100, 90, true}, {100, 89, false}, {100, 130, true}, {40, 0, false}};
  for (Form form : {Form::Address, Form::Name}) {
    show(form);
    auto scroll = screen->scrollView();
    auto input = field(fieldsOf(form).front());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
      // The start offset is set before the field takes focus because this scroll may itself count
      // as a drag down: after the third case it goes from 130 to 40.
      ui.scrollTo(scroll, {0, c.from});
      ASSERT_TRUE(kit::typeText(input, ""));  // focus
      ASSERT_TRUE(input->isFirstResponder());
      ui.scrollTo(scroll, {0, c.to});
      EXPECT_EQ(screen->lastContentOffsetY(), c.to);
      EXPECT_EQ(input->isFirstResponder(), c.keyboardStays);
    }
  }
}

TEST_F(FormQuestionsTest, AReleasedScreenHearsNoKeyboardNotification) {
  auto& center = kit::NotificationCenter::defaultCenter();
  for (Form form : {Form::Address, Form::Name}) {
    // Read again for each form, so the check is on the difference and not on observers that others
    // have registered.
    const size_t before = center.observerCount();
    show(form);
    // One observer for the keyboard showing and one for it hiding.
    EXPECT_EQ(center.observerCount(), before + 2);
    std::weak_ptr<ProfileFormViewController> weak = screen;
    ui.showRoot(std::make_shared<kit::ViewController>());
    // The helper's root and this member both own the screen, so both must let go before it can
    // expire.
    screen.reset();
    ASSERT_TRUE(weak.expired());
    EXPECT_EQ(center.observerCount(), before);
    kit::LogCapture log;
    kit::showKeyboard();
    kit::hideKeyboard();
    // Telling for the name form, which logs these notifications when alive. The address form logs
    // nothing either way, so for it the observer count is the evidence.
    EXPECT_TRUE(log.lines().empty());
  }
}

}  // namespace
}  // namespace tavrin
