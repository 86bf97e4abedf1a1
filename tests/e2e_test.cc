// The built program, run in fresh data directories on the real file system
// and console: the bytes it leaves on disk and the text it shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <thread>

#include "main/messages.h"
#include "support/byte_diff.h"
#include "support/emulator.h"
#include "support/expected_screen.h"
#include "support/fork_probe.h"
#include "fixture/history_fixture.h"
#include "support/process_runner.h"
#include "support/process_watch.h"

namespace bbneat::testing {
namespace {

namespace fs = std::filesystem;

const std::string kBannerText =
    "BB-NeAT_TaLLY\r\nBy:KeSTReL/MaPLe WoRK.\r\n" + std::string(kContactLine) +
    "\r\n\r\nOutputting: STATS.ANS\r\n\r\nDone...\r\n";
const std::string kUsageText =
    "Usage: bbneat X:\\path\\output_filename\r\n"
    "Examp: bbneat c:\\renegade\\misc\\neat.ans\r\n"
    "Note : This MUST be run from your DATA Dir.\r\n";
const std::string kClear = "\x1b[0;37;40m\x1b[2J\x1b[H";

struct FileState {
  std::string bytes;
  struct timespec modified;
};

FileState StateOf(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return FileState{ReadFileBytes(path), info.st_mtim};
}

void ExpectUnchanged(const FileState& before, const fs::path& path) {
  FileState after = StateOf(path);
  EXPECT_EQ(after.bytes.size(), before.bytes.size()) << path;
  EXPECT_TRUE(after.bytes == before.bytes) << path;
  EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec) << path;
  EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec) << path;
}

std::vector<std::string> NamesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ForkWorksHere()) GTEST_SKIP() << kCannotForkHere;
  }

  void writeSampleHistory(const std::string& name = "history.dat") {
    WriteFileBytes(dir / name, HistoryOf(365, SampleDay()));
    // An old time, so that any write to the file would show in it.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), old, 0), 0);
  }

  ProcessResult run(std::vector<std::string> arguments, Output output = Output::pipe) {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.directory = dir.path();
    options.output = output;
    return launch(options);
  }

  ProcessResult launch(const RunOptions& options) {
    ProcessResult result = RunProgram(BBNEAT_BINARY, options);
    EXPECT_TRUE(result.launched) << result.whyNotLaunched;
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    return result;
  }

  void expectUsage(const ProcessResult& result) {
    EXPECT_TRUE(SameBytes(kUsageText, result.standardOutput));
  }

  TemporaryDirectory dir;
};

TEST_F(EndToEndTest, WritesTheSampleScreenAndLeavesTheHistoryAlone) {
  writeSampleHistory();
  FileState history = StateOf(dir / "history.dat");
  ProcessResult result = run({"stats.ans"});
  EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
  ExpectUnchanged(history, dir / "history.dat");
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"STATS.ANS", "history.dat"}));
}

TEST_F(EndToEndTest, ReplacesAnOldLongerScreenFileExactly) {
  writeSampleHistory();
  WriteFileBytes(dir / "STATS.ANS", std::string(5000, 'o'));
  run({"stats.ans"});
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
}

TEST_F(EndToEndTest, TakesTheArgumentAsTypedButForLeadingBlanksAndLetterCase) {
  writeSampleHistory();
  ProcessResult trailing = run({"   stats.ans  "});
  EXPECT_NE(trailing.standardOutput.find("Outputting: STATS.ANS  \r\n"), std::string::npos);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));

  ProcessResult words = run({"my", "neat.ans"});
  EXPECT_NE(words.standardOutput.find("Outputting: MY NEAT.ANS\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "MY NEAT.ANS"));
}

TEST_F(EndToEndTest, FindsExistingNamesWhateverTheirLetterCase) {
  writeSampleHistory("History.Dat");
  fs::create_directory(dir / "misc");
  WriteFileBytes(dir / "misc" / "neat.ans", "old");
  run({"misc\\neat.ans"});
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "misc" / "neat.ans")));
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"History.Dat", "misc"}));
  EXPECT_EQ(NamesIn(dir / "misc"), (std::vector<std::string>{"neat.ans"}));
}

// The board reads the file by the name the sysop typed; a case twin of it
// beside it is some other file and stays as it was.
TEST_F(EndToEndTest, ANameThatExistsAsTypedIsTheOneWritten) {
  fs::create_directories(dir / "bbs" / "data");
  fs::create_directories(dir / "bbs" / "misc");
  writeSampleHistory("bbs/data/history.dat");
  WriteFileBytes(dir / "bbs" / "misc" / "neat.ans", "yesterday's screen");
  WriteFileBytes(dir / "bbs" / "misc" / "Neat.ans", "another file");
  RunOptions options;
  options.arguments = {"../misc/neat.ans"};
  options.directory = dir / "bbs" / "data";
  launch(options);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "bbs" / "misc" / "neat.ans")));
  EXPECT_EQ(ReadFileBytes(dir / "bbs" / "misc" / "Neat.ans"), "another file");
  EXPECT_EQ(NamesIn(dir / "bbs" / "misc"), (std::vector<std::string>{"Neat.ans", "neat.ans"}));
}

TEST_F(EndToEndTest, WithoutAnArgumentShowsUsageAndCreatesOnlyTheHistory) {
  for (std::vector<std::string> arguments : {std::vector<std::string>{},
                                             std::vector<std::string>{"   "}}) {
    ProcessResult result = run(arguments);
    expectUsage(result);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"history.dat"});
    EXPECT_EQ(fs::file_size(dir / "history.dat"), 0u);
  }
}

TEST_F(EndToEndTest, AHistoryWithoutADayEmptiesTheScreenFile) {
  for (std::size_t length : {std::size_t{0}, std::size_t{44}, std::size_t{1474560}}) {
    WriteFileBytes(dir / "history.dat", std::string(length, 'h'));
    WriteFileBytes(dir / "STATS.ANS", "yesterday");
    FileState history = StateOf(dir / "history.dat");
    expectUsage(run({"stats.ans"}));
    EXPECT_EQ(fs::file_size(dir / "STATS.ANS"), 0u) << "history of " << length;
    ExpectUnchanged(history, dir / "history.dat");
  }
}

TEST_F(EndToEndTest, AMissingHistoryIsCreatedEmptyAndTheScreenFileLeftEmpty) {
  expectUsage(run({"stats.ans"}));
  EXPECT_EQ(fs::file_size(dir / "history.dat"), 0u);
  EXPECT_EQ(fs::file_size(dir / "STATS.ANS"), 0u);
}

TEST_F(EndToEndTest, HistoriesTooLongToCountFailWhateverTheirSize) {
  // Sparse files: sizes of 65,536 records and of more than 4 GiB cost no disk.
  for (std::uintmax_t length : {std::uintmax_t{2949120}, std::uintmax_t{2949165},
                                (std::uintmax_t{1} << 32) + 45}) {
    WriteFileBytes(dir / "history.dat", "");
    fs::resize_file(dir / "history.dat", length);
    expectUsage(run({"stats.ans"}));
    EXPECT_EQ(fs::file_size(dir / "STATS.ANS"), 0u) << length;
    EXPECT_EQ(fs::file_size(dir / "history.dat"), length);
  }
}

