// Utility: the display texts of credits and timestamps, the e-mail check and
// the network check.
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/Dates.h"
#include "kit/foundation/Locale.h"
#include "kit/system/Reachability.h"
#include "TavrinMedia/common/Utility.h"

namespace tavrin {
namespace {

// The current locale is process-wide, so the one found at the start is put back after each test.
// TearDown sets the time zone again too, because the date tests change it.
class UtilityTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = kit::Locale::current(); }
  void TearDown() override {
    kit::Locale::setCurrent(saved_);
    kit::setTimeZone("");
  }
  kit::Locale saved_;
};

TEST_F(UtilityTest, FormatCredits) {
  kit::Locale::setCurrent(kit::Locale::named("en_US"));
  struct Case {
    double amount;
    const char* expected;
  };
  // Zero takes the plus sign, and -0.0 must print like 0 instead of showing its sign bit. Grouping
  // starts at four digits: 999 stays whole, 1234 becomes 1,234.
  for (Case c : {Case{1234, "+1,234"}, Case{0, "+0"}, Case{-0.0, "+0"}, Case{12.5, "+12.5"}, Case{-50, "-50"},
                 Case{-1234.5, "-1,234.5"}, Case{1234567, "+1,234,567"}, Case{999, "+999"}}) {
    EXPECT_EQ(Utility::formatCredits(c.amount), c.expected) << c.amount;
  }
}

