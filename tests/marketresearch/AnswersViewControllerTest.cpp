// The choice-question screen driven through kit as a user would: taps on
// answers, the child's date through the picker panel (fades under the
// manual clock), Next and Back, and the footer scrolled out of view and
// back, which configures it afresh.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kit/foundation/Dates.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/marketresearch/TNAnswerCollectionViewCell.h"
#include "TavrinMedia/marketresearch/TNAnswerCollectionViewFooter.h"
#include "TavrinMedia/marketresearch/TNAnswerCollectionViewHeader.h"
#include "TavrinMedia/marketresearch/TNAnswersViewController.h"
#include "tests/marketresearch/QuestionScreenTestSupport.h"

namespace tavrin {
namespace {

using testing::RecordingFlow;

// index is the question's number in the flow; it comes back in messages such as "nextView 4".
// Several tests also count on four answers per question, with row 3 the last.
struct Question {
  const char* key;
  std::size_t index;
  std::vector<std::string> answers;
  bool multiple;
  bool childsDate;  // the children question: every answer but the last asks for it
};

const Question kMarital{"marital", 4, {"Single", "Married", "Divorced", "Widowed"}, false, false};
const Question kChildren{"children", 5, {"Under 5", "5 to 12", "13 to 17", "No children"}, false, true};
const Question kPets{"pets", 8, {"Dog", "Cat", "Bird", "No pets"}, true, false};
const Question kDevices{"devices", 14, {"iPhone", "iPad", "Android phone", "None of these"}, true, false};

// value() presumes that the parts form a real date. With the hour fixed at noon, two calls for one
// day give equal dates.
kit::Date day(int year, int month, int dayOfMonth) { return kit::dateFrom({year, month, dayOfMonth, 12, 0, 0}).value(); }

// A stored answer: none, one row, or a list of rows.
using Stored = std::variant<std::monostate, long, std::vector<long>>;

struct Step {
  enum Kind { Tap, PickChildsDate } kind;
  long row = 0;
};
Step tapRow(long row) { return {Step::Tap, row}; }
const Step kPickDate{Step::PickChildsDate, 0};
// Month and day differ, so the title 03/04/19 also proves that the month comes first.
const kit::Date kChildsDate = day(2019, 3, 4);

// Greyed shows the row but disables its button; None hides the row, for questions that ask for no
// date.
enum class DateRow { None, Greyed, On };

struct ChoiceCase {
  const char* name;
  const Question* question;
  Stored before;                     // in the profile when the screen is made
  bool childsDateBefore;             // a child's date in the profile then
  std::vector<Step> steps;
  Stored after;                      // in the profile at the end
  bool next;                         // Next enabled
  DateRow dateRow;
  const char* dateTitle;             // the date button's title while the row is on
  bool childsDateAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChoiceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

std::vector<long> rowsOf(const Stored& stored) {
  if (auto one = std::get_if<long>(&stored)) return {*one};
  if (auto list = std::get_if<std::vector<long>>(&stored)) return *list;
  return {};
}

// Turns the profile's value back into the form the table uses, keeping the item of each path and
// dropping its section. The kind survives: a single row 1 does not equal a list holding 1, and an
// empty list does not equal nothing stored.
Stored storedIn(const TNSurveyProfile& profile, const std::string& key) {
  auto value = profile.valueForKey(key);
  if (auto one = std::get_if<TNSurveyProfile::Answer>(&value)) return one->item;
  if (auto list = std::get_if<TNSurveyProfile::AnswerList>(&value)) {
    std::vector<long> rows;
    for (const auto& path : *list) rows.push_back(path.item);
    return rows;
  }
  return std::monostate{};
}

// Gives "row 2", "list 0 2", a bare "list" for an empty list, or "(none)".
std::string describe(const Stored& stored) {
  if (std::holds_alternative<std::monostate>(stored)) return "(none)";
  std::string text = std::holds_alternative<long>(stored) ? "row" : "list";
  for (long row : rowsOf(stored)) text += " " + std::to_string(row);
  return text;
}

class AnswersViewControllerTest : public ::testing::Test {
 protected:
  kit::TestRecorder recorder;