TEST_F(EndToEndTest, ShowsTheLastDayOfTheLongestHistory) {
  DayFigures latest = SampleDay();
  WriteFileBytes(dir / "history.dat", HistoryOf(32767, latest) + std::string(44, 'x'));
  run({"stats.ans"});
  std::string screen = ReadFileBytes(dir / "STATS.ANS");
  EXPECT_NE(screen.find("ine   : 32767Days    "), std::string::npos) << Visible(screen);
  EXPECT_NE(screen.find("ivity: 120 Min"), std::string::npos);
}

TEST_F(EndToEndTest, RefusesPathsThatNameNoFile) {
  writeSampleHistory();
  for (std::string path : std::vector<std::string>{"\tstats.ans", "*.ans", "stat?.ans", "nowhere/stats.ans",
                           "nowhere\\stats.ans", std::string(127, 'a')}) {
    expectUsage(run({path}));
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"history.dat"}) << path;
  }
}

TEST_F(EndToEndTest, RefusesEveryWayOfNamingTheHistoryFile) {
  writeSampleHistory();
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir / "history.dat", dir / "soft.ans");
  fs::create_hard_link(dir / "history.dat", dir / "hard.ans");
  fs::create_directory_symlink(dir.path(), dir / "sub" / "loop");
  FileState history = StateOf(dir / "history.dat");
  std::string absolute = (dir / "history.dat").string();
  std::string backslashed = absolute;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  for (std::string path : std::vector<std::string>{"history.dat", "HISTORY.DAT", "./history.dat", ".\\HISTORY.DAT",
                           "sub/../history.dat", "..\\" + dir.path().filename().string() +
                           "\\history.dat", absolute, backslashed, "history.dat   ",
                           "soft.ans", "hard.ans", "sub/loop/history.dat"}) {
    expectUsage(run({path}));
    ExpectUnchanged(history, dir / "history.dat");
  }
  EXPECT_EQ(NamesIn(dir.path()),
            (std::vector<std::string>{"hard.ans", "history.dat", "soft.ans", "sub"}));
}

TEST_F(EndToEndTest, DevicesTakeTheScreenAsTheSystemHandlesThem) {
  writeSampleHistory();
  ProcessResult toNull = run({"/dev/null"});
  EXPECT_NE(toNull.standardOutput.find("Outputting: /DEV/NULL\r\n"), std::string::npos);
  expectUsage(run({"/dev/full"}));  // a full disk
}

TEST_F(EndToEndTest, AFileSystemThatFillsUpKeepsTheBeginningOfTheScreen) {
  writeSampleHistory();
  RunOptions options;
  options.arguments = {"stats.ans"};
  options.directory = dir.path();
  options.fileSizeLimit = 600;  // the second write of the screen stops short at 600 bytes
  expectUsage(launch(options));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen().substr(0, 600), ReadFileBytes(dir / "STATS.ANS")));
}

TEST_F(EndToEndTest, AnOutputNobodyReadsEndsWithAMessageAndStatusZero) {
  writeSampleHistory();
  RunOptions options;
  options.arguments = {"stats.ans"};
  options.directory = dir.path();
  options.output = Output::closedPipe;
  ProcessResult result = RunProgram(BBNEAT_BINARY, options);
  EXPECT_TRUE(result.exitedNormally) << "ended by a signal";
  EXPECT_EQ(result.exitStatus, 0);
  // Neither the banner nor the usage screen could be shown: only then is
  // there a message, on standard error.
  EXPECT_EQ(result.standardError, "bbneat: cannot write to the console\n");
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));

  options.standardErrorUnread = true;  // the message cannot be shown either
  result = RunProgram(BBNEAT_BINARY, options);
  EXPECT_TRUE(result.exitedNormally) << "ended by a signal";
  EXPECT_EQ(result.exitStatus, 0);
}

// Reads a pipe until its last writer closes it, giving up after ten seconds
// without a byte, so that a program that never writes cannot hang the test.
std::string ReadUntilClosed(int fd) {
  std::string bytes;
  struct pollfd wanted = {fd, POLLIN, 0};
  while (::poll(&wanted, 1, 60000) > 0) {  // a hang guard
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

TEST_F(EndToEndTest, BreakKeysDoNotStopARun) {
  writeSampleHistory();
  fs::path pipe = dir / "pipe.ans";
  // The program's write of the screen waits until the test reads; the
  // break keys come while it waits.
  std::string filled;
  int reader = FullFifo(pipe, filled);
  ASSERT_GE(reader, 0);
  std::string received;
  RunOptions options;
  options.arguments = {"pipe.ans"};
  options.directory = dir.path();
  options.whileRunning = [&](int pid) {
    EXPECT_TRUE(WaitFor([&] { return HoldsOpen(pid, pipe, /*forWriting=*/true); }));
    ::kill(pid, SIGINT);
    ::kill(pid, SIGQUIT);
    received = ReadUntilClosed(reader);
  };
  ProcessResult result = launch(options);
  ::close(reader);
  EXPECT_TRUE(SameBytes(filled + ExpectedSampleScreen(), received));
  EXPECT_NE(result.standardOutput.find("Outputting: PIPE.ANS\r\n"), std::string::npos);
}

// A launcher that starts the program with standard descriptors closed
// (cron-like daemons do) must not see the console's text land in a file of
// the run; history.dat would be the first file opened.
TEST_F(EndToEndTest, ClosedStandardDescriptorsNeverLetTheConsoleWriteIntoAFile) {
  struct Case {
    std::vector<int> closed;
    std::vector<std::string> arguments;
  };
  for (const Case& c : std::vector<Case>{
           {{STDOUT_FILENO}, {}},
           {{STDOUT_FILENO}, {"*.ans"}},
           {{STDOUT_FILENO}, {"nowhere/stats.ans"}},
           {{STDOUT_FILENO}, {"history.dat"}},
           {{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}, {"stats.ans"}},
       }) {
    TemporaryDirectory board;
    WriteFileBytes(board / "history.dat", HistoryOf(365, SampleDay()));
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (board / "history.dat").c_str(), old, 0), 0);
    FileState history = StateOf(board / "history.dat");
    RunOptions options;
    options.arguments = c.arguments;
    options.directory = board.path();
    options.closedDescriptors = c.closed;
    ProcessResult result = RunProgram(BBNEAT_BINARY, options);
    ASSERT_TRUE(result.launched) << result.whyNotLaunched;
    EXPECT_EQ(result.exitStatus, 0);
    ExpectUnchanged(history, board / "history.dat");
  }
  // A missing history is created empty and stays so, however the run ends.
  TemporaryDirectory board;
  RunOptions options;
  options.directory = board.path();
  options.closedDescriptors = {STDOUT_FILENO};
  ASSERT_TRUE(RunProgram(BBNEAT_BINARY, options).launched);
  EXPECT_EQ(ReadFileBytes(board / "history.dat"), "");
}

