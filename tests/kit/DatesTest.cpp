#include "kit/foundation/Dates.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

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
