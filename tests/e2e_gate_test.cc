// The gate end to end: the board's files seen through a FUSE union mount,
// which shows them with an identity, a path and a name of its own, at each
// moment of a run; and a standard output that cannot take the text (a pipe
// nobody reads, a stopped terminal), which no write waits on for longer
// than the time allowed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixture/history_fixture.h"
#include "support/byte_diff.h"
#include "support/expected_screen.h"
#include "support/fork_probe.h"
#include "support/fuse_view.h"
#include "support/process_runner.h"
#include "support/process_watch.h"

namespace bbneat::testing {
namespace {

namespace fs = std::filesystem;

const std::string kYear = HistoryOf(365, SampleDay());

// Rewrites the file in place, as a board packs its history: the same file,
// new bytes.
void RewriteInPlace(const fs::path& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

struct timespec ModifiedAt(const fs::path& path) {
  struct stat info = {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mtim;
}

// A board's data directory, and the same directory seen through a union
// mount. A second name of a file there (a hard link) is another name in
// the view as well, which the view numbers on its own.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ForkWorksHere()) GTEST_SKIP() << kCannotForkHere;
    fs::create_directory(data());
    view_.emplace(data(), dir / "view");
    if (!view_->mounted()) GTEST_SKIP() << view_->whyNot();
  }
  void TearDown() override { view_.reset(); }

  fs::path data() const { return dir / "data"; }
  fs::path seen(const std::string& name) const { return dir / "view" / name; }
  // `name` in the data directory as a second name of `of`.
  void link(const std::string& of, const std::string& name) {
    fs::remove(data() / name);
    fs::create_hard_link(data() / of, data() / name);
  }
  RunOptions runIn(std::vector<std::string> arguments, std::string switches = "/E /R") {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.directory = data();
    options.environment = {"BBNEAT=" + switches};
    return options;
  }

  TemporaryDirectory dir;

 private:
  std::optional<FuseView> view_;
};

// The board rewrites the history while the run waits for the screen
// file's lock (here the test holds it, through the view): packed without
// its oldest days, filled from empty, a day added. The screen file is the
// history under another name, seen through the view; read at the moment
// of the cut, it still begins as the history does, and is left as the
// board wrote it. Each case runs a few times: the lock orders the run and
// the board's write, and a run that missed would show at once.
TEST_F(ViewTest, TheHistoryRewrittenWhileTheRunWaitsIsStillToldByItsBytes) {
  struct Case {
    const char* label;
    std::string before;
    std::string after;
    int status;
  };
  const Case cases[] = {
      {"packed in place", kYear, kYear.substr(10 * 45), 1},
      {"filled from empty", "", kYear, 2},  // read empty before the lock: no day
      {"a day added", kYear, kYear + kYear.substr(0, 45), 1},
  };
  for (const Case& c : cases) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      SCOPED_TRACE(std::string(c.label) + ", attempt " + std::to_string(attempt));
      WriteFileBytes(data() / "history.dat", c.before);
      link("history.dat", "COPY.DAT");
      int lock = ::open(seen("COPY.DAT").c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(lock, 0);
      ASSERT_EQ(::flock(lock, LOCK_EX), 0);
      RunOptions options = runIn({seen("COPY.DAT").string()});
      options.whileRunning = [&](int pid) {
        // The history first, then the screen file: the run waits for the
        // lock (the child holds the test's own descriptors until it starts).
        EXPECT_TRUE(WaitFor([&] {
          return HoldsOpen(pid, data() / "history.dat") && HoldsOpen(pid, seen("COPY.DAT"));
        }));
        RewriteInPlace(data() / "history.dat", c.after);
        ::close(lock);
      };
      ProcessResult result = RunProgram(BBNEAT_BINARY, options);
      EXPECT_EQ(result.exitStatus, c.status) << Visible(result.standardOutput);
      EXPECT_TRUE(ReadFileBytes(data() / "history.dat") == c.after) << "the history was written";
    }
  }
}

// An empty history seen through the view under another name: nothing can
// tell the two apart, and the run, finding no day, leaves it as it is:
// not even its time stamp moves.
TEST_F(ViewTest, AnEmptyHistoryThroughAViewKeepsItsTimeStamp) {
  WriteFileBytes(data() / "history.dat", "");
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (data() / "history.dat").c_str(), old, 0), 0);
  link("history.dat", "COPY.DAT");
  ProcessResult result = RunProgram(BBNEAT_BINARY, runIn({seen("COPY.DAT").string()}));
  EXPECT_EQ(result.exitStatus, 2);
  struct timespec modified = ModifiedAt(data() / "history.dat");
  EXPECT_EQ(modified.tv_sec, 1000000000);
  EXPECT_EQ(modified.tv_nsec, 0);
  EXPECT_EQ(ReadFileBytes(data() / "history.dat"), "");
}