// Anyone who may write the output's directory can swap its entry for a link
// to history.dat between the check of the name and its open; the file opened
// is checked, not only the name.
TEST_F(EndToEndTest, AnOutputSwappedForALinkToTheHistoryIsNeverWritten) {
  writeSampleHistory();
  FileState history = StateOf(dir / "history.dat");
  WriteFileBytes(dir / "STATS.ANS", "old screen");
  fs::create_hard_link(dir / "history.dat", dir / "swap.lnk");
  if (::renameat2(AT_FDCWD, (dir / "STATS.ANS").c_str(), AT_FDCWD, (dir / "swap.lnk").c_str(),
                  RENAME_EXCHANGE) != 0) {
    GTEST_SKIP() << "this file system cannot exchange two names (renameat2): " << errno;
  }
  std::atomic<bool> swapping = true;
  std::thread swapper([&] {
    while (swapping) {
      ::renameat2(AT_FDCWD, (dir / "STATS.ANS").c_str(), AT_FDCWD, (dir / "swap.lnk").c_str(),
                  RENAME_EXCHANGE);
      std::this_thread::yield();  // the runs and the other tests get their turn on a small machine
    }
  });
  int done = 0, refused = 0;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int runs = 0; runs < 300 && std::chrono::steady_clock::now() < giveUp; ++runs) {
    ProcessResult result = run({"stats.ans"});
    (result.standardOutput.find("Done...") != std::string::npos ? done : refused)++;
    if (ReadFileBytes(dir / "history.dat") != history.bytes) break;
  }
  swapping = false;
  swapper.join();
  ExpectUnchanged(history, dir / "history.dat");
  std::cout << "runs: " << done << " wrote the screen, " << refused << " were refused\n";
}

TEST_F(EndToEndTest, AFileSizeLimitBelowTheScreenIsAFullDiskNotAKill) {
  writeSampleHistory();
  RunOptions options;
  options.arguments = {"stats.ans"};
  options.directory = dir.path();
  options.fileSizeLimit = 600;  // SIGXFSZ left as a shell leaves it
  ProcessResult result = launch(options);
  EXPECT_EQ(result.endingSignal, 0) << "ended by signal " << result.endingSignal;
  expectUsage(result);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen().substr(0, 600), ReadFileBytes(dir / "STATS.ANS")));
}

TEST_F(EndToEndTest, AHistoryThatIsNoFileFailsAtOnceAndTouchesNoScreen) {
  WriteFileBytes(dir / "STATS.ANS", "old screen");
  ASSERT_EQ(::mkfifo((dir / "history.dat").c_str(), 0644), 0);
  ProcessResult fifo = run({"stats.ans"});
  EXPECT_FALSE(fifo.timedOut) << "waited at the FIFO";
  expectUsage(fifo);
  fs::remove(dir / "history.dat");
  fs::create_directory(dir / "history.dat");
  expectUsage(run({"stats.ans"}));
  EXPECT_EQ(ReadFileBytes(dir / "STATS.ANS"), "old screen");
}

// Whatever the console does, the files are settled as the run leaves them:
// a history without a day empties the screen file even when not one line of
// the usage screen can be shown.
TEST_F(EndToEndTest, AConsoleThatCannotBeWrittenStillSettlesTheFiles) {
  for (Output output : {Output::fullDevice, Output::closedPipe}) {
    TemporaryDirectory board;
    WriteFileBytes(board / "history.dat", "");
    WriteFileBytes(board / "STATS.ANS", "yesterday's screen");
    RunOptions options;
    options.arguments = {"stats.ans"};
    options.directory = board.path();
    options.output = output;
    ProcessResult result = RunProgram(BBNEAT_BINARY, options);
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "bbneat: cannot write to the console\n");
    EXPECT_EQ(ReadFileBytes(board / "STATS.ANS"), "");
    EXPECT_EQ(ReadFileBytes(board / "history.dat"), "");
  }
}

TEST_F(EndToEndTest, ARunInTheBackgroundOfAStoppingTerminalIsNotStopped) {
  writeSampleHistory();
  RunOptions options;
  options.arguments = {"stats.ans"};
  options.directory = dir.path();
  options.output = Output::terminalInBackground;
  options.secondsAllowed = 30;  // a stopped run waits for ever; a run takes milliseconds
  ProcessResult result = RunProgram(BBNEAT_BINARY, options);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.endingSignal, 0) << "stopped or ended by signal " << result.endingSignal;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.terminal.find("Done..."), std::string::npos);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
}

// File permissions do not bind root, so these run the program as nobody, from
// a copy that nobody can reach wherever the build tree is.
TEST_F(EndToEndTest, AFullFileSystemShowsUsageAndKeepsWhatFitted) {
  writeSampleHistory();
  fs::create_directory(dir / "small");
  RunOptions options;
  options.arguments = {"small/stats.ans"};
  options.directory = dir.path();
  options.fullFileSystemAt = "small";
  ProcessResult result = RunProgram(BBNEAT_BINARY, options);
  if (!result.launched) GTEST_SKIP() << result.whyNotLaunched;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  expectUsage(result);
  // Space comes in pages there: not even the first 512 bytes found room.
  EXPECT_EQ(NamesIn(dir / "small.left"), (std::vector<std::string>{"STATS.ANS", "filler"}));
  EXPECT_EQ(ReadFileBytes(dir / "small.left" / "STATS.ANS"), "");
}

class EndToEndPermissionTest : public EndToEndTest {
 protected:
  void SetUp() override {
    EndToEndTest::SetUp();
    if (IsSkipped()) return;
    dir.openToEveryone();
    programDir.openToEveryone();
    fs::copy_file(BBNEAT_BINARY, programDir / "bbneat");
  }

  ProcessResult runUnprivileged(const std::string& path) {
    RunOptions options;
    options.arguments = {path};
    options.directory = dir.path();
    options.unprivileged = true;
    return RunProgram((programDir / "bbneat").string(), options);
  }

  TemporaryDirectory programDir;
};

TEST_F(EndToEndPermissionTest, AReadOnlyHistoryIsReadAsUsual) {
  writeSampleHistory();
  fs::permissions(dir / "history.dat", fs::perms::owner_read | fs::perms::group_read |
                                           fs::perms::others_read);
  FileState history = StateOf(dir / "history.dat");
  ProcessResult result = runUnprivileged("stats.ans");
  if (!result.launched) GTEST_SKIP() << result.whyNotLaunched;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
  ExpectUnchanged(history, dir / "history.dat");
}

// A FIFO that an unprivileged user may only read: an open that asked to
// write, or an open that waited for a writer, would hang an unattended event.
TEST_F(EndToEndPermissionTest, AHistoryFifoThatMayOnlyBeReadFailsWithoutWaiting) {
  ASSERT_EQ(::mkfifo((dir / "history.dat").c_str(), 0644), 0);
  WriteFileBytes(dir / "STATS.ANS", "old screen");
  fs::permissions(dir / "STATS.ANS", fs::perms::all);
  ProcessResult result = runUnprivileged("stats.ans");
  if (!result.launched) GTEST_SKIP() << result.whyNotLaunched;
  EXPECT_FALSE(result.timedOut) << "waited at the FIFO";
  EXPECT_EQ(result.exitStatus, 0);
  expectUsage(result);
  EXPECT_EQ(ReadFileBytes(dir / "STATS.ANS"), "old screen");
}

