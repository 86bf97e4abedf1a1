// The layout of history.dat: one 45-byte record a day, no header, figures
// as 16-bit two's-complement integers, low byte first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/day_figures.h"
#include "common/file_size.h"

namespace bbneat {

// The board keeps it under this name, in its data directory.
constexpr std::string_view kHistoryFileName = "history.dat";
constexpr std::uint32_t kHistoryRecordSize = 45;
constexpr std::int16_t kMostDays = 32767;

using HistoryRecord = std::array<std::uint8_t, kHistoryRecordSize>;

// The number of the latest complete record of a history of that length, or
// nothing when there is none or more than the day count can hold.
std::optional<std::int16_t> LatestRecordNumber(FileSize historyLength);

std::uint32_t RecordOffset(std::int16_t recordNumber);

DayFigures DecodeDay(std::int16_t dayCount, const HistoryRecord& record);

}  // namespace bbneat
