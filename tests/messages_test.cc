#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "main/messages.h"
#include "support/fake_lines.h"
#include "support/fake_platform.h"

namespace bbneat {
namespace {

TEST(MessagesTest, BannerShowsTheOutputPathAsTyped) {
  testing::FakeLines fake;
  testing::FakeConsole& console = fake.console;
  ConsoleLines& lines = fake.lines;
  EXPECT_TRUE(ShowBanner(lines, "STATS.ANS  "));
  EXPECT_EQ(console.transcript,
            "{colour 1}BB-NeAT_TaLLY\r\n"
            "{colour 9}By:KeSTReL/MaPLe WoRK.\r\n"
            "{colour 3}" + std::string(kContactLine) + "\r\n"
            "\r\n"
            "{colour 11}Outputting: STATS.ANS  \r\n"
            "{colour 15}\r\n"
            "Done...\r\n");
}

TEST(MessagesTest, ContactLineNamesBoardTelephoneAndNodeIn37Characters) {
  EXPECT_EQ(kContactLine.size(), 37u);
  EXPECT_TRUE(std::regex_match(std::string(kContactLine),
                               std::regex(R"([^ ].* \[[0-9]+\] [0-9-]+ \([0-9]+:[0-9]+/[0-9]+\))")));
}

TEST(MessagesTest, UsageScreenClearsAndShowsThreeLines) {
  testing::FakeLines fake;
  testing::FakeConsole& console = fake.console;
  ConsoleLines& lines = fake.lines;
  EXPECT_TRUE(ShowUsage(lines));
  EXPECT_EQ(console.transcript,
            "{clear}"
            "{colour 4}Usage: bbneat X:\\path\\output_filename\r\n"
            "{colour 12}Examp: bbneat c:\\renegade\\misc\\neat.ans\r\n"
            "{colour 14}Note : This MUST be run from your DATA Dir.\r\n");
}

// Under DOS a line of 80 characters leaves TYPE an empty one behind it.
TEST(MessagesTest, HelpFitsSeventyNineColumnsAndEndsWithTheManual) {
  testing::FakeLines fake;
  testing::FakeConsole& console = fake.console;
  ConsoleLines& lines = fake.lines;
  EXPECT_TRUE(ShowHelp(lines, "man bbneat"));
  EXPECT_EQ(console.transcript.find('{'), std::string::npos) << "no clearing, no colour";
  EXPECT_TRUE(console.transcript.starts_with("Usage: bbneat X:\\path\\output_filename\r\n"));
  EXPECT_TRUE(console.transcript.ends_with("\r\nThe manual: man bbneat\r\n"));
  for (std::string switchWord : {" /E ", " /K ", " /R "}) {
    EXPECT_NE(console.transcript.find("\n" + switchWord), std::string::npos) << switchWord;
  }
  std::size_t lineCount = 0;
  for (std::size_t start = 0, end; (end = console.transcript.find("\r\n", start)) != std::string::npos;
       start = end + 2, ++lineCount) {
    EXPECT_LE(end - start, 79u) << console.transcript.substr(start, end - start);
  }
  EXPECT_GE(lineCount, 8u);
  EXPECT_EQ(console.flushes, 1);
}

TEST(MessagesTest, VersionIsTheProgramsNameAndVersion) {
  testing::FakeLines fake;
  testing::FakeConsole& console = fake.console;
  ConsoleLines& lines = fake.lines;
  EXPECT_TRUE(ShowVersion(lines));
  EXPECT_TRUE(std::regex_match(console.transcript, std::regex("bbneat [0-9]+\\.[0-9]+\\.[0-9]+\r\n")))
      << console.transcript;
}

// Where the console keeps lines short (DOS), a long reason is cut to fit.
TEST(MessagesTest, TheReasonLineIsCutWhereTheConsoleKeepsLinesShort) {
  for (std::optional<std::size_t> limit : {std::optional<std::size_t>{}, std::optional<std::size_t>{79}}) {
    testing::FakeLines fake;
    testing::FakeConsole& console = fake.console;
    console.lineLimit = limit;
    ConsoleLines& lines = fake.lines;
    FailureText reason;
    reason.append("Reason: ");
    reason.append(std::string(100, 'x'));
    EXPECT_TRUE(ShowUsage(lines, &reason));
    std::string last = console.transcript.substr(console.transcript.rfind("{colour 7}") + 10);
    EXPECT_EQ(last, limit ? "Reason: " + std::string(68, 'x') + "...\r\n"
                          : "Reason: " + std::string(100, 'x') + "\r\n");
  }
}

}  // namespace
}  // namespace bbneat