TEST_F(EndToEndPermissionTest, AReadOnlyScreenFileIsLeftAsItWas) {
  writeSampleHistory();
  WriteFileBytes(dir / "STATS.ANS", "kept");
  fs::permissions(dir / "STATS.ANS", fs::perms::owner_read | fs::perms::group_read |
                                         fs::perms::others_read);
  ProcessResult result = runUnprivileged("stats.ans");
  if (!result.launched) GTEST_SKIP() << result.whyNotLaunched;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  expectUsage(result);
  EXPECT_EQ(ReadFileBytes(dir / "STATS.ANS"), "kept");
}

TEST_F(EndToEndTest, RedirectedOutputIsPlainTextWithCrLf) {
  writeSampleHistory();
  ProcessResult result = run({"stats.ans"}, Output::file);
  EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput));
  ProcessResult usage = run({}, Output::file);
  EXPECT_TRUE(SameBytes(kUsageText, usage.standardOutput));
}

TEST_F(EndToEndTest, OnATerminalTheBannerIsClearedAndColoured) {
  writeSampleHistory();
  ProcessResult result = run({"stats.ans"}, Output::terminal);
  EXPECT_TRUE(SameBytes(kClear +
                            "\x1b[34mBB-NeAT_TaLLY\r\n"
                            "\x1b[94mBy:KeSTReL/MaPLe WoRK.\r\n"
                            "\x1b[36m" + std::string(kContactLine) + "\r\n\r\n"
                            "\x1b[96mOutputting: STATS.ANS\r\n"
                            "\x1b[97m\r\nDone...\r\n"
                            "\x1b[0m",
                        result.terminal));
}

TEST_F(EndToEndTest, OnATerminalTheUsageScreenIsClearedAndColoured) {
  ProcessResult result = run({}, Output::terminal);
  EXPECT_TRUE(SameBytes(kClear + kClear +
                            "\x1b[31mUsage: bbneat X:\\path\\output_filename\r\n"
                            "\x1b[91mExamp: bbneat c:\\renegade\\misc\\neat.ans\r\n"
                            "\x1b[93mNote : This MUST be run from your DATA Dir.\r\n"
                            "\x1b[0m",
                        result.terminal));
}

TEST_F(EndToEndTest, RedirectedFromATerminalTheScreenIsStillCleared) {
  writeSampleHistory();
  ProcessResult result = run({"stats.ans"}, Output::fileOnTerminal);
  EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput));
  EXPECT_TRUE(SameBytes(kClear + "\x1b[0m", result.terminal));
}

TEST_F(EndToEndTest, TheFitRuleMovesALongPathToItsOwnLine) {
  writeSampleHistory();
  std::string fits(64, 'A');       // with ".ANS", 68 characters
  std::string tooLong(65, 'A');    // 69
  ProcessResult one = run({fits + ".ans"});
  EXPECT_NE(one.standardOutput.find("\r\nOutputting: " + fits + ".ANS\r\n"), std::string::npos);
  ProcessResult two = run({tooLong + ".ans"});
  EXPECT_NE(two.standardOutput.find("\r\nOutputting: \r\n" + tooLong + ".ANS\r\n"),
            std::string::npos);
}

// The data directory mounted a second time (an overlay file system's merged
// view of it): the history comes back with its inode number on another
// device. Its length and time to the nanosecond still tell it.
TEST_F(EndToEndTest, TheHistorySeenThroughASecondMountIsNeverWritten) {
  for (const char* name : {"data", "lower", "work", "view"}) fs::create_directory(dir / name);
  writeSampleHistory("data/history.dat");
  FileState history = StateOf(dir / "data" / "history.dat");
  RunOptions options;
  options.arguments = {(dir / "view" / "history.dat").string()};
  options.directory = dir / "data";
  options.overlay = OverlayMount{dir / "lower", dir / "data", dir / "work", dir / "view"};
  ProcessResult result = RunProgram(BBNEAT_BINARY, options);
  if (!result.launched) GTEST_SKIP() << result.whyNotLaunched;
  EXPECT_EQ(result.exitStatus, 0);
  expectUsage(result);
  ExpectUnchanged(history, dir / "data" / "history.dat");
}

TEST_F(EndToEndTest, APipeThatNobodyReadsIsRefusedWithoutWaiting) {
  writeSampleHistory();
  ASSERT_EQ(::mkfifo((dir / "STATS.ANS").c_str(), 0666), 0);
  RunOptions options;
  options.arguments = {"stats.ans"};
  options.directory = dir.path();
  options.secondsAllowed = 30;  // waiting for a reader waits for ever; a run takes milliseconds
  ProcessResult result = launch(options);
  EXPECT_FALSE(result.timedOut) << "waited for a reader";
  expectUsage(result);
}

// A reader of the bulletin (the board, as a caller logs on) may open it at
// any moment of a run: it finds yesterday's screen, the empty file of the
// moment between the cut and the write, or today's, never part of one.
TEST_F(EndToEndTest, AReaderNeverSeesPartOfAScreen) {
  for (const char* name : {"a", "b", "misc"}) fs::create_directory(dir / name);
  WriteFileBytes(dir / "a" / "history.dat", HistoryOf(365, SampleDay()));
  DayFigures widest;
  widest.dayCount = 2;
  widest.activityMinutes = widest.newUsers = widest.email = widest.uploadK = widest.downloadK = -32768;
  WriteFileBytes(dir / "b" / "history.dat", HistoryOf(2, widest));
  fs::path screen = dir / "misc" / "NEAT.ANS";
  std::atomic<bool> running = true;
  std::set<std::string> seen;
  // A reader a few times in each run's millisecond, with a pause between
  // reads: a reader that never paused took a core of a two-core machine
  // from the runs and the other tests.
  std::thread poller([&] {
    char buffer[4096];
    while (running) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      int fd = ::open(screen.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      ::close(fd);
      if (n >= 0) seen.emplace(buffer, static_cast<std::size_t>(n));
    }
  });
  std::string screens[2];
  for (int run = 0; run < 300; ++run) {
    RunOptions options;
    options.arguments = {screen.string()};
    options.directory = dir / (run % 2 ? "b" : "a");
    launch(options);
    if (run < 2) screens[run] = ReadFileBytes(screen);
  }
  running = false;
  poller.join();
  EXPECT_EQ(screens[0].size(), 760u);
  EXPECT_EQ(screens[1].size(), 771u);
  for (const std::string& read : seen) {
    EXPECT_TRUE(read.empty() || read == screens[0] || read == screens[1])
        << "a reader saw " << read.size() << " bytes: " << Visible(read);
  }
}