TEST_F(UtilityTest, CurrencyTextsAreReadByKitsNumberRule) {
  kit::Locale::setCurrent(kit::Locale::named("en_US"));
  struct Case {
    std::optional<std::string> text;
    const char* expected;
  };
  // A leading space is skipped and text after the number is ignored, so "250 coins" gives 250. An
  // exponent is read, so 1e3 is 1000, but hexadecimal is not: "0x10" gives 0, not 16. Values past
  // the range of a double, such as 1e400, end at "+0" and never show as infinity.
  const std::vector<Case> cases = {
      {"1234", "+1,234"}, {" 12.5", "+12.5"}, {"-50", "-50"}, {"250 coins", "+250"}, {"1e3", "+1,000"},
      {"nan", "+0"},      {"NaN", "+0"},      {"inf", "+0"},  {"-infinity", "+0"},   {"1e400", "+0"},
      {"-1e400", "+0"},   {"0x1p4", "+0"},    {"0x10", "+0"}, {"junk", "+0"},        {"", "+0"},
      {std::nullopt, "+0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::formatCredits(c.text), c.expected) << c.text.value_or("(absent)");
  // Amounts that are no number show no sign of it either.
  for (double amount : {std::nan(""), HUGE_VAL, -HUGE_VAL}) EXPECT_EQ(Utility::formatCredits(amount), "+0") << amount;
}

TEST_F(UtilityTest, FormatCreditsFollowsTheDecimalMarkButNeverTheGroupingMark) {
  struct Case {
    const char* locale;
    double amount;
    const char* expected;
  };
  // In de_DE the comma serves both roles: 12.5 becomes "+12,5" with the locale's decimal mark,
  // while 1234 still becomes "+1,234", where the locale itself would group with a point.
  const std::vector<Case> cases = {
      {"de_DE", 12.5, "+12,5"},   {"de_DE", 1234, "+1,234"}, {"fr_FR", 1234, "+1,234"},
      {"es_ES", 1234, "+1,234"},  {"fr_FR", -50, "-50"},     {"en_US", 12.5, "+12.5"},
  };
  for (const auto& c : cases) {
    kit::Locale::setCurrent(kit::Locale::named(c.locale));
    EXPECT_EQ(Utility::formatCredits(c.amount), c.expected) << c.locale << " " << c.amount;
  }
}

TEST_F(UtilityTest, DateStringFromString) {
  struct Case {
    std::optional<std::string> input;
    std::string expected;
  };
  // The 24-hour clock turns into a 12-hour one with two digits: 14 becomes 02 PM, 00 becomes 12 AM
  // and 12 stays 12 PM. A fraction, an offset or a Z after the seconds does not change the result.
  // Without the T between date and time the text is not read as a timestamp.
  const std::vector<Case> cases = {
      {"2016-03-05T14:07:09", "03/05/2016 02:07:09 PM"},
      {"2016-03-05T00:30:00", "03/05/2016 12:30:00 AM"},
      {"2016-03-05T12:00:00", "03/05/2016 12:00:00 PM"},
      {"2016-03-05T09:15:00", "03/05/2016 09:15:00 AM"},
      {"2016-03-05T23:59:59", "03/05/2016 11:59:59 PM"},
      {"2016-12-31T11:59:59", "12/31/2016 11:59:59 AM"},
      {"2016-03-05T12:00:00.000+0000", "03/05/2016 12:00:00 PM"},
      {"2016-03-05T14:07:09Z", "03/05/2016 02:07:09 PM"},
      // Clock changes in Los Angeles and Berlin: a gap, then a repeated hour.
      {"2016-03-13T02:30:00", "03/13/2016 02:30:00 AM"},
      {"2016-11-06T01:30:00", "11/06/2016 01:30:00 AM"},
      {"2016-03-27T02:15:00", "03/27/2016 02:15:00 AM"},
      {"2016-10-30T02:30:00", "10/30/2016 02:30:00 AM"},
      // Beyond what a date holds: shown as received.
      {"9999-12-31T23:59:59", "9999-12-31T23:59:59"},
      {"1600-01-01T00:00:00", "1600-01-01T00:00:00"},
      // No timestamp to read: the text comes back as it was.
      {"2016-03-05", "2016-03-05"},
      {"2016-03-05 14:07:09", "2016-03-05 14:07:09"},
      {"not a timestamp at all", "not a timestamp at all"},
      {"", ""},
      {std::nullopt, ""},
  };
  // Date and clock pass through unchanged, whatever the device's zone.
  for (const char* zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles", "Europe/Berlin"}) {
    // The zone matters for the clock-change rows: 02:30 on 13 March 2016 does not exist in Los
    // Angeles, nor 02:15 on 27 March in Berlin. A conversion that went through local time could
    // move such a time by an hour.
    kit::setTimeZone(zone);
    for (const auto& c : cases) {
      EXPECT_EQ(Utility::dateStringFromString(c.input), c.expected) << zone << " " << c.input.value_or("(absent)");
    }
  }
}

TEST_F(UtilityTest, DateStringFromStringOnSeveralThreadsAtOnce) {
  kit::setTimeZone("UTC");
  std::vector<std::thread> threads;
  // One counter for each thread: a thread writes only to its own element, so the counting needs no
  // lock.
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    // The index t is captured by value because the loop goes on changing it while the threads run;
    // the rest is shared by reference.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (Utility::dateStringFromString("2016-03-05T14:07:09") != "03/05/2016 02:07:09 PM") ++wrong[t];
      }
    });
  }
  // Joining first makes the counters final before they are read, and the checks then run on the
  // test's own thread.
  for (auto& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

TEST(IsValidEmail, Table) {
  struct Case {
    std::optional<std::string> text;
    bool valid;
  };
  // The whole text must match, so a space at either end or a trailing newline fails. The last
  // label takes letters only, 2 to 63 of them: "io" passes, "c" and "c0m" fail, 63 letters pass
  // and 64 do not. A local part of 300 characters fails too.
  const std::vector<Case> cases = {
      {"john.doe@example.com", true},
      {"j.o.h.n+tag%x_y-z@example.com", true},
      {"user@mail.server.example.co.uk", true},
      {"user@example.online", true},
      {"user@example.museum", true},
      {"USER@EXAMPLE.COM", true},
      {"u@d-1.io", true},
      {std::string("user@example.") + std::string(63, 'a'), true},
      {std::string("user@example.") + std::string(64, 'a'), false},
      {"user.example.com", false},
      {"user@example.c", false},
      {"user@example.c0m", false},
      {"user@example.123", false},
      {"user@example", false},
      {"@example.com", false},
      {" user@example.com", false},
      {"user@example.com ", false},
      {"us er@example.com", false},
      {"user@exa mple.com", false},
      {"user@example.com\n", false},
      {"üser@example.com", false},
      {"user@@example.com", false},
      {"", false},
      {std::nullopt, false},
      {std::string(300, 'a') + "@example.com", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utility::isValidEmail(c.text), c.valid) << c.text.value_or("(absent)");
  }
}

TEST(IsNetworkAvailable, AsksReachability) {
  auto& reachability = kit::Reachability::shared();
  reachability.setForced(true);
  EXPECT_TRUE(Utility::isNetworkAvailable());
  reachability.setForced(false);
  EXPECT_FALSE(Utility::isNetworkAvailable());
  // The Reachability instance is shared by the whole process, so the forced answer is withdrawn
  // before other tests use it.
  reachability.setForced(std::nullopt);
}

}  // namespace
}  // namespace tavrin
