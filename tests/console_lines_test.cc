#include <gtest/gtest.h>

#include "main/console_lines.h"
#include "common/run_failure.h"
#include "support/fake_lines.h"
#include "support/fake_platform.h"

namespace bbneat {
namespace {

TEST(ConsoleLinesTest, MovesATextThatWouldPassColumn80ToTheNextLine) {
  struct Case {
    std::size_t pathLength;
    bool movesToNextLine;
  };
  for (Case c : {Case{1, false}, Case{68, false}, Case{69, true}, Case{126, true}}) {
    testing::FakeLines fake;
    testing::FakeConsole& console = fake.console;
    ConsoleLines& lines = fake.lines;
    std::string path(c.pathLength, 'P');
    EXPECT_TRUE(lines.write("Outputting: "));
    EXPECT_TRUE(lines.write(path));
    EXPECT_TRUE(lines.endLine());
    std::string expected = "Outputting: " + std::string(c.movesToNextLine ? "\r\n" : "") +
                           path + "\r\n";
    EXPECT_EQ(console.transcript, expected) << "path of " << c.pathLength;
  }
}

TEST(ConsoleLinesTest, NeverMovesATextThatStartsALine) {
  testing::FakeLines fake;
  testing::FakeConsole& console = fake.console;
  ConsoleLines& lines = fake.lines;
  std::string longText(100, 'x');
  EXPECT_TRUE(lines.write(longText));
  EXPECT_TRUE(lines.endLine());
  EXPECT_TRUE(lines.write("y"));
  EXPECT_EQ(console.transcript, longText + "\r\ny");
}

TEST(ConsoleLinesTest, CountsColumnsAfterAWrappedText) {
  testing::FakeLines fake;
  testing::FakeConsole& console = fake.console;
  ConsoleLines& lines = fake.lines;
  EXPECT_TRUE(lines.write(std::string(100, 'x')));  // wraps: 20 columns used on its second line
  EXPECT_TRUE(lines.write(std::string(60, 'y')));   // fills that line exactly
  EXPECT_TRUE(lines.write(std::string(20, 'z')));
  EXPECT_TRUE(lines.write(std::string(61, 'w')));   // one more than is left
  EXPECT_EQ(console.transcript, std::string(100, 'x') + std::string(60, 'y') +
                                    std::string(20, 'z') + "\r\n" + std::string(61, 'w'));
}

TEST(ConsoleLinesTest, TakesTheColumnFromTheConsoleWhenItKeepsOne) {
  struct Case {
    std::optional<int> reportedColumn;
    bool movesToNextLine;
  };
  // The text written so far is 10 columns; the console knows where its cursor is.
  for (Case c : {Case{std::nullopt, false}, Case{10, false}, Case{75, true}, Case{0, false},
                 Case{80, true}}) {
    testing::FakeLines fake;
    testing::FakeConsole& console = fake.console;
    ConsoleLines& lines = fake.lines;
    EXPECT_TRUE(lines.write(std::string(10, 'x')));
    console.reportedColumn = c.reportedColumn;
    EXPECT_TRUE(lines.write("sixsix"));
    EXPECT_EQ(console.transcript,
              std::string(10, 'x') + (c.movesToNextLine ? "\r\n" : "") + "sixsix")
        << c.reportedColumn.value_or(-1);
  }
}

TEST(ConsoleLinesTest, FailsTheRunWhenTheConsoleRefusesText) {
  testing::FakeLines fake;
  testing::FakeConsole& console = fake.console;
  console.refuseWrites = true;
  ConsoleLines& lines = fake.lines;
  EXPECT_FALSE(lines.write("x"));
  EXPECT_FALSE(lines.endLine());
}

}  // namespace
}  // namespace bbneat