// A hangup, a service manager's stop or an alarm that comes between the cut
// of the old screen and the close of the new one waits for the close: the
// run then ends, with the bulletin whole. The cut is held up by strace so
// that the signal arrives just then.
TEST_F(EndToEndTest, ATerminationSignalDuringTheRewriteWaitsForTheWholeScreen) {
  if (std::size(kEmulator) > 1) GTEST_SKIP() << "strace would trace the emulator, not the program";
  const char* strace = "/usr/bin/strace";
  if (::access(strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  for (int signal : {SIGTERM, SIGHUP, SIGALRM}) {
    SCOPED_TRACE(::strsignal(signal));
    TemporaryDirectory board;
    WriteFileBytes(board / "history.dat", HistoryOf(365, SampleDay()));
    WriteFileBytes(board / "STATS.ANS", "yesterday's screen");
    RunOptions options;
    options.arguments = {"-qq", "-o", "/dev/null", "-e", "trace=ftruncate",
                         "-e", "inject=ftruncate:delay_exit=1000000", BBNEAT_BINARY, "stats.ans"};
    options.directory = board.path();
    bool sent = false;
    options.whileRunning = [&](int pid) {
      // strace starts children of its own to try the system out; the
      // program is the one running it.
      std::string children = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
      fs::path binary = fs::canonical(BBNEAT_BINARY);
      int program = 0;
      ASSERT_TRUE(WaitFor([&] {
        std::ifstream list(children);
        std::error_code error;
        for (int child; list >> child;) {
          if (fs::read_symlink("/proc/" + std::to_string(child) + "/exe", error) == binary) {
            program = child;
          }
        }
        return program > 0;
      }));
      // Sent once the old screen has been cut away.
      if (WaitFor([&] { return fs::file_size(board / "STATS.ANS") == 0; })) {
        sent = ::kill(program, signal) == 0;
      }
    };
    ProcessResult traced = RunProgram(strace, options);
    ASSERT_TRUE(traced.launched) << traced.whyNotLaunched;
    EXPECT_TRUE(sent) << "the signal was not sent during the rewrite";
    EXPECT_FALSE(traced.timedOut);
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(board / "STATS.ANS")));
  }
}

// A block device (root may write one) holds a boot sector or a partition
// table, never a bulletin: it is refused before anything is written.
TEST_F(EndToEndTest, ABlockDeviceIsNeverWritten) {
  if (!RunningAsRoot()) GTEST_SKIP() << "only root can attach a loop device";
  const std::string image(64 * 1024, 'i');
  WriteFileBytes(dir / "disk.img", image);
  int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) GTEST_SKIP() << "no loop devices here (/dev/loop-control)";
  int number = ::ioctl(control, LOOP_CTL_GET_FREE);
  ::close(control);
  std::string device = "/dev/loop" + std::to_string(number);
  int loop = number < 0 ? -1 : ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  int backing = ::open((dir / "disk.img").c_str(), O_RDWR | O_CLOEXEC);
  if (loop < 0 || ::ioctl(loop, LOOP_SET_FD, backing) != 0) {
    if (loop >= 0) ::close(loop);
    ::close(backing);
    GTEST_SKIP() << "cannot attach a loop device here (" << device << ")";
  }
  writeSampleHistory();
  ProcessResult result = run({device});
  ::ioctl(loop, LOOP_CLR_FD, 0);
  ::close(loop);
  ::close(backing);
  expectUsage(result);
  EXPECT_TRUE(ReadFileBytes(dir / "disk.img") == image) << "the device was written";
}

// A failure that escapes the trap is told whole on standard error, however
// long its path. A close that fails is what escapes, and no file system at
// hand fails one: strace makes every close of the run's two files fail, so
// the history's close shows the usage screen and the screen file's close at
// the end escapes.
TEST_F(EndToEndTest, ALongEscapedFailureIsToldWhole) {
  if (std::size(kEmulator) > 1) GTEST_SKIP() << "strace would trace the emulator, not the program";
  const char* strace = "/usr/bin/strace";
  if (::access(strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed to make a close fail";
  fs::path board = fs::canonical(dir.path()) / std::string(200, 'b');
  fs::create_directory(board);
  WriteFileBytes(board / "history.dat", HistoryOf(365, SampleDay()));
  RunOptions options;
  options.arguments = {"-qq", "-f", "-o", "/dev/null",
                       "-P", (board / "history.dat").string(),
                       "-P", (board / "STATS.ANS").string(),
                       "-e", "inject=close:error=EIO", BBNEAT_BINARY, "stats.ans"};
  options.directory = board;
  // The leak checker of a sanitized build cannot work under a tracer.
  options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
  ProcessResult result = RunProgram(strace, options);
  ASSERT_TRUE(result.launched) << result.whyNotLaunched;
  if (result.standardError.starts_with("strace:")) {
    GTEST_SKIP() << "strace cannot trace here: " << result.standardError;
  }
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError,
            "bbneat: cannot close " + (board / "STATS.ANS").string() + ": Input/output error\n");
}

// A sysop's redirection may send the console's text into the history
// itself; the text is then dropped as if that output were closed.
TEST_F(EndToEndTest, TheConsoleNeverWritesIntoTheHistory) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    bool outputIsHistory, appends;
    Output otherwise = Output::pipe;
    const char* switches = nullptr;  // BBNEAT, when set
  };
  const std::string longLine(127, 'x');
  for (const Case& c : std::vector<Case>{
           {">>history.dat, banner", {"stats.ans"}, true, true},
           {">>history.dat, usage screen", {}, true, true},
           {"1<>history.dat, banner", {"stats.ans"}, true, false},
           {"2>>history.dat, escaped failure", {"stats.ans"}, false, true, Output::closedPipe},
           {">>history.dat, help", {"--help"}, true, true},
           {">>history.dat, version", {"--version"}, true, true},
           {">>history.dat, unknown switch", {"stats.ans"}, true, true, Output::pipe, "/Q"},
           {">>history.dat, a 127-character line", {longLine}, true, true},
           {"1<>history.dat, usage screen", {"nowhere/stats.ans"}, true, false},
       }) {
    SCOPED_TRACE(c.label);
    TemporaryDirectory board;
    WriteFileBytes(board / "history.dat", HistoryOf(365, SampleDay()));
    FileState history = StateOf(board / "history.dat");
    RunOptions options;
    options.arguments = c.arguments;
    options.directory = board.path();
    options.output = c.otherwise;
    if (c.switches != nullptr) options.environment = {std::string("BBNEAT=") + c.switches};
    (c.outputIsHistory ? options.outputTo : options.errorTo) =
        Redirection{board / "history.dat", c.appends};
    ProcessResult result = RunProgram(BBNEAT_BINARY, options);
    ASSERT_TRUE(result.launched) << result.whyNotLaunched;
    EXPECT_EQ(result.exitStatus, c.switches != nullptr ? 1 : 0);
    ExpectUnchanged(history, board / "history.dat");
    if (c.arguments == std::vector<std::string>{"stats.ans"} && c.switches == nullptr) {
      EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(board / "STATS.ANS")));
    }
  }
}

// "> NEAT.ANS" or ">> NEAT.ANS" beside the screen file of that name: the
// file holds the screen alone, and the console's text is dropped.
TEST_F(EndToEndTest, TheConsoleNeverWritesIntoTheScreenFile) {
  writeSampleHistory();
  for (bool appends : {false, true}) {
    SCOPED_TRACE(appends ? ">>NEAT.ANS" : ">NEAT.ANS");
    if (appends) WriteFileBytes(dir / "NEAT.ANS", "yesterday's screen, " + std::string(900, 'y'));
    RunOptions options;
    options.arguments = {"neat.ans"};
    options.directory = dir.path();
    options.outputTo = Redirection{dir / "NEAT.ANS", appends};
    launch(options);
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "NEAT.ANS")));
    fs::remove(dir / "NEAT.ANS");
  }
}

