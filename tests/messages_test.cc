#include <gtest/gtest.h>

#include <regex>

#include "main/messages.h"
#include "support/fake_platform.h"

namespace bbneat {
namespace {

TEST(MessagesTest, BannerShowsTheOutputPathAsTyped) {
  testing::FakeConsole console;
  ConsoleLines lines(console);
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
  testing::FakeConsole console;
  ConsoleLines lines(console);
  EXPECT_TRUE(ShowUsage(lines));
  EXPECT_EQ(console.transcript,
            "{clear}"
            "{colour 4}Usage: bbneat X:\\path\\output_filename\r\n"
            "{colour 12}Examp: bbneat c:\\renegade\\misc\\neat.ans\r\n"
            "{colour 14}Note : This MUST be run from your DATA Dir.\r\n");
}

}  // namespace
}  // namespace bbneat
