#include "kit/foundation/Dates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/foundation/Settings.h"

namespace {

using namespace std::chrono;

class DatesTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::setTimeZone("UTC"); }
  void TearDown() override { kit::setTimeZone(""); }

  static kit::Date utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return kit::Date(sys_days(year(y) / mo / d).time_since_epoch() + hours(h) + minutes(mi) + seconds(s));
  }
};

TEST_F(DatesTest, WritesThePatterns) {
  const kit::Date date = utc(2016, 3, 5, 14, 7, 9);
  EXPECT_EQ(kit::formatDate(date, "MM/dd/yy"), "03/05/16");
  EXPECT_EQ(kit::formatDate(date, "yyyy-MM-dd"), "2016-03-05");
  EXPECT_EQ(kit::formatDate(date, "MM/dd/yyyy hh:mm:ss"), "03/05/2016 02:07:09");
  EXPECT_EQ(kit::formatDate(date, "yyyy-MM-dd'T'HH:mm:ss"), "2016-03-05T14:07:09");
  EXPECT_EQ(kit::formatDate(date, "h 'o''clock' a"), "2 o'clock PM");
  EXPECT_EQ(kit::formatDate(utc(2005, 1, 9), "MM/dd/yy"), "01/09/05");
}

TEST_F(DatesTest, TheTwelveHourClockRunsFromOneToTwelve) {
  struct Case {
    int hour;
    const char* text;
  };
  const Case cases[] = {{0, "12"}, {1, "01"}, {11, "11"}, {12, "12"}, {13, "01"}, {23, "11"}};
  for (const Case& c : cases) {
    EXPECT_EQ(kit::formatDate(utc(2016, 3, 5, c.hour, 30), "hh:mm"), std::string(c.text) + ":30") << c.hour;
  }
}

TEST_F(DatesTest, ReadsTheServiceTimestamps) {
  const auto date = kit::parseDate("2016-03-05T14:07:09", "yyyy-MM-dd'T'HH:mm:ss");
  ASSERT_TRUE(date);
  EXPECT_EQ(*date, utc(2016, 3, 5, 14, 7, 9));
  EXPECT_EQ(kit::parseDate("2016-03-05", "yyyy-MM-dd"), utc(2016, 3, 5));
  EXPECT_EQ(kit::parseDate("2000-02-29", "yyyy-MM-dd"), utc(2000, 2, 29));
  EXPECT_EQ(kit::parseDate("03/05/2016 12:30:00 AM", "MM/dd/yyyy hh:mm:ss a"), utc(2016, 3, 5, 0, 30));
}

TEST_F(DatesTest, RefusesTextThatDoesNotMatch) {
  const char* pattern = "yyyy-MM-dd'T'HH:mm:ss";
  for (const char* text : {"", "2016-03-05", "2016-03-05T14:07:09Z", "2016-03-05 14:07:09", "2016-13-05T14:07:09",
                           "2016-02-30T14:07:09", "2015-02-29T00:00:00", "2016-03-05T24:00:00",
                           "2016-03-05T14:60:00", "abcd-03-05T14:07:09", "2016-03-05T14:07:0x"}) {
    EXPECT_FALSE(kit::parseDate(text, pattern)) << text;
  }
  EXPECT_FALSE(kit::parseDate("2016-03-05", "yyyy-MM-dd QQ"));
}

TEST_F(DatesTest, CountsWholeCalendarYears) {
  const kit::Date birthday = utc(2000, 6, 15, 10);
  struct Case {
    kit::Date to;
    int years;
  };
  const Case cases[] = {
      {utc(2014, 6, 15, 9, 59, 59), 13},  // a second before the fourteenth birthday
      {utc(2014, 6, 15, 10), 14},
      {utc(2014, 6, 16), 14},
      {utc(2014, 6, 14, 23), 13},
      {utc(2001, 6, 14), 0},
      {utc(2000, 6, 15, 10), 0},
      {utc(1999, 6, 15, 10), -1},
      {utc(1999, 6, 16), 0},  // less than a whole year back
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::calendarYearsBetween(birthday, c.to), c.years) << kit::formatDate(c.to, "yyyy-MM-dd HH:mm:ss");
  }
  EXPECT_EQ(kit::calendarYearsBetween(birthday, utc(2014, 6, 15, 10) - milliseconds(1)), 13);
  // 29 February: the birthday falls on the 28th in a common year.
  EXPECT_EQ(kit::calendarYearsBetween(utc(2000, 2, 29), utc(2001, 2, 27)), 0);
  EXPECT_EQ(kit::calendarYearsBetween(utc(2000, 2, 29), utc(2001, 2, 28)), 1);
  EXPECT_EQ(kit::calendarYearsBetween(utc(2000, 2, 29), utc(2004, 2, 28)), 3);
  EXPECT_EQ(kit::calendarYearsBetween(utc(2000, 2, 29), utc(2004, 2, 29)), 4);
}