// The stack of a static program started under a small limit is all the
// run has, in an ordinary environment of about 2 KB; no buffer of a path
// may be on it. The system places the stack's top up to 8 KB into the
// limit, at random, so one run proves little: a run that needs more than a
// static C program does dies in some tens of two hundred.
TEST_F(EndToEndTest, RunsWithASixteenKilobyteStack) {
  if (std::size(kEmulator) > 1) GTEST_SKIP() << "the limit would bind the emulator, not the program";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's run-time needs more stack than the limit by itself";
#elif defined(BBNEAT_USES_SHARED_LIBRARIES)
  GTEST_SKIP() << "linked with shared libraries, the dynamic loader's own stack counts against "
                  "the limit; the static build shows the program's";
#endif
  writeSampleHistory();
  RunOptions options;
  options.arguments = {"stats.ans"};
  options.directory = dir.path();
  options.stackLimit = 16384;
  options.emptyEnvironment = true;
  options.environment = {"HOME=/home/bbs", "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8",
                         "PADDING=" + std::string(1900, 'x')};
  int died = 0;
  for (int run = 0; run < 200; ++run) {
    ProcessResult result = RunProgram(BBNEAT_BINARY, options);
    ASSERT_TRUE(result.launched) << result.whyNotLaunched;
    if (result.endingSignal != 0) {
      ++died;
      continue;
    }
    EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput));
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
  }
  EXPECT_EQ(died, 0) << died << " of 200 runs ended by a signal";
}

// Home directories are often 0711: others may pass through but not list
// them. A name inside one is found as typed, not only by a listing.
TEST_F(EndToEndPermissionTest, NamesInADirectoryThatCannotBeListedAreFoundAsTyped) {
  fs::create_directories(dir / "bbs" / "misc");
  fs::create_directories(dir / "bbs" / "data");
  writeSampleHistory("bbs/data/history.dat");
  WriteFileBytes(dir / "bbs" / "misc" / "neat.ans", "yesterday's screen");
  fs::permissions(dir / "bbs" / "misc", fs::perms::all);
  fs::permissions(dir / "bbs" / "misc" / "neat.ans", fs::perms::all);
  for (const char* listless : {"bbs", "bbs/data"}) {
    fs::permissions(dir / listless, fs::perms::owner_all | fs::perms::group_exec |
                                        fs::perms::others_exec);
  }
  RunOptions options;
  options.arguments = {"../misc/neat.ans"};
  options.directory = dir / "bbs" / "data";
  options.unprivileged = true;
  ProcessResult result = RunProgram((programDir / "bbneat").string(), options);
  if (!result.launched) GTEST_SKIP() << result.whyNotLaunched;
  EXPECT_NE(result.standardOutput.find("Outputting: ../MISC/NEAT.ANS\r\n"), std::string::npos)
      << Visible(result.standardOutput);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "bbs" / "misc" / "neat.ans")));
  fs::permissions(dir / "bbs", fs::perms::all);
  EXPECT_EQ(NamesIn(dir / "bbs"), (std::vector<std::string>{"data", "misc"}));
  EXPECT_EQ(NamesIn(dir / "bbs" / "misc"), std::vector<std::string>{"neat.ans"});
}

// The standing switches in BBNEAT, as a nightly event sets them.
class EndToEndSwitchesTest : public EndToEndTest {
 protected:
  ProcessResult runWith(const std::string& switches, std::vector<std::string> arguments,
                        Output output = Output::pipe) {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.directory = dir.path();
    options.output = output;
    options.environment = {"BBNEAT=" + switches};
    ProcessResult result = RunProgram(BBNEAT_BINARY, options);
    EXPECT_TRUE(result.launched) << result.whyNotLaunched;
    EXPECT_TRUE(result.exitedNormally);
    return result;
  }
  std::string reasonLine(const ProcessResult& result) {
    std::size_t start = result.standardOutput.find("Reason: ");
    if (start == std::string::npos) return "<no reason line>";
    return result.standardOutput.substr(start, result.standardOutput.find("\r\n", start) - start);
  }
};

TEST_F(EndToEndSwitchesTest, TheExitStatusTellsTheOutcome) {
  struct Case {
    const char* label;
    std::function<void(const TemporaryDirectory&)> setUp;
    std::vector<std::string> arguments;
    int status;
    Output output = Output::pipe;
  };
  auto sample = [](const TemporaryDirectory& board) {
    WriteFileBytes(board / "history.dat", HistoryOf(365, SampleDay()));
  };
  const Case cases[] = {
      {"written", sample, {"stats.ans"}, 0},
      {"no path", sample, {}, 1},
      {"a wildcard", sample, {"*.ans"}, 1},
      {"the history as the path", sample, {"HISTORY.DAT"}, 1},
      {"an empty history", [](const TemporaryDirectory& board) { WriteFileBytes(board / "history.dat", ""); },
       {"stats.ans"}, 2},
      {"a history that is a directory",
       [](const TemporaryDirectory& board) { fs::create_directory(board / "history.dat"); },
       {"stats.ans"}, 2},
      {"a directory that does not exist", sample, {"nowhere/stats.ans"}, 3},
      {"a full disk", sample, {"/dev/full"}, 3},
      {"a console nobody reads", sample, {"stats.ans"}, 4, Output::closedPipe},
  };
  for (const Case& c : cases) {
    for (const char* switches : {"/E", "-e /R", "/E/R", "-e/k", ""}) {
      TemporaryDirectory board;
      c.setUp(board);
      RunOptions options;
      options.arguments = c.arguments;
      options.directory = board.path();
      options.output = c.output;
      options.environment = {std::string("BBNEAT=") + switches};
      ProcessResult result = RunProgram(BBNEAT_BINARY, options);
      ASSERT_TRUE(result.launched) << result.whyNotLaunched;
      EXPECT_EQ(result.exitStatus, *switches != '\0' ? c.status : 0)
          << c.label << ", BBNEAT=" << switches;
    }
  }
}

TEST_F(EndToEndSwitchesTest, KeepingTheBulletinAFailingHistoryLeavesTheScreenFileAndMakesNoHistory) {
  WriteFileBytes(dir / "STATS.ANS", "yesterday's screen");
  ProcessResult missing = runWith("/K /E", {"stats.ans"});
  EXPECT_EQ(missing.exitStatus, 2);
  expectUsage(missing);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"STATS.ANS"}) << "no history.dat is made";
  WriteFileBytes(dir / "history.dat", std::string(44, 'h'));
  EXPECT_EQ(runWith("/K /E", {"stats.ans"}).exitStatus, 2);
  EXPECT_EQ(ReadFileBytes(dir / "STATS.ANS"), "yesterday's screen");
  writeSampleHistory();
  EXPECT_EQ(runWith("/K /E", {"stats.ans"}).exitStatus, 0);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
}

