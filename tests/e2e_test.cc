// The built program, run in fresh data directories on the real file system
// and console: the bytes it leaves on disk and the text it shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "main/messages.h"
#include "support/byte_diff.h"
#include "support/expected_screen.h"
#include "support/history_fixture.h"
#include "support/process_runner.h"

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

bool HoldsOpen(int pid, const fs::path& file) {
  std::error_code error;
  for (const fs::directory_entry& fd : fs::directory_iterator(
           fs::path("/proc") / std::to_string(pid) / "fd", error)) {
    if (fs::read_symlink(fd.path(), error) == file) return true;
  }
  return false;
}

// Reads a named pipe until its writer closes it, giving up after ten seconds
// without a byte, so that a program that never writes cannot hang the test.
std::string ReadPipe(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "<cannot open " + path.string() + ">";
  std::string bytes;
  struct pollfd wanted = {fd, POLLIN, 0};
  while (::poll(&wanted, 1, 10000) > 0) {
    char buffer[1024];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

TEST_F(EndToEndTest, BreakKeysDoNotStopARun) {
  writeSampleHistory();
  ASSERT_EQ(::mkfifo((dir / "pipe.ans").c_str(), 0666), 0);
  std::string screen;
  RunOptions options;
  options.arguments = {"pipe.ans"};
  options.directory = dir.path();
  // The program waits in the open of the pipe, with history.dat open, until
  // the test reads the pipe; the break keys come while it waits.
  options.whileRunning = [&](int pid) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!HoldsOpen(pid, dir / "history.dat") && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGINT);
    ::kill(pid, SIGQUIT);
    screen = ReadPipe(dir / "pipe.ans");
  };
  ProcessResult result = launch(options);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), screen));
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
  options.secondsAllowed = 10;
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

class PermissionTest : public EndToEndTest {
 protected:
  void SetUp() override {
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

TEST_F(PermissionTest, AReadOnlyHistoryIsReadAsUsual) {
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
TEST_F(PermissionTest, AHistoryFifoThatMayOnlyBeReadFailsWithoutWaiting) {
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

TEST_F(PermissionTest, AReadOnlyScreenFileIsLeftAsItWas) {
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

}  // namespace
}  // namespace bbneat::testing