 protected:
  void SetUp() override {
    // Time stands still from here until a test calls advanceClock, so a fade can be checked at its
    // start and at its end.
    kit::installManualClock();
    recorder.clear();
  }
  void TearDown() override { kit::restoreSystemClock(); }

  // Made and configured as the flow does it, then shown.
  void show(const Question& question, const std::string& text = "What is your marital status?") {
    // The profile must be filled before this point, because the stored answer is read below and
    // handed to the screen before it appears.
    screen = testing::makeQuestionScreen<TNAnswersViewController>(flow, profile, question.index, text);
    // The index is that of the last answer, the one that needs no date: 3 for four answers, -1 for
    // an empty list.
    if (question.childsDate) screen->setDateRowIndex(long(question.answers.size()) - 1);
    if (question.multiple) screen->collectionView()->setAllowsMultipleSelection(true);
    screen->setDatasource(question.answers);
    screen->setPropertyKey(question.key);
    // With nothing stored neither branch runs and the screen gets no selection; a single answer
    // goes in as a list of one.
    auto stored = profile->valueForKey(question.key);
    if (auto list = std::get_if<TNSurveyProfile::AnswerList>(&stored))
      screen->setSelectedIndices(*list);
    else if (auto one = std::get_if<TNSurveyProfile::Answer>(&stored))
      screen->setSelectedIndices({*one});
    ui.showRoot(screen);
    ui.pump();
  }

  void store(const Question& question, const Stored& stored) {
    if (auto one = std::get_if<long>(&stored)) profile->setValue(kit::IndexPath::forItem(*one, 0), question.key);
    if (auto list = std::get_if<std::vector<long>>(&stored)) {
      TNSurveyProfile::AnswerList paths;
      for (long row : *list) paths.push_back(kit::IndexPath::forItem(row, 0));
      profile->setValue(paths, question.key);
    }
  }

  std::shared_ptr<kit::CollectionView> list() const { return screen->collectionView(); }
  // Null when the row is not on screen, which scrollAwayAndBack relies on, so check the result
  // before dereferencing it.
  std::shared_ptr<TNAnswerCollectionViewCell> cell(long row) const {
    return std::dynamic_pointer_cast<TNAnswerCollectionViewCell>(
        list()->cellForItemAtIndexPath(kit::IndexPath::forItem(row, 0)));
  }
  // Ask again after a scroll instead of keeping the pointer: the footer may then be another
  // object.
  std::shared_ptr<TNAnswerCollectionViewFooter> footer() const {
    return std::dynamic_pointer_cast<TNAnswerCollectionViewFooter>(
        list()->supplementaryViewForElementKind(kit::CollectionElementKindSectionFooter, {0, 0}));
  }
  std::shared_ptr<TNAnswerCollectionViewHeader> header() const {
    return std::dynamic_pointer_cast<TNAnswerCollectionViewHeader>(
        list()->supplementaryViewForElementKind(kit::CollectionElementKindSectionHeader, {0, 0}));
  }

  // A failed ASSERT leaves just this function, so the caller has to check for a fatal failure
  // before the next step.
  void run(const Step& step) {
    if (step.kind == Step::Tap) {
      auto answer = cell(step.row);
      ASSERT_TRUE(answer) << "row " << step.row;
      ASSERT_TRUE(ui.tap(answer)) << "row " << step.row;
      return;
    }
    ASSERT_TRUE(footer());
    ASSERT_TRUE(ui.tap(footer()->dateBtn()));
    EXPECT_EQ(recorder.lastAnimation()->duration, 0.2);
    // Finishes the fade-in: the panel must be fully opaque before the date is picked and Done is
    // tapped.
    kit::advanceClock(0.2);
    ASSERT_EQ(screen->datePickerView()->alpha(), 1.0);
    ASSERT_TRUE(kit::pickDate(screen->uiDatePicker(), kChildsDate));
    ASSERT_TRUE(ui.tapText("Done")) << ui.dump();
    EXPECT_EQ(recorder.lastAnimation()->duration, 0.2);
    kit::advanceClock(0.2);
    EXPECT_EQ(screen->datePickerView()->alpha(), 0.0);
  }