TEST_F(EndToEndSwitchesTest, TheReasonLineNamesThePathAndTheSystemsWords) {
  writeSampleHistory();
  std::string d = dir.path().string();
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  for (const Case& c : std::vector<Case>{
           {{"nowhere/stats.ans"},
            "Reason: cannot open " + d + "/NOWHERE/STATS.ANS for writing: No such file or directory"},
           {{"HISTORY.DAT"}, "Reason: " + d + "/history.dat is the history file"},
           {{"/dev/full"}, "Reason: /dev/full is a device that cannot take a screen"},
       }) {
    ProcessResult result = runWith("/R", c.arguments);
    EXPECT_TRUE(result.standardOutput.starts_with(kUsageText)) << Visible(result.standardOutput);
    EXPECT_EQ(reasonLine(result), c.reason);
    EXPECT_EQ(result.exitStatus, 0) << "/R alone leaves the status 0";
  }
  struct Unknown {
    std::string switches;
    std::string reason;
  };
  for (const Unknown& c : std::vector<Unknown>{
           {"/R /Q /E", "Reason: unknown switch /Q in BBNEAT"},
           {"/E/Q/R", "Reason: unknown switch /Q in BBNEAT"},
           {"-r/E/kx", "Reason: unknown switch /kx in BBNEAT"},
       }) {
    ProcessResult unknown = runWith(c.switches, {"stats.ans"});
    EXPECT_EQ(unknown.exitStatus, 1) << c.switches;
    EXPECT_EQ(reasonLine(unknown), c.reason) << c.switches;
    EXPECT_TRUE(NamesIn(dir.path()) == std::vector<std::string>{"history.dat"}) << c.switches;
  }
  // The history's own failure, in the plain form it takes when redirected
  // to a log. An empty log cannot be told from a view of an empty history:
  // there the text is left out.
  WriteFileBytes(dir / "history.dat", "");
  ProcessResult empty = runWith("/R", {"stats.ans"}, Output::pipe);
  EXPECT_TRUE(SameBytes(kUsageText + "Reason: " + d + "/history.dat holds no complete day\r\n",
                        empty.standardOutput));
  WriteFileBytes(dir / "LOG.TXT", "last night\r\n");
  RunOptions logged;
  logged.arguments = {"stats.ans"};
  logged.directory = dir.path();
  logged.environment = {"BBNEAT=/R"};
  logged.outputTo = Redirection{dir / "LOG.TXT", /*append=*/true};
  ProcessResult appended = RunProgram(BBNEAT_BINARY, logged);
  EXPECT_TRUE(SameBytes("last night\r\n" + kUsageText + "Reason: " + d +
                            "/history.dat holds no complete day\r\n",
                        ReadFileBytes(dir / "LOG.TXT")));
  EXPECT_EQ(runWith("/R", {"stats.ans"}, Output::file).standardOutput, "")
      << "an empty log beside an empty history";
}

// The reason line reaches a terminal, cron's mail and the event log: bytes
// that would act there are shown escaped. A BBNEAT longer than DOS's SET
// can hold is a usage error of its own on every system, its /E and /R in
// force.
TEST_F(EndToEndSwitchesTest, TheReasonShowsControlBytesEscapedAndLongSwitchesRefused) {
  writeSampleHistory();
  struct Case {
    std::string switches;
    std::vector<std::string> arguments;
    int status;
    std::string reason;
  };
  std::string longest = "/E /R" + std::string(122, ' ');
  for (const Case& c : std::vector<Case>{
           {"/E /R", {"x\x1b[2Jy"}, 1, "Reason: X\\x1B[2JY holds a wildcard or a control character"},
           {"/R /\x1b[2J /E", {"stats.ans"}, 1, "Reason: unknown switch /\\x1B[2J in BBNEAT"},
           {"/E /R /" + std::string(1200, 'q'), {"stats.ans"}, 1,
            "Reason: BBNEAT is longer than 127 characters"},
           {longest + " ", {"stats.ans"}, 1, "Reason: BBNEAT is longer than 127 characters"},
           {longest, {"nowhere/stats.ans"}, 3,
            "Reason: cannot open " + (dir / "NOWHERE/STATS.ANS").string() +
                " for writing: No such file or directory"},
       }) {
    ProcessResult result = runWith(c.switches, c.arguments);
    EXPECT_EQ(result.exitStatus, c.status) << Visible(c.switches);
    EXPECT_EQ(reasonLine(result), c.reason) << Visible(c.switches);
  }
  EXPECT_FALSE(fs::exists(dir / "STATS.ANS")) << "a refused run touches nothing";
}

// The history's path is the current directory's and "/history.dat": a
// directory too long for that has the path named as what is too long, not
// a name.
TEST_F(EndToEndSwitchesTest, ACurrentDirectoryTooLongForTheHistorysPathSaysSo) {
  fs::path deep = dir.path();
  while (deep.string().size() < 1013 - 101) deep /= std::string(100, 'd');
  deep /= std::string(1013 - 1 - deep.string().size(), 'e');
  ASSERT_EQ(deep.string().size(), 1013u);
  fs::create_directories(deep);
  RunOptions options;
  options.arguments = {"stats.ans"};
  options.directory = deep;
  options.environment = {"BBNEAT=/E /R"};
  ProcessResult result = RunProgram(BBNEAT_BINARY, options);
  ASSERT_TRUE(result.launched) << result.whyNotLaunched;
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(reasonLine(result),
            "Reason: cannot resolve history.dat: the path is longer than 1024 bytes");
  // One byte less, and the history's path fits: it is made, empty.
  fs::path fits = deep.parent_path() / std::string(deep.filename().string().size() - 1, 'e');
  fs::create_directories(fits);
  options.directory = fits;
  result = RunProgram(BBNEAT_BINARY, options);
  EXPECT_EQ(reasonLine(result), "Reason: " + (fits / "history.dat").string() + " holds no complete day");
}

TEST_F(EndToEndSwitchesTest, OnAFullFileSystemTheReasonIsItsOwn) {
  writeSampleHistory();
  fs::create_directory(dir / "small");
  RunOptions options;
  options.arguments = {"small/stats.ans"};
  options.directory = dir.path();
  options.fullFileSystemAt = "small";
  options.environment = {"BBNEAT=/E /R"};
  ProcessResult result = RunProgram(BBNEAT_BINARY, options);
  if (!result.launched) GTEST_SKIP() << result.whyNotLaunched;
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(reasonLine(result),
            "Reason: cannot write " + (dir / "small" / "STATS.ANS").string() + ": No space left on device");
}

TEST_F(EndToEndSwitchesTest, HelpAndVersionTouchNothing) {
  for (std::vector<std::string> arguments : {std::vector<std::string>{"--help"}, {"-h"}, {" --HELP "},
                                             {"--version"}}) {
    ProcessResult result = runWith("/E /Q", arguments);
    EXPECT_EQ(result.exitStatus, 0) << arguments[0];
    EXPECT_TRUE(NamesIn(dir.path()).empty()) << arguments[0] << ": nothing on disk";
    bool version = arguments[0] == "--version";
    EXPECT_TRUE(version ? result.standardOutput.starts_with("bbneat 1.")
                        : result.standardOutput.ends_with("The manual: man bbneat\r\n"))
        << Visible(result.standardOutput);
  }
  // "/?" asks nothing of Linux programs: a path, refused as one.
  ProcessResult slash = runWith("", {"/?"});
  expectUsage(slash);
}

