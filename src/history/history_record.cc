#include "history/history_record.h"

#include <cstddef>

namespace bbneat {
namespace {

std::int16_t FigureAt(const HistoryRecord& record, std::size_t offset) {
  auto bits = static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
  return static_cast<std::int16_t>(bits);  // two's complement, as C++20 defines
}

}  // namespace

std::optional<std::int16_t> LatestRecordNumber(FileSize historyLength) {
  // Told apart before dividing, so that the division is a 32-bit one, which
  // every processor the program runs on does in one instruction.
  constexpr FileSize kLongestShown = FileSize{kMostDays + 1} * kHistoryRecordSize - 1;
  if (historyLength > kLongestShown) return std::nullopt;
  std::uint32_t complete = static_cast<std::uint32_t>(historyLength) / kHistoryRecordSize;
  if (complete == 0) return std::nullopt;
  return static_cast<std::int16_t>(complete);
}

std::uint32_t RecordOffset(std::int16_t recordNumber) {
  return static_cast<std::uint32_t>(recordNumber - 1) * kHistoryRecordSize;
}

DayFigures DecodeDay(std::int16_t dayCount, const HistoryRecord& record) {
  DayFigures day;
  day.dayCount = dayCount;
  day.activityMinutes = FigureAt(record, 19);
  day.callers = FigureAt(record, 21);
  day.newUsers = FigureAt(record, 23);
  day.posts = FigureAt(record, 25);
  day.email = FigureAt(record, 27);
  day.uploads = FigureAt(record, 33);
  day.downloads = FigureAt(record, 35);
  day.uploadK = FigureAt(record, 37);
  day.downloadK = FigureAt(record, 41);
  return day;
}

}  // namespace bbneat
