#pragma once
// A user's way through the questionnaire, screen by screen through kit: from
// the screen the flow shows (any of 0 to 18) every question is answered as a
// finger and a keyboard would (a tap on an answer, the date picker, typed
// fields, a country picked from its list) and Next pressed, up to the e-mail
// question, whose Next leaves for the submission screen. Fades run on the
// manual clock of the market-research tests.
//
//   ASSERT_TRUE(walkQuestionnaire(screen, *flow, "ann@example.com"));
//   // the submission screen shows; its request is under way
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/Dates.h"
#include "kit/ui/Animation.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/marketresearch/TNAnswersViewController.h"
#include "TavrinMedia/marketresearch/TNCountryViewController.h"
#include "TavrinMedia/marketresearch/TNDateOfBirthViewController.h"
#include "TavrinMedia/marketresearch/TNEnterEmailViewController.h"
#include "TavrinMedia/marketresearch/TNMailingAddressViewController.h"
#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"
#include "TavrinMedia/marketresearch/TNNameViewController.h"
#include "tests/support/ScreenHelper.h"

namespace tavrin::testing {

namespace walk {

inline ::testing::AssertionResult typed(const std::shared_ptr<kit::TextField>& field, const std::string& text) {
  if (field && kit::typeText(field, text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" could not be typed";
}

// The answer of the row: the children question takes its last row, which
// asks for no child's date; a row is scrolled into view first.
inline ::testing::AssertionResult choose(ScreenHelper& screen, TNAnswersViewController& choices) {
  auto list = choices.collectionView();
  if (!list || choices.datasource().empty()) return ::testing::AssertionFailure() << "no answers to choose from";
  const long row = choices.dateRowIndex() >= 0 ? choices.dateRowIndex() : 0;
  const auto path = kit::IndexPath::forItem(row, 0);
  list->scrollToItemAtIndexPath(path, kit::CollectionViewScrollPosition::None, false);
  screen.window()->layoutIfNeeded();
  if (!screen.tap(list->cellForItemAtIndexPath(path)))
    return ::testing::AssertionFailure() << "answer " << row << " could not be tapped";
  // Next sits in the footer, below the answers.
  screen.scrollToBottom(list);
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult pickBirthday(ScreenHelper& screen, TNDateOfBirthViewController& dob) {
  if (!screen.tap(dob.dateBtn())) return ::testing::AssertionFailure() << "the date button could not be tapped";
  kit::advanceClock(0.2);
  if (!kit::pickDate(dob.uiDatePicker(), kit::dateFrom({1988, 4, 12, 12, 0, 0}).value()))
    return ::testing::AssertionFailure() << "the date could not be picked";
  if (!screen.tapText("Done")) return ::testing::AssertionFailure() << "Done could not be tapped";
  kit::advanceClock(0.2);
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult pickCountry(ScreenHelper& screen, TNCountryViewController& country) {
  if (!screen.tap(country.inputField())) return ::testing::AssertionFailure() << "the country field took no tap";
  if (auto typing = typed(country.inputField(), "united s"); !typing) return typing;
  screen.window()->layoutIfNeeded();
  const auto rows = country.tableView()->visibleCells();
  if (rows.empty() || !screen.tap(rows.front())) return ::testing::AssertionFailure() << "no country to pick";
  return ::testing::AssertionSuccess();
}

// What the user does on the question shown before pressing its Next.
inline ::testing::AssertionResult answer(ScreenHelper& screen, TNProfileBaseViewController& shown,
                                         const std::string& email) {
  if (auto* choices = dynamic_cast<TNAnswersViewController*>(&shown)) return choose(screen, *choices);
  if (auto* dob = dynamic_cast<TNDateOfBirthViewController*>(&shown)) return pickBirthday(screen, *dob);
  if (auto* country = dynamic_cast<TNCountryViewController*>(&shown)) return pickCountry(screen, *country);
  ::testing::AssertionResult done = ::testing::AssertionSuccess();
  if (auto* address = dynamic_cast<TNMailingAddressViewController*>(&shown)) {
    if (!(done = typed(address->address1(), "12 Harbour Street")) || !(done = typed(address->city(), "Portland")) ||
        !(done = typed(address->state(), "ME")) || !(done = typed(address->zip(), "04101")))
      return done;
  } else if (auto* name = dynamic_cast<TNNameViewController*>(&shown)) {
    if (!(done = typed(name->firstname(), "Ann")) || !(done = typed(name->lastname(), "Lee"))) return done;
  } else if (auto* entry = dynamic_cast<TNEnterEmailViewController*>(&shown)) {
    if (!(done = typed(entry->email(), email))) return done;
  }
  screen.window()->endEditing(true);
  return done;
}

}  // namespace walk

// From the screen shown to the submission screen (index 19), whose request
// is then under way; fails naming the screen where the user got stuck.
inline ::testing::AssertionResult walkQuestionnaire(ScreenHelper& screen, TNMarketResearchViewController& flow,
                                                    const std::string& email) {
  for (int step = 0; step < 20; ++step) {
    auto shown = flow.visibleChildVC();
    if (!shown) return ::testing::AssertionFailure() << "no screen shows";
    const auto index = shown->index();
    if (index == 19) return ::testing::AssertionSuccess();
    if (index > 18) return ::testing::AssertionFailure() << "screen " << index << " is past the questionnaire";
    if (auto answered = walk::answer(screen, *shown, email); !answered)
      return answered << " on screen " << index << "\n" << screen.dump();
    if (!shown->nextBtn() || !shown->nextBtn()->isEnabled() || !screen.tap(shown->nextBtn()))
      return ::testing::AssertionFailure() << "Next of screen " << index << " could not be pressed\n" << screen.dump();
    kit::advanceClock(0.25);
    screen.pump();
    if (!flow.visibleChildVC() || flow.visibleChildVC()->index() != index + 1)
      return ::testing::AssertionFailure() << "Next of screen " << index << " did not lead to " << index + 1;
  }
  return ::testing::AssertionFailure() << "the questionnaire did not end";
}

}  // namespace tavrin::testing
