// The whole run against the in-memory platform: what each way of failing
// leaves on disk and on the console.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/messages.h"
#include "main/run.h"
#include "support/byte_diff.h"
#include "support/expected_screen.h"
#include "support/fake_platform.h"
#include "fixture/history_fixture.h"

namespace bbneat {
namespace {

using testing::SameBytes;

const std::string kHistory = "/data/history.dat";
const std::string kScreen = "/data/STATS.ANS";
const std::string kUsage =
    "{clear}"
    "{colour 4}Usage: bbneat X:\\path\\output_filename\r\n"
    "{colour 12}Examp: bbneat c:\\renegade\\misc\\neat.ans\r\n"
    "{colour 14}Note : This MUST be run from your DATA Dir.\r\n";

Invocation Invoked(std::string_view raw) { return {raw, raw.size() > kLongestCommandLine}; }

Invocation WithSwitches(std::string_view raw, std::string_view switches) {
  Invocation invocation = Invoked(raw);
  invocation.switches = switches;
  return invocation;
}

// A board of its own for one case of a table: its console, its file system
// and a run on them.
// What of the console's transcript is text: without its clearing and colours.
std::string TextOf(std::string transcript) {
  for (std::size_t open; (open = transcript.find('{')) != std::string::npos;) {
    transcript.erase(open, transcript.find('}', open) + 1 - open);
  }
  return transcript;
}

struct Board {
  int run(const Invocation& invocation) { return RunBbneat(console, fs, invocation); }
  testing::FakeConsole console;
  testing::FakeFileSystem fs;
};

class RunTest : public ::testing::Test {
 protected:
  void addSampleHistory() { fs.addFile(kHistory, testing::HistoryOf(365, testing::SampleDay())); }
  void run(std::string_view raw) { RunBbneat(console, fs, Invoked(raw)); }
  bool showedUsage() const { return console.transcript == "{clear}" + kUsage; }
  bool historyWasWritten() const {
    for (const std::string& entry : fs.log) {
      if ((entry.starts_with("write ") || entry.starts_with("cut ")) &&
          entry.find(kHistory) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  testing::FakeConsole console;
  testing::FakeFileSystem fs;
};

TEST_F(RunTest, WritesTheScreenAndShowsTheBanner) {
  addSampleHistory();
  std::string history = fs.bytesOf(kHistory);
  run("   stats.ans");
  EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), fs.bytesOf(kScreen)));
  EXPECT_EQ(console.transcript,
            "{clear}"
            "{colour 1}BB-NeAT_TaLLY\r\n"
            "{colour 9}By:KeSTReL/MaPLe WoRK.\r\n"
            "{colour 3}" + std::string(kContactLine) + "\r\n\r\n"
            "{colour 11}Outputting: STATS.ANS\r\n"
            "{colour 15}\r\nDone...\r\n");
  EXPECT_EQ(fs.bytesOf(kHistory), history);
  EXPECT_FALSE(historyWasWritten());
  EXPECT_EQ(fs.openHandles(), 0);
}

TEST_F(RunTest, KeepsTheOrderOfItsSteps) {
  addSampleHistory();
  run("stats.ans");
  std::vector<std::string> steps;
  for (const std::string& entry : fs.log) steps.push_back(entry.substr(0, entry.rfind(' ')));
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "open /data/history.dat",        // history first
                       "open /data/STATS.ANS",          // then the screen file
                       "create",                        //   which was missing
                       "lock",                          //   one run at a time rewrites it
                       "read /data/history.dat 16380",  // the latest record
                       "read /data/STATS.ANS 0",        // the gate: what the screen file holds,
                       "read /data/history.dat 0",      //   and the history, through its handle
                       "look /data/history.dat",        //   and at its path, at that moment
                       "hold",                          // no ending until the screen is whole
                       "cut /data/STATS.ANS",
                       "close",                         // history closed before any byte
                       "write /data/STATS.ANS",         // the whole screen at once
                       "close",
                   }));
}

TEST_F(RunTest, WithoutAPathShowsUsageAndCreatesNoScreenFile) {
  for (std::string raw : {"", "    "}) {
    Board fresh;
    fresh.run(Invoked(raw));
    EXPECT_EQ(fresh.console.transcript, "{clear}" + kUsage);
    EXPECT_EQ(fresh.fs.files.size(), 1u);  // only the history, created empty
    EXPECT_EQ(fresh.fs.bytesOf(kHistory), "");
    EXPECT_EQ(fresh.fs.openHandles(), 0);
  }
}

TEST_F(RunTest, AHistoryThatCannotBeOpenedLeavesTheScreenFileUntouched) {
  fs.addFile(kScreen, "old screen");
  fs.refusedPaths.insert(kHistory);
  run("stats.ans");
  EXPECT_TRUE(showedUsage());
  EXPECT_EQ(fs.bytesOf(kScreen), "old screen");
}

