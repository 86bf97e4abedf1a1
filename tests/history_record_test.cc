/*
 * Follows the way from the history file's length to one day's figures. The length gives the number
 * of the latest record, that number gives a byte offset, and the 45 bytes there decode into a day.
 * Each step is tested by itself with data made on the spot, so a failure points to the step that
 * broke.
 */
#include <gtest/gtest.h>

#include "history/history_record.h"
#include "fixture/history_fixture.h"

namespace bbneat {
namespace {

TEST(LatestRecordNumberTest, CountsCompleteRecordsOnly) {
  struct Case {
    std::uint64_t length;
    std::optional<std::int16_t> record;
  };
  // 89 bytes are one record and 44 spare bytes, so the answer stays 1. 1474559 is 32767 * 45 + 44,
  // the greatest length whose count still fits the signed 16-bit result.
  for (Case c : {
           Case{0, std::nullopt},
           Case{44, std::nullopt},
           Case{45, 1},
           Case{89, 1},
           Case{134, 2},
           Case{16425, 365},
           Case{1474559, 32767},
           Case{1474560, std::nullopt},             // 32,768 records
           Case{2949119, std::nullopt},             // 65,535 records
           Case{2949120, std::nullopt},             // 65,536 records would wrap to 0
           Case{2949165, std::nullopt},             // 65,537 records would wrap to 1
           Case{(1ULL << 32) + 45, std::nullopt},   // past 4 GiB
       }) {
    EXPECT_EQ(LatestRecordNumber(c.length), c.record) << "length " << c.length;
  }
}

TEST(RecordOffsetTest, PlacesRecordsBackToBack) {
  EXPECT_EQ(RecordOffset(1), 0u);
  EXPECT_EQ(RecordOffset(2), 45u);
  EXPECT_EQ(RecordOffset(365), 16380u);
  EXPECT_EQ(RecordOffset(32767), 1474470u);
}

TEST(DecodeDayTest, ReadsEachFigureLowByteFirstAsTwosComplement) {
  struct Case {
    std::uint8_t low, high;
    std::int16_t value;
  };
  // Must keep the order of the figures in decoded below, since the two arrays are paired by index.
  const std::size_t offsets[] = {19, 21, 23, 25, 27, 33, 35, 37, 41};
  for (Case c : {Case{0x2C, 0x01, 300}, Case{0xFF, 0xFF, -1}, Case{0x00, 0x80, -32768},
                 Case{0xFF, 0x7F, 32767}, Case{0x00, 0x00, 0}}) {
    for (std::size_t offset : offsets) {
      HistoryRecord record{};
      record[offset] = c.low;
      record[offset + 1] = c.high;
      DayFigures day = DecodeDay(1, record);
      const std::int16_t decoded[] = {day.activityMinutes, day.callers, day.newUsers,
                                      day.posts,           day.email,   day.uploads,
                                      day.downloads,       day.uploadK, day.downloadK};
      for (std::size_t i = 0; i < std::size(offsets); ++i) {
        EXPECT_EQ(decoded[i], offsets[i] == offset ? c.value : 0)
            << "bytes at " << offset << ", figure at " << offsets[i];
      }
    }
  }
}

TEST(DecodeDayTest, IgnoresEveryByteOutsideTheFigures) {
  const DayFigures sample = testing::SampleDay();
  const HistoryRecord record = testing::EncodeDay(sample, "12/22/26");
  for (std::size_t offset : {0, 1, 8, 9, 18, 29, 30, 31, 32, 39, 40, 43, 44}) {
    HistoryRecord changed = record;
    // XOR with a nonzero value changes the byte whatever it held, so no case passes by leaving the
    // record as it was.
    changed[offset] ^= 0x5A;
    EXPECT_EQ(DecodeDay(365, changed), sample) << "byte " << offset;
  }
}

}  // namespace
}  // namespace bbneat
