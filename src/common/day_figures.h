// The latest day of the board's history, as the statistics screen shows it.
#pragma once

#include <cstdint>

namespace bbneat {

struct DayFigures {
  std::int16_t dayCount = 0;  // complete records in the file: 1 to 32,767
  std::int16_t activityMinutes = 0;
  std::int16_t callers = 0;
  std::int16_t newUsers = 0;
  std::int16_t posts = 0;
  std::int16_t email = 0;
  std::int16_t uploads = 0;
  std::int16_t downloads = 0;
  std::int16_t uploadK = 0;
  std::int16_t downloadK = 0;
  friend bool operator==(const DayFigures&, const DayFigures&) = default;
};

}  // namespace bbneat