  // Scrolled until nothing of the list shows, then back: every cell, the
  // header and the footer are dequeued again.
  void scrollAwayAndBack() {
    // Far past the end: the tallest list this is used on is 73 + 4 * 55 + 200 = 493 points. Seeing
    // the footer and the first cell gone shows that they really left the screen before the way
    // back.
    ui.scrollTo(list(), {0, 5000});
    ASSERT_EQ(footer(), nullptr);
    ASSERT_EQ(cell(0), nullptr);
    ui.scrollTo(list(), {0, 0});
    ASSERT_TRUE(footer());
  }

  void expectShown(const ChoiceCase& c, const char* when) {
    SCOPED_TRACE(when);
    const Question& q = *c.question;
    EXPECT_EQ(storedIn(*profile, q.key), c.after) << describe(storedIn(*profile, q.key));
    EXPECT_EQ(profile->dob_child().has_value(), c.childsDateAfter);
    // EXPECT does not stop on a missing date, so this guards the dereference.
    if (c.childsDateAfter && profile->dob_child()) {
      EXPECT_EQ(*profile->dob_child(), kChildsDate);
    }

    // A checkmark exactly on the chosen answers.
    const std::vector<long> chosen = rowsOf(c.after);
    // Loops over the rows the question has, so a stored row 7 of a four-answer question expects no
    // checkmark anywhere.
    for (long row = 0; row < long(q.answers.size()); ++row) {
      auto answer = cell(row);
      ASSERT_TRUE(answer) << row;
      const bool on = std::find(chosen.begin(), chosen.end(), row) != chosen.end();
      EXPECT_EQ(answer->checkmark()->isHidden(), !on) << "row " << row;
      EXPECT_EQ(answer->value()->text(), q.answers[size_t(row)]);
    }

    auto bottom = footer();
    ASSERT_TRUE(bottom);
    // The screen has to follow the current footer; a pointer to the button of an earlier one would
    // fail here after a scroll.
    EXPECT_EQ(screen->nextBtn(), bottom->nextBtn());
    EXPECT_EQ(screen->nextBtn()->isEnabled(), c.next);
    EXPECT_EQ(screen->nextBtn()->backgroundColor(), colorFromHex(std::string(c.next ? "0F9FD1" : "DFDFDF")));

    EXPECT_EQ(bottom->inputView()->isHidden(), c.dateRow == DateRow::None);
    EXPECT_EQ(bottom->questionLabel()->isHidden(), c.dateRow == DateRow::None);
    if (c.dateRow == DateRow::None) return;
    const bool on = c.dateRow == DateRow::On;
    // Wrapping the white colour gives both branches of the conditional the same optional type.
    EXPECT_EQ(bottom->inputView()->backgroundColor(),
              on ? std::optional<kit::Color>(kit::Color::whiteColor()) : colorFromHex(std::string("E7E7E7")));
    EXPECT_EQ(bottom->questionLabel()->textColor(), on ? kit::Color::blackColor() : kit::Color::lightGrayColor());
    EXPECT_EQ(bottom->dateBtn()->isEnabled(), on);
    // A greyed row shows the placeholder whatever the table says, which is why those cases leave
    // dateTitle empty.
    EXPECT_EQ(bottom->dateBtn()->titleForState(kit::ControlState::Normal), on ? c.dateTitle : "MM/DD/YY");
  }