TEST_F(RunTest, ARefusedOutputPathLeavesBothFilesAsTheyWere) {
  for (std::string raw : {"\tstats.ans", "*.ans", "history.dat", "nowhere/stats.ans"}) {
    Board fresh;
    fresh.fs.addFile(kHistory, testing::HistoryOf(2, testing::SampleDay()));
    std::string history = fresh.fs.bytesOf(kHistory);
    fresh.run(Invoked(raw));
    EXPECT_EQ(fresh.console.transcript, "{clear}" + kUsage) << raw;
    EXPECT_EQ(fresh.fs.files.size(), 1u) << raw;
    EXPECT_EQ(fresh.fs.bytesOf(kHistory), history) << raw;
    EXPECT_EQ(fresh.fs.openHandles(), 0) << raw;
  }
}

TEST_F(RunTest, AHistoryWithoutADayLeavesTheScreenFileEmpty) {
  for (std::size_t length : {std::size_t{0}, std::size_t{44}}) {
    Board fresh;
    fresh.fs.addFile(kHistory, std::string(length, 'h'));
    fresh.fs.addFile(kScreen, "yesterday's screen");
    fresh.run(Invoked("stats.ans"));
    EXPECT_EQ(fresh.console.transcript, "{clear}" + kUsage);
    EXPECT_EQ(fresh.fs.bytesOf(kScreen), "");
    EXPECT_EQ(fresh.fs.bytesOf(kHistory), std::string(length, 'h'));
    EXPECT_EQ(fresh.fs.openHandles(), 0);
  }
}

TEST_F(RunTest, AMissingHistoryIsCreatedEmptyAndTheRunFails) {
  run("stats.ans");
  EXPECT_TRUE(showedUsage());
  EXPECT_EQ(fs.bytesOf(kHistory), "");
  EXPECT_EQ(fs.bytesOf(kScreen), "");
}

TEST_F(RunTest, AFullDiskKeepsTheBeginningOfTheScreen) {
  addSampleHistory();
  fs.diskRoom = 300;
  run("stats.ans");
  EXPECT_TRUE(showedUsage());
  EXPECT_EQ(fs.bytesOf(kScreen), testing::ExpectedSampleScreen().substr(0, 300));
  EXPECT_EQ(fs.openHandles(), 0);
}

TEST_F(RunTest, AFailedCloseOfEitherFileShowsUsage) {
  for (const std::string& failing : {kHistory, kScreen}) {
    Board fresh;
    fresh.fs.addFile(kHistory, testing::HistoryOf(2, testing::SampleDay()));
    fresh.fs.failingCloses.insert(failing);
    fresh.run(Invoked("stats.ans"));
    EXPECT_EQ(fresh.console.transcript, "{clear}" + kUsage) << failing;
    EXPECT_EQ(fresh.fs.openHandles(), 0) << failing;
  }
}

TEST_F(RunTest, AFailedCloseAfterAFailedRunIsToldOnStandardError) {
  fs.addFile(kHistory, "");
  fs.failingCloses.insert(kScreen);  // the run fails at the read; the end closes the screen file
  run("stats.ans");
  EXPECT_TRUE(showedUsage());
  EXPECT_EQ(console.escapedFailures, "bbneat: cannot close /data/STATS.ANS: system error 42\n");
  EXPECT_EQ(fs.openHandles(), 0);
}

// An escaped failure is told whole however long its path.
TEST_F(RunTest, ALongEscapedFailureIsToldWhole) {
  std::string board = "/";
  board.append(200, 'b');
  fs.addDirectory(board);
  fs.currentDirectory = board;
  fs.addFile(board + "/history.dat", "");
  fs.failingCloses.insert(board + "/STATS.ANS");
  run("stats.ans");
  std::string told = "bbneat: cannot close ";
  told += board;
  told += "/STATS.ANS: system error 42\n";
  EXPECT_EQ(console.escapedFailures, told);
}

// A terminal that hangs (stopped by XOFF while the text goes to a log)
// cannot be cleared: the board's files are the point of the run, and its
// text still goes where it can.
TEST_F(RunTest, AConsoleThatCannotBeClearedStillWritesTheScreen) {
  addSampleHistory();
  console.refuseClear = true;
  EXPECT_EQ(RunBbneat(console, fs, WithSwitches("stats.ans", "/E")), 4);
  EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), fs.bytesOf(kScreen)));
  EXPECT_NE(console.transcript.find("Outputting: STATS.ANS"), std::string::npos);
  EXPECT_EQ(console.escapedFailures, "bbneat: cannot write to the console\n");
  // A failing run still shows its usage screen, the clearing not asked again.
  Board failing;
  failing.console.refuseClear = true;
  failing.run(Invoked(""));
  EXPECT_EQ("{clear}" + failing.console.transcript, kUsage);
}