TEST_F(DatesTest, FieldsFollowTheTimeZone) {
  const kit::Date noonUtc = utc(2016, 7, 1, 12);
  kit::setTimeZone("America/New_York");
  EXPECT_EQ(kit::timeZone(), "America/New_York");
  EXPECT_EQ(kit::formatDate(noonUtc, "yyyy-MM-dd HH:mm"), "2016-07-01 08:00");  // daylight time
  EXPECT_EQ(kit::formatDate(utc(2016, 1, 1, 12), "HH"), "07");
  const kit::DateFields f = kit::fieldsOf(noonUtc);
  EXPECT_EQ(f.hour, 8);
  EXPECT_EQ(kit::dateFrom(f), noonUtc);
  // Read and written in one zone, a timestamp's fields pass through unchanged.
  const auto read = kit::parseDate("2016-03-13T14:07:09", "yyyy-MM-dd'T'HH:mm:ss");
  ASSERT_TRUE(read);
  EXPECT_EQ(kit::formatDate(*read, "MM/dd/yyyy hh:mm:ss"), "03/13/2016 02:07:09");

  kit::setTimeZone("Asia/Tokyo");
  EXPECT_EQ(kit::formatDate(noonUtc, "HH:mm"), "21:00");
}

// Read and written in one zone, the fields come back as sent in every zone,
// also where the clock jumps: Los Angeles springs forward at 02:00 on
// 2016-03-13 and falls back at 02:00 on 2016-11-06, Berlin at 02:00 on
// 2016-03-27 and 03:00 on 2016-10-30. As an instant, a repeated hour is its
// first pass and a time in a gap moves on by the gap.
TEST_F(DatesTest, AZoneTableKeepsTheFieldsThroughGapsAndRepeatedHours) {
  struct Case {
    const char* zone;
    const char* text;
    kit::Date instant;
    const char* asInstant;  // formatDate(parseDate(text)) in the zone
  };
  const Case cases[] = {
      {"UTC", "2016-03-05T14:07:09", utc(2016, 3, 5, 14, 7, 9), "2016-03-05T14:07:09"},
      {"UTC", "2016-03-13T02:30:00", utc(2016, 3, 13, 2, 30), "2016-03-13T02:30:00"},
      {"UTC", "2016-10-30T02:30:00", utc(2016, 10, 30, 2, 30), "2016-10-30T02:30:00"},
      {"Asia/Tokyo", "2016-03-05T14:07:09", utc(2016, 3, 5, 5, 7, 9), "2016-03-05T14:07:09"},
      {"Asia/Tokyo", "2016-03-13T02:30:00", utc(2016, 3, 12, 17, 30), "2016-03-13T02:30:00"},
      {"Asia/Tokyo", "2016-03-27T02:15:00", utc(2016, 3, 26, 17, 15), "2016-03-27T02:15:00"},
      {"America/Los_Angeles", "2016-03-05T14:07:09", utc(2016, 3, 5, 22, 7, 9), "2016-03-05T14:07:09"},
      {"America/Los_Angeles", "2016-07-01T12:00:00", utc(2016, 7, 1, 19), "2016-07-01T12:00:00"},
      {"America/Los_Angeles", "2016-03-13T02:30:00", utc(2016, 3, 13, 10, 30), "2016-03-13T03:30:00"},  // gap
      {"America/Los_Angeles", "2016-03-13T01:59:59", utc(2016, 3, 13, 9, 59, 59), "2016-03-13T01:59:59"},
      {"America/Los_Angeles", "2016-03-13T03:00:00", utc(2016, 3, 13, 10), "2016-03-13T03:00:00"},
      {"America/Los_Angeles", "2016-11-06T01:30:00", utc(2016, 11, 6, 8, 30), "2016-11-06T01:30:00"},  // twice
      {"Europe/Berlin", "2016-01-15T09:00:00", utc(2016, 1, 15, 8), "2016-01-15T09:00:00"},
      {"Europe/Berlin", "2016-03-27T02:15:00", utc(2016, 3, 27, 1, 15), "2016-03-27T03:15:00"},  // gap
      {"Europe/Berlin", "2016-10-30T02:30:00", utc(2016, 10, 30, 0, 30), "2016-10-30T02:30:00"},  // twice
      {"Europe/Berlin", "2030-07-01T12:00:00", utc(2030, 7, 1, 10), "2030-07-01T12:00:00"},
  };
  const char* pattern = "yyyy-MM-dd'T'HH:mm:ss";
  for (const Case& c : cases) {
    kit::setTimeZone(c.zone);
    const auto fields = kit::parseDateFields(c.text, pattern);
    ASSERT_TRUE(fields) << c.zone << " " << c.text;
    EXPECT_EQ(kit::formatDateFields(*fields, pattern), c.text) << c.zone;
    const auto date = kit::parseDate(c.text, pattern);
    ASSERT_TRUE(date) << c.zone << " " << c.text;
    EXPECT_EQ(*date, c.instant) << c.zone << " " << c.text;
    EXPECT_EQ(kit::formatDate(*date, pattern), c.asInstant) << c.zone;
  }
  // The second pass of a repeated hour shows as that hour too.
  kit::setTimeZone("America/Los_Angeles");
  EXPECT_EQ(kit::formatDate(utc(2016, 11, 6, 9, 30), pattern), "2016-11-06T01:30:00");
  kit::setTimeZone("Europe/Berlin");
  EXPECT_EQ(kit::formatDate(utc(2016, 10, 30, 1, 30), pattern), "2016-10-30T02:30:00");
}

