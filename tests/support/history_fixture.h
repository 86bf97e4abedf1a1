// History records and files built byte by byte, the way the board writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/day_figures.h"
#include "history/history_record.h"

namespace bbneat::testing {

// Figures of a busy day, used across the tests: 365 days online, 120 minutes
// of activity, 23 callers, 2 new users, 14 posts, 5 e-mails, 3 uploads of
// 1024 K, 17 downloads of 20480 K.
DayFigures SampleDay();

void PutFigure(HistoryRecord& record, std::size_t offset, std::int16_t value);

// A record as the board writes it: the date as counted text, the figures in
// their places and the fields this program ignores filled with other values.
HistoryRecord EncodeDay(const DayFigures& day, std::string_view date);

std::string AsBytes(const HistoryRecord& record);

// A history of `days` records whose last holds `latest`.
std::string HistoryOf(int days, const DayFigures& latest);

}  // namespace bbneat::testing