// Whatever the console does, the files are settled as the run left them:
// a failing usage screen still ends with every file closed as the end of
// the program closes it.
TEST_F(RunTest, AConsoleThatRefusesTheUsageScreenStillSettlesTheFiles) {
  struct Case {
    std::string history;
    std::string screenAfter;
  };
  for (const Case& c : {Case{"", ""}, Case{std::string(44, 'h'), ""}}) {
    Board fresh;
    fresh.fs.addFile(kHistory, c.history);
    fresh.fs.addFile(kScreen, "yesterday's screen");
    fresh.console.refuseWrites = true;
    fresh.run(Invoked("stats.ans"));
    EXPECT_EQ(fresh.console.escapedFailures, "bbneat: cannot write to the console\n");
    EXPECT_EQ(fresh.fs.bytesOf(kScreen), c.screenAfter);
    EXPECT_EQ(fresh.fs.bytesOf(kHistory), c.history);
    EXPECT_EQ(fresh.fs.openHandles(), 0);
  }
}

TEST_F(RunTest, AConsoleThatRefusesTheBannerLeavesTheScreenWritten) {
  addSampleHistory();
  console.refuseWrites = true;
  run("stats.ans");  // the usage screen cannot show either
  EXPECT_EQ(console.escapedFailures, "bbneat: cannot write to the console\n");
  EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), fs.bytesOf(kScreen)));
  EXPECT_EQ(fs.openHandles(), 0);
}

// Standard error on one of the run's files (a sysop's "2>>history.dat", or
// a view of the history or the screen file that shows another path and
// identity): the last word of an escaped failure is kept out of it, the
// gate asked when the line is due, and told on any other standard error.
TEST_F(RunTest, AnEscapedFailureIsKeptOutOfTheRunsFiles) {
  struct Case {
    const char* label;
    std::string errorPath;
    bool told;
  };
  const Case cases[] = {
      {"the history", kHistory, false},
      {"the screen file", kScreen, false},
      {"a view of the history", "/data/VIEW.DAT", false},
      {"a view of the screen file", "/data/VIEW.ANS", false},
      {"another file", "/data/LOG.TXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Board fresh;
    std::string history = testing::HistoryOf(365, testing::SampleDay());
    fresh.fs.addFile(kHistory, history);
    fresh.fs.addFile(kScreen, "yesterday's screen");
    fresh.fs.addView("/data/VIEW.DAT", kHistory, FileIdentity{7, 77});
    fresh.fs.addView("/data/VIEW.ANS", kScreen, FileIdentity{8, 88});
    fresh.console.sendTo(StandardStream::error, fresh.fs, c.errorPath);
    fresh.console.refuseWrites = true;  // the banner and the usage screen fail: the failure escapes
    fresh.run(Invoked("stats.ans"));
    EXPECT_EQ(fresh.console.escapedFailures, c.told ? "bbneat: cannot write to the console\n" : "");
    ASSERT_FALSE(fresh.console.asked.empty());
    EXPECT_EQ(fresh.console.asked.back().stream, StandardStream::error);
    EXPECT_EQ(fresh.console.asked.back().escapedLength, 0u) << "asked after the line";
    EXPECT_EQ(fresh.fs.bytesOf(kHistory), history);
    EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), fresh.fs.bytesOf(kScreen)));
  }
}

// Another program that may write the output's directory can swap the name
// for a link to the history between the check of the name and its open.
TEST_F(RunTest, AnOutputNameSwappedForTheHistoryAfterItsCheckIsReleasedUntouched) {
  addSampleHistory();
  std::string history = fs.bytesOf(kHistory);
  fs.beforeOpen = [this](const std::string& path) {
    if (path == kScreen) fs.addLink(kScreen, kHistory);
  };
  run("stats.ans");
  EXPECT_TRUE(showedUsage());
  EXPECT_EQ(fs.bytesOf(kHistory), history);
  EXPECT_FALSE(historyWasWritten());
  EXPECT_EQ(fs.openHandles(), 0);
}

