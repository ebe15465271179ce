/*
 * Drives a date picker through simulated user picks and direct setters, checking which of them
 * send ValueChanged and how the allowed range limits the date.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "kit/ui/DatePicker.h"
#include "kit/ui/Testing.h"

namespace {

using namespace std::chrono_literals;

// Midnight UTC on day d of January 2020.
kit::Date day(int d) { return kit::Date(std::chrono::sys_days(std::chrono::year{2020} / 1 / d)); }

TEST(DatePickerTest, AUserPickSendsValueChangedOnlyWhenTheDateChanges) {
  auto picker = std::make_shared<kit::DatePicker>();
  picker->setDatePickerMode(kit::DatePickerMode::Date);
  picker->setDate(day(10));
  std::vector<kit::Date> seen;
  picker->addAction([&](kit::Object*) { seen.push_back(picker->date()); }, kit::ControlEvent::ValueChanged);
  // pickDate() reports whether the pick was possible, not whether the date changed, so the repeat
  // returns true as well.
  EXPECT_TRUE(kit::pickDate(picker, day(12)));
  EXPECT_TRUE(kit::pickDate(picker, day(12)));  // the same date again: no event
  picker->setDate(day(3));                       // in code: no event
  EXPECT_EQ(seen, std::vector<kit::Date>{day(12)});
  EXPECT_EQ(picker->date(), day(3));
  EXPECT_EQ(picker->datePickerMode(), kit::DatePickerMode::Date);
}

TEST(DatePickerTest, PicksAndDatesStayWithinTheRange) {
  auto picker = std::make_shared<kit::DatePicker>();
  picker->setDate(day(15));
  picker->setMinimumDate(day(5));
  picker->setMaximumDate(day(20));
  int events = 0;
  picker->addAction([&](kit::Object*) { ++events; }, kit::ControlEvent::ValueChanged);
  struct Case {
    kit::Date pick, shown;
  };
  // Out-of-range picks land on the nearest limit. The second pick of day 1 finds day 5 already
  // shown, so four picks make three events.
  for (const Case& c : {Case{day(1), day(5)}, Case{day(1), day(5)}, Case{day(25), day(20)}, Case{day(7), day(7)}}) {
    kit::pickDate(picker, c.pick);
    EXPECT_EQ(picker->date(), c.shown);
  }
  EXPECT_EQ(events, 3);
  picker->setMaximumDate(day(6));  // a new range moves the date into it
  EXPECT_EQ(picker->date(), day(6));
  picker->setEnabled(false);
  // A disabled picker refuses the pick, and the count still being 3 shows the range change was
  // silent too.
  EXPECT_FALSE(kit::pickDate(picker, day(5)));
  EXPECT_EQ(events, 3);
}

}  // namespace
