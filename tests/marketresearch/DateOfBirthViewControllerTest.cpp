// The date-of-birth question through kit: the date button fades the picker
// in (manual clock), the user picks a date and taps Done; an allowed date is
// stored and shown, a refused one keeps the picker up behind an alert.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Dates.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/marketresearch/TNDateOfBirthViewController.h"
#include "tests/marketresearch/DateOfBirthTestPeer.h"
#include "tests/marketresearch/QuestionScreenTestSupport.h"

namespace tavrin {
namespace {

using testing::RecordingFlow;

// Noon leaves nearly twelve hours on either side before a change of time zone would move the date
// to another day. A date that doesn't exist makes value() throw.
kit::Date at(int year, int month, int dayOfMonth) { return kit::dateFrom({year, month, dayOfMonth, 12, 0, 0}).value(); }

// A 28 February of a common year, at noon: a 29 February birthday counts on it.
const kit::Date kNow = at(2026, 2, 28);

class DateOfBirthViewControllerTest : public ::testing::Test {
 protected:
  kit::TestRecorder recorder;

 protected:
  // Zone, clock and present day are all fixed, so ages and titles don't depend on the machine or
  // the day of the run, and a fade moves only when a test advances the clock.
  void SetUp() override {
    kit::setTimeZone("UTC");
    kit::installManualClock();
    TNDateOfBirthViewControllerTestPeer::setNow(kNow);
  }
  // All three settings reach beyond the test, so each is put back; an empty optional returns the
  // screen to the system clock.
  void TearDown() override {
    TNDateOfBirthViewControllerTestPeer::setNow(std::nullopt);
    kit::restoreSystemClock();
    kit::setTimeZone("");
  }

  void show() {
    screen = testing::makeQuestionScreen<TNDateOfBirthViewController>(flow, profile, 3, "When were you born?");
    ui.showRoot(screen);
    ui.pump();
  }

  // Date button, wheels, Done, as a user does; the fades run to their end.
  void pick(kit::Date date) {
    // An assertion that fails in this helper ends only the helper. The calling test goes on to its
    // own checks, so the first failure reported is the one to look at.
    ASSERT_TRUE(ui.tap(screen->dateBtn()));
    EXPECT_EQ(recorder.lastAnimation()->duration, 0.2);
    // Exactly the length of the fade, which brings the panel from transparent to fully visible
    // before the wheels are used.
    kit::advanceClock(0.2);
    ASSERT_EQ(screen->datePickerView()->alpha(), 1.0);
    ASSERT_TRUE(kit::pickDate(screen->uiDatePicker(), date));
    ASSERT_TRUE(ui.tapText("Done")) << ui.dump();
    // Lets the panel fade out after an accepted date. After a refusal there is no fade to run and
    // the panel stays at 1.
    kit::advanceClock(0.2);
  }

  std::optional<std::string> title() const { return screen->dateBtn()->titleForState(kit::ControlState::Normal); }
  bool nextEnabled() const { return screen->nextBtn()->isEnabled(); }

  // Expects to run right after a refused Done, with the alert still up. It closes that alert, so
  // the caller can go on using the picker.
  void expectRefused() {
    EXPECT_EQ(profile->dob(), std::nullopt);
    // The title is back to the placeholder, even if an accepted date was shown before.
    EXPECT_EQ(title(), "MM/DD/YY");
    EXPECT_FALSE(nextEnabled());
    EXPECT_EQ(screen->nextBtn()->backgroundColor(), colorFromHex(std::string("#DFDFDF")));
    EXPECT_EQ(screen->datePickerView()->alpha(), 1.0);  // still up for another choice
    auto alert = ui.presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(), "You should be atleast 14 years of age.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), kit::AlertActionStyle::Default);
    EXPECT_TRUE(ui.tapAlertAction("OK"));
    EXPECT_EQ(ui.presentedAlert(), nullptr);
  }