// With /E the exit status tells which part failed; without it, 0 always.
TEST_F(RunTest, TheExitStatusTellsTheOutcomeOnlyWhenAsked) {
  struct Case {
    const char* label;
    std::string raw;
    std::function<void(testing::FakeFileSystem&, testing::FakeConsole&)> setUp;
    int status;
  };
  auto sample = [](testing::FakeFileSystem& fs, testing::FakeConsole&) {
    fs.addFile(kHistory, testing::HistoryOf(2, testing::SampleDay()));
  };
  const Case cases[] = {
      {"written", "stats.ans", sample, 0},
      {"no path", "", sample, 1},
      {"a wildcard", "*.ans", sample, 1},
      {"a path that cannot be resolved", "stats.ans",
       [&](testing::FakeFileSystem& fs, testing::FakeConsole& console) {
         sample(fs, console);
         fs.failResolve = true;
       }, 2},  // the history's own path comes first
      {"the history itself", "history.dat", sample, 1},
      {"no complete day", "stats.ans",
       [](testing::FakeFileSystem& fs, testing::FakeConsole&) { fs.addFile(kHistory, "short"); }, 2},
      {"a history that cannot be opened", "stats.ans",
       [](testing::FakeFileSystem& fs, testing::FakeConsole&) { fs.refusedPaths.insert(kHistory); }, 2},
      {"a read-only screen file", "stats.ans",
       [&](testing::FakeFileSystem& fs, testing::FakeConsole& console) {
         sample(fs, console);
         fs.addFile(kScreen, "kept", /*readOnly=*/true);
       }, 3},
      {"a full disk", "stats.ans",
       [&](testing::FakeFileSystem& fs, testing::FakeConsole& console) {
         sample(fs, console);
         fs.diskRoom = 100;
       }, 3},
      {"a console that refuses the banner", "stats.ans",
       [&](testing::FakeFileSystem& fs, testing::FakeConsole& console) {
         sample(fs, console);
         console.refuseWrites = true;
       }, 4},
      {"a console that cannot be cleared", "stats.ans",
       [&](testing::FakeFileSystem& fs, testing::FakeConsole& console) {
         sample(fs, console);
         console.refuseClear = true;
       }, 4},
      {"a history failure on a console that cannot be cleared", "stats.ans",
       [](testing::FakeFileSystem& fs, testing::FakeConsole& console) {
         fs.addFile(kHistory, "");
         console.refuseClear = true;
       }, 2},  // the run's own failure comes first
      {"a history failure, then a console that refuses the usage screen", "stats.ans",
       [](testing::FakeFileSystem& fs, testing::FakeConsole& console) {
         fs.addFile(kHistory, "");
         console.refuseWrites = true;
       }, 2},  // the first failure's status stands
  };
  for (const Case& c : cases) {
    for (std::string_view switches : {"", "/E", "-e /R"}) {
      Board fresh;
      c.setUp(fresh.fs, fresh.console);
      int status = fresh.run(WithSwitches(c.raw, switches));
      EXPECT_EQ(status, switches.empty() ? 0 : c.status) << c.label << ", switches '" << switches << "'";
    }
  }
}

TEST_F(RunTest, AnUnknownSwitchIsAUsageErrorWhateverElseIsSet) {
  addSampleHistory();
  std::string history = fs.bytesOf(kHistory);
  struct Case {
    std::string_view switches;
    std::string_view toldOnError;  // where the usage screen gives no reason
  };
  for (Case c : {Case{"/Q", "bbneat: unknown switch /Q in BBNEAT\n"},
                 Case{"/E /Q", "bbneat: unknown switch /Q in BBNEAT\n"}, Case{"/R /Q /E", ""},
                 Case{"E", "bbneat: unknown switch E in BBNEAT\n"}}) {
    Board fresh;
    EXPECT_EQ(fresh.run(WithSwitches("stats.ans", c.switches)), 1) << c.switches;
    EXPECT_TRUE(fresh.fs.log.empty()) << "nothing on disk is touched: " << c.switches;
    EXPECT_TRUE(fresh.console.transcript.starts_with("{clear}" + kUsage)) << c.switches;
    EXPECT_EQ(fresh.console.escapedFailures, c.toldOnError) << c.switches;
  }
  RunBbneat(console, fs, WithSwitches("stats.ans", "/R /Q /E"));
  EXPECT_TRUE(console.transcript.ends_with("{colour 7}Reason: unknown switch /Q in BBNEAT\r\n"))
      << console.transcript;
  EXPECT_EQ(fs.bytesOf(kHistory), history);
}

// The longest unknown switch BBNEAT can hold is named whole, however its
// bytes must be shown: a reason has room for every one escaped.
TEST_F(RunTest, TheLongestUnknownSwitchIsNamedWholeAndEscaped) {
  addSampleHistory();
  std::string unknown(kLongestSwitches - 3, '\x1b');
  unknown[0] = '/';
  EXPECT_EQ(RunBbneat(console, fs, WithSwitches("stats.ans", "/R " + unknown)), 1);
  std::string shown = "/";
  for (std::size_t i = 1; i < unknown.size(); ++i) shown += "\\x1B";
  EXPECT_TRUE(console.transcript.ends_with("{colour 7}Reason: unknown switch " + shown + " in BBNEAT\r\n"))
      << console.transcript;
}