TEST_F(DatesTest, AWholeYearCountsAcrossAChangeOfClock) {
  kit::setTimeZone("America/Los_Angeles");
  // Born in the second pass of the repeated hour (01:30 PST); 2022-11-06
  // falls back too, and its first pass (01:30 PDT) is an hour short.
  const kit::Date born = utc(2016, 11, 6, 9, 30);
  EXPECT_EQ(kit::calendarYearsBetween(born, utc(2022, 11, 6, 8, 30)), 5);
  EXPECT_EQ(kit::calendarYearsBetween(born, utc(2022, 11, 6, 9, 29, 59)), 5);
  EXPECT_EQ(kit::calendarYearsBetween(born, utc(2022, 11, 6, 9, 30)), 6);
}

// A Date holds nanoseconds around 1970: 1677-09-21T00:12:43.145224192 to
// 2262-04-11T23:47:16.854775807 UTC. Text outside that does not read, and
// nothing overflows on the way.
TEST_F(DatesTest, TimestampsOutsideTheRangeOfADateDoNotRead) {
  const char* pattern = "yyyy-MM-dd'T'HH:mm:ss";
  struct Case {
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {"9999-12-31T23:59:59", false}, {"2262-04-11T23:47:17", false}, {"2262-04-11T23:47:16", true},
      {"2263-01-01T00:00:00", false}, {"1677-09-21T00:12:44", true},  {"1677-09-21T00:12:43", false},
      {"1600-01-01T00:00:00", false}, {"0000-01-01T00:00:00", false}, {"0001-01-01T00:00:00", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::parseDate(c.text, pattern).has_value(), c.reads) << c.text;
    EXPECT_EQ(kit::parseDateFields(c.text, pattern).has_value(), c.reads) << c.text;
  }
  // The edges move with the zone's offset.
  kit::setTimeZone("Asia/Tokyo");
  EXPECT_TRUE(kit::parseDate("2262-04-12T08:47:16", pattern));
  EXPECT_FALSE(kit::parseDate("2262-04-12T08:47:17", pattern));
  kit::setTimeZone("UTC");

  EXPECT_EQ(kit::formatDate(kit::Date::max(), pattern), "2262-04-11T23:47:16");
  EXPECT_EQ(kit::formatDate(kit::Date::min(), pattern), "1677-09-21T00:12:43");  // the second it falls in
  for (const kit::DateFields& f : {kit::DateFields{INT_MAX, 12, 31, 23, 59, 59}, kit::DateFields{INT_MIN, 1, 1},
                                   kit::DateFields{2016, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                                   kit::DateFields{40000, 1, 1}, kit::DateFields{1000, 1, 1}}) {
    EXPECT_FALSE(kit::dateFrom(f)) << f.year << "-" << f.month;
  }
  // Values past a field's end carry over, as they always did.
  EXPECT_EQ(kit::dateFrom({2016, 2, 30, 0, 0, 0}), utc(2016, 3, 1));
  EXPECT_EQ(kit::dateFrom({2016, 13, 1, 24, 0, 0}), utc(2017, 1, 2));
  EXPECT_EQ(kit::dateFrom({2016, 0, 1, 0, 0, 0}), utc(2015, 12, 1));
}

// Changing zones writes no environment: another thread reading it at the
// same time sees it as it was all along.
TEST_F(DatesTest, ZonesChangeWithoutTouchingTheEnvironment) {
  const auto env = [] {
    const char* tz = std::getenv("TZ");
    return tz ? std::optional<std::string>(tz) : std::nullopt;
  };
  const std::optional<std::string> before = env();
  std::atomic<bool> done{false};
  std::atomic<int> changed{0};
  std::atomic<long> reads{0};
  std::thread reader([&] {
    while (!done.load()) {
      if (env() != before) ++changed;
      std::getenv("PATH");
      ++reads;
    }
  });
  const struct {
    const char* zone;
    const char* hour;
  } zones[] = {{"UTC", "12"}, {"Asia/Tokyo", "21"}, {"America/Los_Angeles", "05"}, {"Europe/Berlin", "14"}, {"", nullptr}};
  for (int round = 0; round < 50; ++round) {
    for (const auto& z : zones) {
      kit::setTimeZone(z.zone);
      if (z.hour) {
        EXPECT_EQ(kit::formatDate(utc(2016, 7, 1, 12), "HH"), z.hour) << z.zone;
      }
      EXPECT_EQ(env(), before) << z.zone;
    }
  }
  // Wait for the reader to have read while the zones changed.
  while (reads.load() == 0) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_EQ(changed.load(), 0);
}

TEST(DatesSettingTest, AnUnknownZoneIsLoggedAndReadsAsUTC) {
  kit::LogCapture log;
  kit::setTimeZone("Mars/Olympus_Mons");
  EXPECT_TRUE(log.contains("kit: unknown time zone \"Mars/Olympus_Mons\"; using UTC"));
  EXPECT_EQ(kit::formatDate(kit::Date(std::chrono::hours(12)), "HH"), "12");
  kit::setTimeZone("");
}

// KIT_TIME_ZONE is read when dates are first used, so a fresh process shows it.
TEST(DatesSettingTest, KitTimeZoneNamesTheZone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        kit::settings::set("KIT_TIME_ZONE", "Asia/Tokyo");
        const bool tokyo = kit::timeZone() == "Asia/Tokyo" &&
                           kit::formatDate(kit::Date(std::chrono::hours(12)), "yyyy-MM-dd HH:mm") == "1970-01-01 21:00";
        std::_Exit(tokyo ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DatesTest, IsSafeFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        const std::string text = "2016-03-0" + std::to_string(1 + t) + "T1" + std::to_string(i % 10) + ":00:00";
        const auto date = kit::parseDate(text, "yyyy-MM-dd'T'HH:mm:ss");
        ASSERT_TRUE(date);
        EXPECT_EQ(kit::formatDate(*date, "yyyy-MM-dd'T'HH:mm:ss"), text);
      }
    });
  }
  for (auto& t : threads) t.join();
}

}  // namespace