  testing::ScreenHelper ui;
  std::shared_ptr<TNSurveyProfile> profile = std::make_shared<TNSurveyProfile>();
  std::shared_ptr<RecordingFlow> flow = std::make_shared<RecordingFlow>(profile);
  std::shared_ptr<TNDateOfBirthViewController> screen;
};

struct BirthdayCase {
  const char* name;
  kit::Date picked;
  std::optional<std::string> shown;  // none: refused
};

class BirthdayTableTest : public DateOfBirthViewControllerTest,
                          public ::testing::WithParamInterface<BirthdayCase> {};

TEST_P(BirthdayTableTest, DoneAcceptsFourteenFullYearsAndRefusesLess) {
  const auto& c = GetParam();
  show();
  EXPECT_FALSE(nextEnabled());
  pick(c.picked);
  // A case without a shown text is a refusal and ends here; the checks below are for accepted
  // dates.
  if (!c.shown) return expectRefused();
  EXPECT_EQ(profile->dob(), c.picked);
  EXPECT_EQ(title(), *c.shown);
  EXPECT_TRUE(nextEnabled());
  EXPECT_EQ(screen->nextBtn()->backgroundColor(), colorFromHex(std::string("0F9FD1")));
  EXPECT_EQ(screen->datePickerView()->alpha(), 0.0);
  EXPECT_EQ(ui.presentedAlert(), nullptr);
  EXPECT_TRUE(ui.tap(screen->nextBtn()));
  EXPECT_EQ(flow->messages, std::vector<std::string>{"nextView 3"});
}

// With the present fixed at 28 February 2026, the last birthday accepted by plain counting is 28
// February 2012. The 29th passes too, because 2026 has no such day and the birthday counts on the
// 28th. 1 March 2012 is then the first date refused.
INSTANTIATE_TEST_SUITE_P(
    Dates, BirthdayTableTest,
    ::testing::Values(BirthdayCase{"FourteenYearsAndADay", at(2012, 2, 27), "02/27/12"},
                      BirthdayCase{"FourteenToday", at(2012, 2, 28), "02/28/12"},
                      BirthdayCase{"LeapDayCountsOnTheTwentyEighth", at(2012, 2, 29), "02/29/12"},
                      BirthdayCase{"ADayShort", at(2012, 3, 1), std::nullopt},
                      BirthdayCase{"ThirteenAndAHalf", at(2012, 8, 28), std::nullopt},
                      BirthdayCase{"Future", at(2026, 3, 1), std::nullopt},
                      BirthdayCase{"LongAgo", at(1931, 12, 31), "12/31/31"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateOfBirthViewControllerTest, ARefusalAfterAnAcceptanceClearsTheAcceptedDate) {
  show();
  pick(at(1990, 6, 15));
  ASSERT_EQ(profile->dob(), at(1990, 6, 15));
  // Someone born on this day is six at the fixed present. expectRefused wants no stored date, so
  // the 1990 one must be gone and not merely left unchanged.
  pick(at(2020, 1, 1));
  expectRefused();
  // The picker stayed up: another date is one Done away.
  ASSERT_TRUE(kit::pickDate(screen->uiDatePicker(), at(1991, 1, 2)));
  // Done is tapped without the date button, which works only because the refusal left the panel
  // up.
  ASSERT_TRUE(ui.tapText("Done"));
  kit::advanceClock(0.2);
  EXPECT_EQ(profile->dob(), at(1991, 1, 2));
  EXPECT_EQ(title(), "01/02/91");
  EXPECT_EQ(screen->datePickerView()->alpha(), 0.0);
}

TEST_F(DateOfBirthViewControllerTest, ALaterVisitShowsTheStoredDateWithATwoDigitYear) {
  // Set before show, so title and Next are filled from the profile without the picker being
  // opened.
  profile->setDob(at(1965, 7, 4));
  show();
  EXPECT_EQ(screen->questionLabel()->text(), "When were you born?");
  EXPECT_EQ(title(), "07/04/65");
  EXPECT_TRUE(nextEnabled());
  EXPECT_EQ(screen->datePickerView()->alpha(), 0.0);  // the panel starts transparent
}

TEST_F(DateOfBirthViewControllerTest, AVisitWithoutADateKeepsTheNibsTitleAndNextDisabled) {
  show();
  EXPECT_EQ(title(), "MM/DD/YY");
  EXPECT_FALSE(nextEnabled());
  // Previous works without an answer; only Next waits for a date.
  EXPECT_TRUE(ui.tap(screen->prevBtn()));
  EXPECT_EQ(flow->messages, std::vector<std::string>{"previousView 3"});
}

}  // namespace
}  // namespace tavrin