// A BBNEAT longer than any system takes fails as a usage error of its own,
// whatever its first part says, and the /E and /R of that part still hold.
TEST_F(RunTest, SwitchesLongerThanTheLimitAreAUsageError) {
  struct Case {
    std::string switches;  // the part handed over
    int status;
    bool reasonShown;
  };
  for (const Case& c : std::vector<Case>{
           {"/E /R" + std::string(kLongestSwitches - 5, ' '), 1, true},
           {"/R " + std::string(kLongestSwitches - 3, 'x'), 1, true},
           {"/K" + std::string(kLongestSwitches - 2, ' '), 1, false},
       }) {
    Board fresh;
    fresh.fs.addFile(kHistory, testing::HistoryOf(2, testing::SampleDay()));
    Invocation invocation = WithSwitches("stats.ans", c.switches);
    invocation.switchesTooLong = true;
    EXPECT_EQ(fresh.run(invocation), c.status) << c.switches;
    std::string reason = "{colour 7}Reason: BBNEAT is longer than 127 characters\r\n";
    EXPECT_EQ(fresh.console.transcript, "{clear}" + kUsage + (c.reasonShown ? reason : ""))
        << c.switches;
    EXPECT_EQ(fresh.console.escapedFailures,
              c.reasonShown ? "" : "bbneat: BBNEAT is longer than 127 characters\n")
        << c.switches;
    EXPECT_EQ(fresh.fs.log, std::vector<std::string>{}) << "nothing on disk is touched";
  }
  // The limit itself is taken whole.
  addSampleHistory();
  EXPECT_EQ(RunBbneat(console, fs, WithSwitches("stats.ans", "/E" + std::string(kLongestSwitches - 2, ' '))),
            0);
  EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), fs.bytesOf(kScreen)));
}

// Keeping the bulletin, the day is read before the screen file is opened,
// and a missing history is not made.
TEST_F(RunTest, KeepingTheBulletinAFailingHistoryLeavesTheScreenFileAsItWas) {
  struct Case {
    std::optional<std::string> history;  // none: missing
  };
  for (const Case& c : {Case{std::nullopt}, Case{""}, Case{std::string(44, 'h')}}) {
    Board fresh;
    if (c.history) fresh.fs.addFile(kHistory, *c.history);
    fresh.fs.addFile(kScreen, "yesterday's screen");
    EXPECT_EQ(fresh.run(WithSwitches("stats.ans", "/K /E")), 2);
    EXPECT_EQ(fresh.console.transcript, "{clear}" + kUsage);
    EXPECT_EQ(fresh.fs.bytesOf(kScreen), "yesterday's screen");
    EXPECT_EQ(fresh.fs.exists(kHistory), c.history.has_value()) << "a missing history is not made";
    EXPECT_EQ(fresh.fs.openHandles(), 0);
  }
  addSampleHistory();
  EXPECT_EQ(RunBbneat(console, fs, WithSwitches("stats.ans", "/K")), 0);
  EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), fs.bytesOf(kScreen)));
  std::vector<std::string> steps;
  for (const std::string& entry : fs.log) steps.push_back(entry.substr(0, entry.find(' ')));
  EXPECT_EQ(steps, (std::vector<std::string>{"open", "read", "open", "create", "lock", "read",
                                             "read", "look", "hold", "cut", "close", "write",
                                             "close"}))
      << "the day is read before the screen file is opened";
}

