/*
 * Renders a day's figures and compares the bytes with hand-written lines and known lengths. Render
 * goes through the same two steps as the program's caller would, figure texts first and then the
 * screen, and LinesOf cuts the result so that a test can look at one line by its index from zero.
 * The sample day gives the ordinary case, and AllFigures the smallest and largest screens.
 */
#include <gtest/gtest.h>

#include "screen/stats_screen.h"
#include "support/byte_diff.h"
#include "support/expected_screen.h"
#include "fixture/history_fixture.h"

namespace bbneat {
namespace {

using testing::SameBytes;

std::string Render(const DayFigures& day) {
  ScreenBytes screen;
  RenderStatsScreen(day, BuildFigureTexts(day), screen);
  return std::string(screen.view());
}

// Each line keeps its CR LF. A last piece without one is returned whole: with end at size - 2, end
// + 2 is the size, which also ends the loop.
std::vector<std::string> LinesOf(const std::string& screen) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < screen.size()) {
    std::size_t end = screen.find("\r\n", start);
    if (end == std::string::npos) end = screen.size() - 2;  // make the missing CR LF show
    lines.push_back(screen.substr(start, end + 2 - start));
    start = end + 2;
  }
  return lines;
}

// Gives all ten figures the same value, so one number drives every column to its extreme.
DayFigures AllFigures(std::int16_t value) {
  DayFigures day;
  day.dayCount = day.activityMinutes = day.callers = day.newUsers = day.posts = day.email =
      day.uploads = day.downloads = day.uploadK = day.downloadK = value;
  return day;
}

TEST(StatsScreenTest, RendersTheSampleDayByteForByte) {
  std::string screen = Render(testing::SampleDay());
  EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), screen));
  std::vector<std::size_t> lengths;
  for (const std::string& line : LinesOf(screen)) lengths.push_back(line.size());
  // Nine lines whose lengths add up to the 760 bytes checked next; the two of 43 are the rules, 41
  // line-drawing bytes and CR LF.
  EXPECT_EQ(lengths, (std::vector<std::size_t>{61, 43, 98, 93, 96, 104, 102, 43, 120}));
  EXPECT_EQ(screen.size(), 760u);
}

// The sample's 760 bytes are 9 more than the all-zero screen: 1024 adds three digits, 20480 four
// and 120 two, while its other figures sit in padded columns or have one digit.
TEST(StatsScreenTest, GrowsWithTheFiguresBetweenItsShortestAndLongest) {
  EXPECT_EQ(Render(AllFigures(0)).size(), 751u);
  EXPECT_EQ(Render(AllFigures(-32768)).size(), 771u);
}

TEST(StatsScreenTest, AllZeroFiguresFillTheirColumnsWithBlanks) {
  std::vector<std::string> lines = LinesOf(Render(AllFigures(0)));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_TRUE(SameBytes(
      "\x1b[0;31mC\x1b[1;31ma\x1b[33ml\x1b[1;37mlers  : 0            "
      "\x1b[0;31mN\x1b[1;31me\x1b[33mw\x1b[1;37m Users  : 0      \r\n",
      lines[2]));
  EXPECT_TRUE(SameBytes(
      "\x1b[0;31mO\x1b[1;31mn\x1b[33ml\x1b[1;37mine   : 0    Days    "
      "\x1b[0;31mA\x1b[1;31mc\x1b[33mt\x1b[1;37mivity: 0 Min\x1b[0;34m\r\n",
      lines[6]));
}

TEST(StatsScreenTest, ExtremeFiguresAreNeitherCutNorWrapped) {
  DayFigures day = testing::SampleDay();
  // The minus sign takes the blank in front of the number, so " 1024" becomes "-32768" and the
  // line grows from 96 to 97 bytes.
  day.uploadK = -32768;
  // Five digits fill the whole column, which leaves no blank before "Days".
  day.dayCount = 32767;
  std::vector<std::string> lines = LinesOf(Render(day));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_TRUE(SameBytes(
      "\x1b[0;31mU\x1b[1;31mp\x1b[33ml\x1b[1;37moads  : 3            "
      "\x1b[0;31mU\x1b[1;31mp\x1b[33ml\x1b[1;37moad K   :-32768 \r\n",
      lines[4]));
  EXPECT_EQ(lines[4].size(), 97u);
  EXPECT_TRUE(SameBytes(
      "\x1b[0;31mO\x1b[1;31mn\x1b[33ml\x1b[1;37mine   : 32767Days    "
      "\x1b[0;31mA\x1b[1;31mc\x1b[33mt\x1b[1;37mivity: 120 Min\x1b[0;34m\r\n",
      lines[6]));
}

TEST(StatsScreenTest, UsesOnlyColourSequencesAndTheLineDrawingByte) {
  std::string screen = Render(AllFigures(-32768));
  for (std::size_t at = screen.find('\x1b'); at != std::string::npos;
       at = screen.find('\x1b', at + 1)) {
    ASSERT_EQ(screen[at + 1], '[');
    // Skips the parameters: in ESC [0;31m the scan passes "0;31" and stops at the m. A cursor move
    // or a clear would stop at another letter.
    std::size_t end = screen.find_first_not_of("0123456789;", at + 2);
    EXPECT_EQ(screen[end], 'm') << "sequence at " << at;
  }
  for (char c : screen) {
    auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == 0xC4 || byte == 0x1B || byte == '\r' || byte == '\n' ||
                (byte >= 0x20 && byte < 0x7F))
        << "byte " << int(byte);
  }
  // 0x1A is the DOS end-of-file mark.
  EXPECT_EQ(screen.find('\x1a'), std::string::npos);
}

// Joins successive writes, so the comparison holds however many pieces the screen arrives in.
class CollectingOutput final : public ByteOutput {
 public:
  Step write(std::string_view bytes) override {
    bytes_ += bytes;
    return {};
  }
  std::string bytes_;
};

TEST(StatsScreenTest, WritesTheRenderedBytesToItsOutput) {
  CollectingOutput out;
  DayFigures day = testing::SampleDay();
  EXPECT_TRUE(WriteStatsScreen(out, day, BuildFigureTexts(day)));
  EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), out.bytes_));
}

}  // namespace
}  // namespace bbneat