  testing::ScreenHelper ui;
  // Stays above flow: members are initialised in the order they are declared, and flow is built
  // from the profile.
  std::shared_ptr<TNSurveyProfile> profile = std::make_shared<TNSurveyProfile>();
  std::shared_ptr<RecordingFlow> flow = std::make_shared<RecordingFlow>(profile);
  std::shared_ptr<TNAnswersViewController> screen;
};

class ChoiceTableTest : public AnswersViewControllerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTableTest, TapsStoreTheAnswerAndSetNextAndTheDateRow) {
  const ChoiceCase& c = GetParam();
  store(*c.question, c.before);
  if (c.childsDateBefore) profile->setDob_child(kChildsDate);
  show(*c.question);
  // Showing a stored answer must not be reported as if the user had just chosen it.
  EXPECT_TRUE(flow->messages.empty()) << "told on appearance";
  size_t taps = 0;
  for (const auto& step : c.steps) {
    run(step);
    if (::testing::Test::HasFatalFailure()) return;
    // The comparison adds 1 for a tap and 0 for a picked date. Tapping pets rows 0, 2 and 3
    // therefore expects three messages, though the third tap also clears two rows.
    taps += step.kind == Step::Tap;
  }
  // One message per touched answer, none for the exclusive rule's own deselections.
  EXPECT_EQ(flow->messages.size(), taps);
  expectShown(c, "as tapped");
  scrollAwayAndBack();
  expectShown(c, "footer dequeued again");
}

using V = std::vector<long>;
// Nothing stored at all, as opposed to V{}, the empty list left when the last remaining choice is
// deselected.
const std::monostate kNone;

// A single choice stays chosen when tapped again, while a multiple one toggles. A tap on a
// children answer drops the date, even on the same answer, so Next is disabled until a new date is
// picked, except for the last answer. A stored row outside the list keeps Next enabled, but the
// next tap writes back the real selection: {1, 12} plus row 0 becomes {0, 1}. The final argument
// turns name into the test's suffix, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Questions, ChoiceTableTest,
    ::testing::Values(
        // single choice
        ChoiceCase{"SingleUntouched", &kMarital, kNone, false, {}, kNone, false, DateRow::None, "", false},
        ChoiceCase{"SingleChosen", &kMarital, kNone, false, {tapRow(1)}, 1L, true, DateRow::None, "", false},
        ChoiceCase{"SingleChangedMind", &kMarital, kNone, false, {tapRow(1), tapRow(2)}, 2L, true, DateRow::None, "",
                   false},
        ChoiceCase{"SingleTappedTwice", &kMarital, kNone, false, {tapRow(1), tapRow(1)}, 1L, true, DateRow::None, "",
                   false},
        ChoiceCase{"SingleRevisited", &kMarital, 2L, false, {}, 2L, true, DateRow::None, "", false},
        ChoiceCase{"SingleRevisitedChanged", &kMarital, 2L, false, {tapRow(0)}, 0L, true, DateRow::None, "", false},
        // children: the last answer needs no child's date
        ChoiceCase{"ChildrenNone", &kChildren, kNone, false, {tapRow(3)}, 3L, true, DateRow::Greyed, "", false},
        ChoiceCase{"ChildrenSomeNoDateYet", &kChildren, kNone, false, {tapRow(0)}, 0L, false, DateRow::On, "MM/DD/YY",
                   false},
        ChoiceCase{"ChildrenSomeWithDate", &kChildren, kNone, false, {tapRow(0), kPickDate}, 0L, true, DateRow::On,
                   "03/04/19", true},
        ChoiceCase{"ChildrenOtherAnswerClearsTheDate", &kChildren, kNone, false, {tapRow(0), kPickDate, tapRow(1)},
                   1L, false, DateRow::On, "MM/DD/YY", false},
        ChoiceCase{"ChildrenSameAnswerAgainClearsTheDate", &kChildren, kNone, false,
                   {tapRow(0), kPickDate, tapRow(0)}, 0L, false, DateRow::On, "MM/DD/YY", false},
        ChoiceCase{"ChildrenLastAnswerClearsTheDate", &kChildren, kNone, false, {tapRow(0), kPickDate, tapRow(3)},
                   3L, true, DateRow::Greyed, "", false},
        ChoiceCase{"ChildrenRevisitedWithDate", &kChildren, 1L, true, {}, 1L, true, DateRow::On, "03/04/19", true},
        ChoiceCase{"ChildrenRevisitedWithoutDate", &kChildren, 1L, false, {}, 1L, false, DateRow::On, "MM/DD/YY",
                   false},
        ChoiceCase{"ChildrenRevisitedNone", &kChildren, 3L, false, {}, 3L, true, DateRow::Greyed, "", false},
        ChoiceCase{"ChildrenUntouched", &kChildren, kNone, false, {}, kNone, false, DateRow::Greyed, "", false},
        // pets and devices: several answers, the last one exclusive
        ChoiceCase{"PetsTwo", &kPets, kNone, false, {tapRow(0), tapRow(2)}, V{0, 2}, true, DateRow::None, "", false},
        ChoiceCase{"PetsLastDeselectsTheOthers", &kPets, kNone, false, {tapRow(0), tapRow(2), tapRow(3)}, V{3}, true,
                   DateRow::None, "", false},
        ChoiceCase{"PetsOtherDeselectsTheLast", &kPets, kNone, false, {tapRow(3), tapRow(1)}, V{1}, true,
                   DateRow::None, "", false},
        ChoiceCase{"PetsOnlyOneDeselected", &kPets, kNone, false, {tapRow(1), tapRow(1)}, V{}, false, DateRow::None,
                   "", false},
        ChoiceCase{"PetsOneOfTwoDeselected", &kPets, kNone, false, {tapRow(1), tapRow(2), tapRow(1)}, V{2}, true,
                   DateRow::None, "", false},
        ChoiceCase{"PetsRevisited", &kPets, V{0, 2}, false, {}, V{0, 2}, true, DateRow::None, "", false},
        ChoiceCase{"PetsRevisitedEverythingDeselected", &kPets, V{0, 2}, false, {tapRow(0), tapRow(2)}, V{}, false,
                   DateRow::None, "", false},
        ChoiceCase{"PetsRevisitedEmptyList", &kPets, V{}, false, {}, V{}, false, DateRow::None, "", false},
        ChoiceCase{"DevicesLastDeselectsTheOthers", &kDevices, kNone, false, {tapRow(1), tapRow(3)}, V{3}, true,
                   DateRow::None, "", false},
        // a stored answer that this question's list does not have is never selected
        ChoiceCase{"SingleStoredOutsideTheList", &kMarital, 7L, false, {}, 7L, true, DateRow::None, "", false},
        ChoiceCase{"PetsStoredOutsideTheList", &kPets, V{1, 12}, false, {tapRow(0)}, V{0, 1}, true, DateRow::None,
                   "", false},
        ChoiceCase{"DevicesRevisitedOtherDeselectsTheLast", &kDevices, V{3}, false, {tapRow(0)}, V{0}, true,
                   DateRow::None, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the rest of the screen ---------------------------------------------------------

TEST_F(AnswersViewControllerTest, NextAndBackSendOneMessageEachHoweverOftenTheFooterWasDequeued) {
  show(kMarital);
  ASSERT_TRUE(ui.tap(cell(0)));
  scrollAwayAndBack();
  scrollAwayAndBack();
  flow->messages.clear();
  // Each dequeue configures the footer again, so an action added on top of an old one would send
  // "nextView 4" more than once here.
  ASSERT_TRUE(ui.tap(footer()->nextBtn()));
  ASSERT_TRUE(ui.tap(footer()->prevBtn()));
  EXPECT_EQ(flow->messages, (std::vector<std::string>{"nextView 4", "previousView 4"}));
}

TEST_F(AnswersViewControllerTest, WhileThePickerIsUpTheAnswersTakeNoTouch) {
  show(kChildren);
  ASSERT_TRUE(ui.tap(cell(1)));
  ASSERT_TRUE(ui.tap(footer()->dateBtn()));
  // Checked before the clock moves: the list is blocked from the start of the fade, not its end.
  EXPECT_FALSE(list()->isUserInteractionEnabled());
  EXPECT_FALSE(ui.tap(cell(2)));
  EXPECT_EQ(profile->children(), kit::IndexPath::forItem(1, 0));
  kit::advanceClock(0.2);
  ASSERT_TRUE(kit::pickDate(screen->uiDatePicker(), kChildsDate));
  ASSERT_TRUE(ui.tapText("Done"));
  kit::advanceClock(0.2);
  EXPECT_TRUE(list()->isUserInteractionEnabled());
  EXPECT_TRUE(ui.tap(cell(2)));
  EXPECT_EQ(profile->children(), kit::IndexPath::forItem(2, 0));
}

TEST_F(AnswersViewControllerTest, ThePickerPanelStartsTransparentAndLetsTapsThrough) {
  show(kChildren);
  // At alpha 0 the panel is below the 0.01 limit of hit testing, so taps pass to the list beneath
  // it. Row 3 needs no date, which is what lets Next be tapped straight away.
  EXPECT_EQ(screen->datePickerView()->alpha(), 0.0);
  EXPECT_TRUE(ui.tap(cell(3)));
  EXPECT_TRUE(ui.tap(footer()->nextBtn()));
  EXPECT_EQ(flow->count("nextView 5"), 1u);
}

TEST_F(AnswersViewControllerTest, TheSeparatorIsHiddenUnderTheLastAnswerOnly) {
  show(kPets);
  for (long row = 0; row < 4; ++row) EXPECT_EQ(cell(row)->separator()->isHidden(), row == 3) << row;
}

TEST_F(AnswersViewControllerTest, TheHeaderIsTheQuestionMeasuredInNineteenPointsPlusFifty) {
  // One line of the 19-point system face is 22.12 points high, three 66.35;
  // each rounds up to whole points.
  const struct {
    const char* question;
    double height;
  } cases[] = {{"What is your marital status?", 73}, {"Which of these\ndo you own\nat home?", 117}};
  // Header height is the rounded-up text plus 50: 22.12 gives 23 + 50 = 73. Three lines are
  // rounded once as a block, 66.35 to 67, giving 117; rounding per line would give 3 * 23 + 50 =
  // 119.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    show(kMarital, c.question);
    ASSERT_TRUE(header());
    EXPECT_EQ(header()->questionLabel()->text(), c.question);
    EXPECT_EQ(header()->frame().size.height, c.height);
    EXPECT_EQ(header()->frame().size.width, list()->bounds().size.width);  // the flow layout spans the width
    EXPECT_EQ(cell(0)->frame().origin.y, c.height);
  }
}

TEST_F(AnswersViewControllerTest, RowsAndFooterFollowTheScreensWidth) {
  const struct {
    const Question* question;
    double footerHeight;
  } cases[] = {{&kMarital, 75}, {&kChildren, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question->key);
    show(*c.question);
    const double width = screen->view()->bounds().size.width;
    // Row 1 sits below a one-line header of 73 and one 55-point row, so at 128; the footer follows
    // four rows, at 73 + 220 = 293.
    EXPECT_EQ(cell(1)->frame(), (kit::Rect{0, 73 + 55, width, 55}));
    EXPECT_EQ(footer()->frame(), (kit::Rect{0, 73 + 4 * 55, width, c.footerHeight}));
  }
}

TEST_F(AnswersViewControllerTest, WithoutAnswersOnlyTheHeaderAndFooterShowAndNextStaysDisabled) {
  // A copy, since kChildren is const and shared with the table. With its answers cleared, the date
  // row index becomes -1.
  Question empty = kChildren;
  empty.answers.clear();
  show(empty);
  EXPECT_EQ(list()->numberOfItemsInSection(0), 0);
  ASSERT_TRUE(header());
  ASSERT_TRUE(footer());
  EXPECT_FALSE(screen->nextBtn()->isEnabled());
}

}  // namespace
}  // namespace tavrin