// /R: a line after the usage screen tells what failed, naming the path as
// resolved and giving the system's words where it said any.
TEST_F(RunTest, TheReasonLineTellsWhatFailed) {
  struct Case {
    std::string raw;
    std::function<void(testing::FakeFileSystem&)> setUp;
    std::string reason;
  };
  auto sample = [](testing::FakeFileSystem& fs) {
    fs.addFile(kHistory, testing::HistoryOf(2, testing::SampleDay()));
  };
  const Case cases[] = {
      {"", sample, "no output path was given"},
      {"  neat?.ans", sample, "NEAT?.ANS holds a wildcard or a control character"},
      {"nowhere/stats.ans", sample,
       "cannot open /data/NOWHERE/STATS.ANS for writing: system error 42"},
      {"HISTORY.DAT", sample, "/data/history.dat is the history file"},
      {"stats.ans", [](testing::FakeFileSystem& fs) { fs.addFile(kHistory, ""); },
       "/data/history.dat holds no complete day"},
      {"stats.ans", [](testing::FakeFileSystem& fs) { fs.addFile(kHistory, std::string(1474560, 'h')); },
       "/data/history.dat holds more than 32767 days"},
      {"stats.ans",
       [](testing::FakeFileSystem& fs) {
         fs.refusedPaths.insert(kHistory);
         fs.errorCode = 13;
       },
       "cannot open /data/history.dat: system error 13"},
      {"stats.ans",
       [&](testing::FakeFileSystem& fs) {
         sample(fs);
         fs.diskRoom = 10;
         fs.errorCode = 28;
       },
       "cannot write /data/STATS.ANS: system error 28"},
      {"stats.ans",
       [&](testing::FakeFileSystem& fs) {
         sample(fs);
         fs.lockedPaths.insert(kScreen);
         fs.errorCode = 11;
       },
       "cannot lock /data/STATS.ANS against another run: system error 11"},
      {"stats.ans",
       [&](testing::FakeFileSystem& fs) {
         sample(fs);
         fs.addFile(kScreen, "")->kind = FileKind::other;
       },
       "/data/STATS.ANS is a device that cannot take a screen"},
      {"stats.ans",
       [&](testing::FakeFileSystem& fs) {
         sample(fs);
         fs.addView(kScreen, kHistory, FileIdentity{7, 77});
       },
       "/data/STATS.ANS holds the history (a view or a copy of it)"},
      {"stats.ans",
       [&](testing::FakeFileSystem& fs) {
         sample(fs);
         fs.addFile(kScreen, std::string(800, 'o'));
         fs.deniedAccess[kScreen] = {FileAccess::readWrite, FileAccess::readOnly};
         fs.errorCode = 9;
       },
       "cannot read /data/STATS.ANS to tell it from the history: system error 9"},
      {"misc/history.dat",
       [&](testing::FakeFileSystem& fs) {
         sample(fs);
         fs.addDirectory("/data/misc");
       },
       "/data/misc/HISTORY.DAT has the name of a history file"},
      {"misc/neat.ans",
       [&](testing::FakeFileSystem& fs) {
         sample(fs);
         fs.addDirectory("/data/misc");
         fs.failingLookUps.insert("/data/misc");
         fs.errorCode = 12;
       },
       "cannot look up the names of MISC/NEAT.ANS: system error 12"},
      // Control bytes would act on the console, the log or the mail that
      // shows the reason; the code page's own bytes show as they are.
      {"x\x1b[2Jy\x7f.ans", sample, "X\\x1B[2JY\\x7F.ANS holds a wildcard or a control character"},
      {"nowhere/caf\x82\xdb\t.ans", sample,
       "NOWHERE/CAF\x82\xdb\\x09.ANS holds a wildcard or a control character"},
      {"nowhere/caf\x82\xdb.ans", sample,
       "cannot open /data/NOWHERE/CAF\x82\xdb.ANS for writing: system error 42"},
      {"stats.ans",
       [](testing::FakeFileSystem& fs) {
         fs.failResolve = true;
         fs.errorCode = 36;
       },
       "cannot resolve history.dat: system error 36"},
  };
  for (const Case& c : cases) {
    Board fresh;
    c.setUp(fresh.fs);
    fresh.run(WithSwitches(c.raw, "/R"));
    EXPECT_EQ(fresh.console.transcript, "{clear}" + kUsage + "{colour 7}Reason: " + c.reason + "\r\n")
        << "'" << c.raw << "'";
  }
}

// Help and version write nothing to disk, make no history and end with 0.
TEST_F(RunTest, HelpAndVersionTouchNothing) {
  for (std::string raw : {"--help", " -h ", "/?", "--version"}) {
    Board fresh;
    Invocation invocation = WithSwitches(raw, "/E /Q");
    invocation.slashQuestionAsksForHelp = true;
    invocation.manual = "the manual";
    EXPECT_EQ(fresh.run(invocation), 0) << raw;
    EXPECT_TRUE(fresh.fs.log.empty()) << raw;
    EXPECT_TRUE(fresh.fs.files.empty()) << raw;
    EXPECT_EQ(fresh.console.transcript.find("{clear}"), std::string::npos) << raw;
    EXPECT_NE(fresh.console.transcript.find(raw == "--version" ? "bbneat " : "The manual: the manual"),
              std::string::npos)
        << raw;
  }
  // Where "/?" asks programs nothing, it is a path, and refused as one.
  EXPECT_EQ(RunBbneat(console, fs, Invoked("/?")), 0);
  EXPECT_TRUE(showedUsage());
}

