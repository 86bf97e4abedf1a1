/*
 * Builds history records and whole histories in memory for tests. HistoryOf makes a DayFigures for
 * each day, EncodeDay lays it out as a record through PutFigure, and AsBytes turns the record into
 * a string that is appended to the history. There is no shared state, so the same arguments give
 * the same bytes.
 */
#include "support/history_fixture.h"

#include <algorithm>
#include <cstdio>

namespace bbneat::testing {

DayFigures SampleDay() {
  DayFigures day;
  day.dayCount = 365;
  day.activityMinutes = 120;
  day.callers = 23;
  day.newUsers = 2;
  day.posts = 14;
  day.email = 5;
  day.uploads = 3;
  day.downloads = 17;
  day.uploadK = 1024;
  day.downloadK = 20480;
  return day;
}

// Stores the value low byte first in two's complement, whatever the host's byte order: 1024
// becomes 00 04 and -7 becomes F9 FF.
void PutFigure(HistoryRecord& record, std::size_t offset, std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

HistoryRecord EncodeDay(const DayFigures& day, std::string_view date) {
  HistoryRecord record{};
  // The date's field is bytes 1 to 8, so a longer date is cut to 8 characters; a shorter one
  // leaves zeros behind it.
  record[0] = static_cast<std::uint8_t>(std::min<std::size_t>(date.size(), 8));
  for (std::size_t i = 0; i < record[0]; ++i) record[1 + i] = static_cast<std::uint8_t>(date[i]);
  for (std::size_t i = 9; i < 19; ++i) record[i] = static_cast<std::uint8_t>(0xA0 + i);
  PutFigure(record, 19, day.activityMinutes);
  PutFigure(record, 21, day.callers);
  PutFigure(record, 23, day.newUsers);
  PutFigure(record, 25, day.posts);
  PutFigure(record, 27, day.email);
  PutFigure(record, 29, 7);   // fields the screen does not show
  PutFigure(record, 31, -7);
  PutFigure(record, 33, day.uploads);
  PutFigure(record, 35, day.downloads);
  PutFigure(record, 37, day.uploadK);
  PutFigure(record, 39, 4242);
  PutFigure(record, 41, day.downloadK);
  PutFigure(record, 43, -4242);
  return record;
}

std::string AsBytes(const HistoryRecord& record) {
  return std::string(record.begin(), record.end());
}

// The latest day is appended after the loop, so a count of 1 or less still gives one record.
// EncodeDay does not store dayCount.
std::string HistoryOf(int days, const DayFigures& latest) {
  std::string history;
  for (int day = 1; day < days; ++day) {
    DayFigures earlier;
    earlier.activityMinutes = static_cast<std::int16_t>(day % 600);
    earlier.callers = static_cast<std::int16_t>(day % 40);
    earlier.newUsers = static_cast<std::int16_t>(day % 3);
    earlier.posts = static_cast<std::int16_t>(day % 25);
    earlier.email = static_cast<std::int16_t>(day % 9);
    earlier.uploads = static_cast<std::int16_t>(day % 5);
    earlier.downloads = static_cast<std::int16_t>(day % 30);
    earlier.uploadK = static_cast<std::int16_t>(day * 7 % 2000);
    earlier.downloadK = static_cast<std::int16_t>(day * 13 % 30000);
    char date[9];
    // Months have 28 days here, so the date is always valid: day 27 gives 01/28/26 and day 28
    // gives 02/01/26.
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", (day / 28) % 12 + 1, day % 28 + 1, 26);
    history += AsBytes(EncodeDay(earlier, date));
  }
  history += AsBytes(EncodeDay(latest, "12/22/26"));
  return history;
}

}  // namespace bbneat::testing
