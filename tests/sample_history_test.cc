// The sample data directory's history is the one the generator makes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixture/history_fixture.h"

namespace bbneat {
namespace {

TEST(SampleHistoryTest, ShippedFileIsAYearEndingOnTheSampleDay) {
  std::ifstream in(SAMPLE_HISTORY, std::ios::binary);
  ASSERT_TRUE(in) << SAMPLE_HISTORY;
  std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(shipped.size(), 16425u);
  EXPECT_TRUE(shipped == testing::HistoryOf(365, testing::SampleDay()))
      << "regenerate it with make_sample_history";
}

}  // namespace
}  // namespace bbneat