// A view of the history that shows an identity of its own (a union or
// overlay mount, a FUSE file system) is told by its bytes, read at the
// moment the screen file would be cut, whatever the history holds, and is
// neither cut nor written; so is a copy of the history. A screen file that
// cannot be read at all (not even through an opening of its own) cannot be
// told from the history, however short it says it is.
TEST_F(RunTest, AFileHoldingTheHistorysBytesIsNeverCutOrWritten) {
  struct Case {
    const char* label;
    std::string history;
    std::function<void(testing::FakeFileSystem&)> screenFile;
    int status;  // with /E
  };
  const std::string year = testing::HistoryOf(365, testing::SampleDay());
  auto view = [](testing::FakeFileSystem& fs) { fs.addView(kScreen, kHistory, FileIdentity{7, 77}); };
  const Case cases[] = {
      {"a view of a year", year, view, 1},
      {"a view of one day", testing::HistoryOf(1, testing::SampleDay()), view, 1},
      {"a view of a history without a day", std::string(30, 'h'), view, 2},
      {"a view of a history of too many days", std::string(1474560, 'h'), view, 2},
      {"a copy", year, [&](testing::FakeFileSystem& fs) { fs.addFile(kScreen, year); }, 1},
      {"a view of a year whose length shows none", year,
       [&](testing::FakeFileSystem& fs) {
         view(fs);
         fs.reportedLength = 0;  // a cached length; the history's own handle is asked again
       }, 2},
      {"unreadable, however short", year,
       [](testing::FakeFileSystem& fs) {
         fs.addFile(kScreen, "old");
         fs.deniedAccess[kScreen] = {FileAccess::readWrite, FileAccess::readOnly};
       }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Board fresh;
    fresh.fs.addFile(kHistory, c.history);
    c.screenFile(fresh.fs);
    const std::string screenBefore = fresh.fs.bytesOf(kScreen);
    EXPECT_EQ(fresh.run(WithSwitches("stats.ans", "/E")), c.status);
    EXPECT_EQ(fresh.fs.bytesOf(kHistory), c.history);
    EXPECT_EQ(fresh.fs.bytesOf(kScreen), screenBefore);
    for (const std::string& entry : fresh.fs.log) {
      EXPECT_FALSE(entry.starts_with("cut ") || entry.starts_with("write ")) << entry;
    }
    EXPECT_EQ(fresh.fs.openHandles(), 0);
  }
  // May only be written, yet read through an opening of its own: it is
  // told from the history. So is a file whose first record is another's.
  for (std::string old : {std::string("old"), "x" + year}) {
    Board fresh;
    fresh.fs.addFile(kHistory, year);
    fresh.fs.addFile(kScreen, old);
    if (old == "old") fresh.fs.deniedAccess[kScreen] = {FileAccess::readWrite};
    EXPECT_EQ(fresh.run(WithSwitches("stats.ans", "/E")), 0);
    EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), fresh.fs.bytesOf(kScreen)));
  }
}