TEST_F(EndToEndPermissionTest, AReadOnlyScreenFileIsTheScreenFilesFailureWithItsReason) {
  writeSampleHistory();
  WriteFileBytes(dir / "STATS.ANS", "kept");
  fs::permissions(dir / "STATS.ANS", fs::perms::owner_read | fs::perms::group_read |
                                         fs::perms::others_read);
  RunOptions options;
  options.arguments = {"stats.ans"};
  options.directory = dir.path();
  options.unprivileged = true;
  options.environment = {"BBNEAT=/E /R"};
  ProcessResult result = RunProgram((programDir / "bbneat").string(), options);
  if (!result.launched) GTEST_SKIP() << result.whyNotLaunched;
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_TRUE(SameBytes(kUsageText + "Reason: cannot open " + (dir / "STATS.ANS").string() +
                            " for writing: Permission denied\r\n",
                        result.standardOutput));
  EXPECT_EQ(ReadFileBytes(dir / "STATS.ANS"), "kept");
}

// A view of the history that numbers its files anew shows another identity:
// here the kernel's overlay after the board's write has copied the history
// up, its merged view showing the lower file's number and the upper layer
// its own. Run from either side naming the other, the history is never
// written: its name alone refuses it.
TEST_F(EndToEndTest, TheHistoryCopiedUpInAnOverlayIsNeverWritten) {
  struct Case {
    const char* label;
    const char* runIn;
    const char* names;
  };
  for (const Case& c : {Case{"in the merged view, naming the upper layer", "view", "upper"},
                        Case{"in the upper layer, naming the merged view", "upper", "view"}}) {
    SCOPED_TRACE(c.label);
    TemporaryDirectory board;
    for (const char* name : {"lower", "upper", "work", "view"}) fs::create_directory(board / name);
    WriteFileBytes(board / "lower" / "history.dat", HistoryOf(365, SampleDay()));
    RunOptions options;
    options.arguments = {(board / c.names / "history.dat").string()};
    options.directory = board / c.runIn;
    options.overlay = OverlayMount{board / "lower", board / "upper", board / "work", board / "view",
                                   {board / "view" / "history.dat"}};
    options.environment = {"BBNEAT=/E /R"};
    ProcessResult result = RunProgram(BBNEAT_BINARY, options);
    if (!result.launched) GTEST_SKIP() << result.whyNotLaunched;
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardOutput.find("has the name of a history file"), std::string::npos)
        << Visible(result.standardOutput);
    EXPECT_TRUE(ReadFileBytes(board / "upper" / "history.dat") == HistoryOf(365, SampleDay()));
    // Nor does the usage screen reach it, sent there by the other side's
    // name.
    options.outputTo = Redirection{board / c.names / "history.dat"};
    ProcessResult redirected = RunProgram(BBNEAT_BINARY, options);
    EXPECT_EQ(redirected.exitStatus, 1);
    EXPECT_TRUE(ReadFileBytes(board / "upper" / "history.dat") == HistoryOf(365, SampleDay()))
        << "the console's text reached the history";
  }
}

// Two runs at once on one screen file (a scheduled one and the sysop's, two
// nodes) write one after the other: the file always holds one whole screen.
TEST_F(EndToEndTest, TwoRunsAtOnceLeaveOneWholeScreen) {
  for (const char* name : {"a", "b"}) fs::create_directory(dir / name);
  WriteFileBytes(dir / "a" / "history.dat", HistoryOf(365, SampleDay()));
  DayFigures widest;
  widest.dayCount = 2;
  widest.activityMinutes = widest.newUsers = widest.email = widest.uploadK = widest.downloadK = -32768;
  WriteFileBytes(dir / "b" / "history.dat", HistoryOf(2, widest));
  fs::path screen = dir / "NEAT.ANS";
  auto runIn = [&](const char* board) {
    RunOptions options;
    options.arguments = {screen.string()};
    options.directory = dir / board;
    options.environment = {"BBNEAT=/E"};
    return RunProgram(BBNEAT_BINARY, options);
  };
  runIn("a");
  const std::string shortScreen = ReadFileBytes(screen);
  runIn("b");
  const std::string longScreen = ReadFileBytes(screen);
  ASSERT_EQ(shortScreen.size(), 760u);
  ASSERT_EQ(longScreen.size(), 771u);
  int torn = 0;
  for (int pair = 0; pair < 400 && torn == 0; ++pair) {
    // The second run starts as soon as the first has, from the same thread:
    // qemu-user, which runs the tests of the ARM builds, can hang a child
    // forked while another thread forks.
    ProcessResult results[2];
    RunOptions first;
    first.arguments = {screen.string()};
    first.directory = dir / (pair % 2 ? "b" : "a");
    first.environment = {"BBNEAT=/E"};
    first.whileRunning = [&](int) { results[1] = runIn(pair % 2 ? "a" : "b"); };
    results[0] = RunProgram(BBNEAT_BINARY, first);
    std::string held = ReadFileBytes(screen);
    if (held != shortScreen && held != longScreen) {
      ++torn;
      ADD_FAILURE() << "pair " << pair << " left " << held.size() << " bytes: " << Visible(held);
    }
    for (const ProcessResult& result : results) EXPECT_EQ(result.exitStatus, 0);
  }
}

// A screen file that is a pipe whose reader reads nothing fails within a
// few seconds, with the screen file's status; and a termination request
// ends such a run at once, as no cut is waiting to be made good.
TEST_F(EndToEndTest, APipeWhoseReaderNeverReadsFailsInAFewSeconds) {
  writeSampleHistory();
  fs::path pipe = dir / "pipe.ans";
  std::string filled;
  int reader = FullFifo(pipe, filled);  // and never read
  ASSERT_GE(reader, 0);
  RunOptions options;
  options.arguments = {"pipe.ans"};
  options.directory = dir.path();
  options.environment = {"BBNEAT=/E /R"};
  options.secondsAllowed = 60;  // the hang guard; the run itself gives up far sooner
  auto start = std::chrono::steady_clock::now();
  ProcessResult waited = RunProgram(BBNEAT_BINARY, options);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(waited.timedOut);
  ExpectOneWaitOfTheLimit(took);
  EXPECT_EQ(waited.exitStatus, 3);
  EXPECT_NE(waited.standardOutput.find("Reason: cannot write " + pipe.string()), std::string::npos)
      << Visible(waited.standardOutput);
  options.whileRunning = [&](int pid) {
    EXPECT_TRUE(WaitFor([&] { return HoldsOpen(pid, pipe, /*forWriting=*/true); }));
    ::kill(pid, SIGTERM);
  };
  ProcessResult ended = RunProgram(BBNEAT_BINARY, options);
  EXPECT_EQ(ended.endingSignal, SIGTERM) << "the request to end the run was held";
  ::close(reader);
}

// What a name reaches is told by the opened handle: a terminal, a printer
// or the null device takes a screen; a device that is none of these (a
// memory, port or zero device) is never written. /dev/zero stands in for
// the dangerous ones, as it is safe to open.
TEST_F(EndToEndSwitchesTest, OnlyDevicesMadeForTextTakeTheScreen) {
  writeSampleHistory();
  ProcessResult zero = runWith("/E /R", {"/dev/zero"});
  EXPECT_EQ(zero.exitStatus, 3);
  EXPECT_EQ(reasonLine(zero), "Reason: /dev/zero is a device that cannot take a screen");
  ProcessResult null = runWith("/E /R", {"/dev/null"});
  EXPECT_EQ(null.exitStatus, 0);
  EXPECT_NE(null.standardOutput.find("Outputting: /DEV/NULL\r\n"), std::string::npos);
}

}  // namespace
}  // namespace bbneat::testing