// A view whose caches still show the history as it was a moment ago, empty:
// its length and its bytes say so, and no read can tell it. Its name does:
// a screen file named history.dat is refused wherever it is.
TEST_F(ViewTest, AViewWhoseCacheShowsTheHistoryEmptyIsToldByItsName) {
  WriteFileBytes(data() / "history.dat", "");
  FuseView cached(data(), dir / "cached", "cache.files=full,cache.attr=60,cache.entry=60");
  if (!cached.mounted()) GTEST_SKIP() << cached.whyNot();
  fs::path stale = dir / "cached" / "history.dat";
  ASSERT_EQ(ReadFileBytes(stale), "");  // the view takes the empty file into its caches
  WriteFileBytes(data() / "history.dat", kYear);
  ASSERT_EQ(fs::file_size(stale), 0u) << "the view's cache did not hold: nothing to show here";
  ProcessResult result = RunProgram(BBNEAT_BINARY, runIn({stale.string()}));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.standardOutput.find("has the name of a history file"), std::string::npos)
      << Visible(result.standardOutput);
  EXPECT_TRUE(ReadFileBytes(data() / "history.dat") == kYear) << "the history was written";
}

// Standard output or error appended to the history or the screen file
// through the view, under other names: the history gets no byte, and the
// screen file holds the screen alone, or yesterday's when the run fails.
TEST_F(ViewTest, TheConsolesTextNeverReachesTheBoardsFilesThroughAView) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::string switches;
    std::string appendedTo;  // in the view
    bool onError;            // standard error, with standard output unread
    std::string screenAfter;
  };
  const std::string screen = ExpectedSampleScreen();
  const std::string yesterday = "yesterday's screen";
  const Case cases[] = {
      {"the banner onto the history", {"neat.ans"}, "", "COPY.DAT", false, screen},
      {"the help onto the history", {"--help"}, "", "COPY.DAT", false, yesterday},
      {"the usage screen onto the history", {"neat.ans"}, "/Q", "COPY.DAT", false, yesterday},
      {"the last word onto the history", {"neat.ans"}, "", "COPY.DAT", true, screen},
      {"the banner onto the screen file", {"neat.ans"}, "", "SCREEN.LNK", false, screen},
      {"the usage screen onto the screen file", {"neat.ans"}, "/Q", "SCREEN.LNK", false, yesterday},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFileBytes(data() / "history.dat", kYear);
    WriteFileBytes(data() / "NEAT.ANS", yesterday);
    link("history.dat", "COPY.DAT");
    link("NEAT.ANS", "SCREEN.LNK");
    RunOptions options = runIn(c.arguments, c.switches);
    if (c.onError) {
      options.output = Output::closedPipe;  // the banner fails, and the failure escapes
      options.errorTo = Redirection{seen(c.appendedTo)};
    } else {
      options.outputTo = Redirection{seen(c.appendedTo)};
    }
    ProcessResult result = RunProgram(BBNEAT_BINARY, options);
    ASSERT_TRUE(result.launched) << result.whyNotLaunched;
    EXPECT_TRUE(ReadFileBytes(data() / "history.dat") == kYear) << "text reached the history";
    EXPECT_TRUE(SameBytes(c.screenAfter, ReadFileBytes(data() / "NEAT.ANS")));
  }
}

// Standard output that cannot take the text: a pipe whose reader has
// stopped reading (a logger that hung), a terminal stopped with XOFF, and
// a stopped controlling terminal while the text goes to a log. The run
// gives up in the time allowed and not much later, once for each, the
// screen file written and closed before, and tells the console's failure
// with /E.
TEST(HungConsoleTest, ATextNobodyTakesIsGivenUpInTheTimeAllowed) {
  if (!ForkWorksHere()) GTEST_SKIP() << kCannotForkHere;
  struct Case {
    const char* label;
    Output output;
    bool toFifo;
  };
  for (const Case& c : {Case{"a pipe nobody reads", Output::pipe, true},
                        Case{"a stopped terminal", Output::terminal, false},
                        Case{"a stopped terminal, the text to a log", Output::fileOnTerminal, false}}) {
    SCOPED_TRACE(c.label);
    TemporaryDirectory dir;
    WriteFileBytes(dir / "history.dat", kYear);
    RunOptions options;
    options.arguments = {"stats.ans"};
    options.directory = dir.path();
    options.environment = {"BBNEAT=/E"};
    options.output = c.output;
    options.terminalStopped = !c.toFifo;
    options.secondsAllowed = 30;  // the hang guard, well beyond the time allowed
    std::string filled;
    int reader = -1;
    if (c.toFifo) {
      reader = FullFifo(dir / "log.fifo", filled);  // and never read
      ASSERT_GE(reader, 0);
      options.outputTo = Redirection{dir / "log.fifo"};
    }
    auto start = std::chrono::steady_clock::now();
    ProcessResult result = RunProgram(BBNEAT_BINARY, options);
    auto took = std::chrono::steady_clock::now() - start;
    if (reader >= 0) ::close(reader);
    ASSERT_TRUE(result.launched) << result.whyNotLaunched;
    EXPECT_FALSE(result.timedOut) << "the run waited on its console";
    ExpectOneWaitOfTheLimit(took);
    EXPECT_EQ(result.exitStatus, 4);
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
    if (c.output == Output::fileOnTerminal) {
      EXPECT_NE(result.standardOutput.find("Outputting: STATS.ANS"), std::string::npos)
          << "the log still gets the banner";
    }
  }
}

}  // namespace
}  // namespace bbneat::testing