// The board may rewrite the history while the run waits for the screen
// file's lock: packed in place without its oldest days, or filled from
// empty. Read at the moment of the cut, a view of it is still told by its
// bytes, and what the board wrote is kept.
TEST_F(RunTest, TheHistoryIsToldAsItIsWhenTheScreenFileWouldBeCut) {
  struct Case {
    const char* label;
    std::string before;
    std::string after;
  };
  const std::string year = testing::HistoryOf(365, testing::SampleDay());
  const Case cases[] = {
      {"packed in place", year, year.substr(10 * kHistoryRecordSize)},
      {"filled from empty", "", year},
      {"a day added", year, year + year.substr(0, kHistoryRecordSize)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Board fresh;
    fresh.fs.addFile(kHistory, c.before);
    fresh.fs.addView(kScreen, kHistory, FileIdentity{7, 77});
    fresh.fs.whileLocking = [&](const std::string&) { fresh.fs.files.at(kHistory)->bytes = c.after; };
    EXPECT_NE(fresh.run(WithSwitches("stats.ans", "/E")), 0);
    EXPECT_EQ(fresh.fs.bytesOf(kHistory), c.after);
    for (const std::string& entry : fresh.fs.log) {
      EXPECT_FALSE(entry.starts_with("cut ") || entry.starts_with("write ")) << entry;
    }
  }
}

// An empty screen file that takes no screen is left as it is: it may be
// an empty history seen through a view, whose time stamp the board goes
// by. One whose cache shows it empty can only be told by its name.
TEST_F(RunTest, AnEmptyHistorySeenThroughAViewIsNeverCut) {
  for (std::string raw : {"stats.ans", "view/history.dat"}) {
    Board fresh;
    fresh.fs.addFile(kHistory, "");
    fresh.fs.addDirectory("/data/view");
    fresh.fs.addView(kScreen, kHistory, FileIdentity{7, 77});
    fresh.fs.addView("/data/view/history.dat", kHistory, FileIdentity{8, 88});
    fresh.fs.readsEmpty.insert("/data/view/history.dat");
    EXPECT_NE(fresh.run(WithSwitches(raw, "/E")), 0) << raw;
    for (const std::string& entry : fresh.fs.log) {
      EXPECT_FALSE(entry.starts_with("cut ") || entry.starts_with("write ")) << raw << ": " << entry;
    }
  }
}

// Whatever path the run takes, the gate is asked before the first byte of
// the console's text: the help, the version, an unknown switch, a command
// line too long, the usage screen and the banner never reach the history,
// whether standard output is the history itself or a view of it that
// shows another path and identity (a FUSE union mount).
TEST_F(RunTest, TheConsolesTextNeverReachesTheHistory) {
  struct Case {
    std::string raw;
    const char* switches;
  };
  const std::string history = testing::HistoryOf(2, testing::SampleDay());
  for (const std::string& output : {kHistory, std::string("/data/VIEW.DAT")}) {
    for (const Case& c : {Case{"--help", ""}, Case{"--version", ""}, Case{"stats.ans", "/Q"},
                          Case{std::string(127, 'x'), ""}, Case{"", ""}, Case{"stats.ans", ""}}) {
      SCOPED_TRACE(output + " " + c.raw.substr(0, 20) + " BBNEAT=" + c.switches);
      Board fresh;
      fresh.fs.addFile(kHistory, history);
      fresh.fs.addView("/data/VIEW.DAT", kHistory, FileIdentity{7, 77});
      fresh.console.sendTo(StandardStream::output, fresh.fs, output);
      fresh.run(WithSwitches(c.raw, c.switches));
      EXPECT_EQ(fresh.fs.bytesOf(kHistory), history);
      ASSERT_FALSE(fresh.console.asked.empty());
      const testing::FakeConsole::Asked& first = fresh.console.asked.front();
      EXPECT_EQ(first.stream, StandardStream::output);
      EXPECT_EQ(TextOf(fresh.console.transcript.substr(0, first.transcriptLength)), "")
          << "asked too late";
    }
  }
}

// Standard output on the screen file, or on a view of it: the file holds
// the screen alone, whether the view is met before the screen is written
// (the usage screen of a failed run) or after (the banner).
TEST_F(RunTest, TheConsolesTextNeverReachesTheScreenFile) {
  for (const std::string& output : {kScreen, std::string("/data/VIEW.ANS")}) {
    SCOPED_TRACE(output);
    Board written;
    written.fs.addFile(kHistory, testing::HistoryOf(365, testing::SampleDay()));
    written.fs.addFile(kScreen, "");
    written.fs.addView("/data/VIEW.ANS", kScreen, FileIdentity{7, 77});
    written.console.sendTo(StandardStream::output, written.fs, output);
    EXPECT_EQ(written.run(WithSwitches("stats.ans", "/E")), 0);
    EXPECT_TRUE(SameBytes(testing::ExpectedSampleScreen(), written.fs.bytesOf(kScreen)));

    Board refused;
    refused.fs.addFile(kHistory, testing::HistoryOf(365, testing::SampleDay()));
    refused.fs.addFile(kScreen, "yesterday's screen");
    refused.fs.addView("/data/VIEW.ANS", kScreen, FileIdentity{7, 77});
    refused.fs.lockedPaths.insert(kScreen);  // another run rewrites it
    refused.console.sendTo(StandardStream::output, refused.fs, output);
    EXPECT_EQ(refused.run(WithSwitches("stats.ans", "/E")), 3);
    EXPECT_EQ(refused.fs.bytesOf(kScreen), "yesterday's screen");
  }
}

// Run from the wrong directory, the run makes an empty history itself:
// a new, empty log handed over before it cannot be that file, and takes
// the usage screen that says where to run it.
TEST_F(RunTest, AHistoryTheRunMadeLeavesAnEmptyLogItsUsageScreen) {
  fs.addFile("/data/LOG.TXT", "");
  console.sendTo(StandardStream::output, fs, "/data/LOG.TXT");
  run("stats.ans");
  EXPECT_EQ(fs.bytesOf(kHistory), "");
  EXPECT_EQ(fs.bytesOf("/data/LOG.TXT"), TextOf(kUsage));
}

// Text for a file that is none of the run's goes there as ever, a log
// appended to night after night among them.
TEST_F(RunTest, TheConsolesTextReachesAnyOtherFile) {
  addSampleHistory();
  fs.addFile("/data/LOG.TXT", "last night\r\n");
  console.sendTo(StandardStream::output, fs, "/data/LOG.TXT");
  run("stats.ans");
  EXPECT_EQ(fs.bytesOf("/data/LOG.TXT"), "last night\r\n" + TextOf(console.transcript));
  EXPECT_NE(fs.bytesOf("/data/LOG.TXT").find("Outputting: STATS.ANS"), std::string::npos);
}

// A device or pipe has no old contents to cut, and its writes may wait: no
// request to end the program is held for it. A regular file is locked
// against another run before it is cut.
TEST_F(RunTest, OnlyARegularScreenFileIsLockedCutAndHeld) {
  for (FileKind kind : {FileKind::terminal, FileKind::printer, FileKind::nullDevice, FileKind::pipe}) {
    Board fresh;
    fresh.fs.addFile(kHistory, testing::HistoryOf(2, testing::SampleDay()));
    fresh.fs.addFile(kScreen, "")->kind = kind;
    EXPECT_EQ(fresh.run(WithSwitches("stats.ans", "/E")), 0);
    for (const std::string& entry : fresh.fs.log) {
      EXPECT_FALSE(entry.starts_with("lock") || entry.starts_with("hold") || entry.starts_with("cut"))
          << entry << " for kind " << static_cast<int>(kind);
    }
    EXPECT_EQ(fresh.fs.bytesOf(kScreen).size(), testing::ExpectedSampleScreen().size());
  }
}

}  // namespace
}  // namespace bbneat
