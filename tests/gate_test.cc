// The gate on its own, against the in-memory platform: each kind of
// evidence (identity, path, name, content) makes a target the file it
// matches by itself alone, for the screen file and for the console's
// streams alike; a target that matches by none passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gate/gate.h"
#include "support/fake_platform.h"
#include "fixture/history_fixture.h"

namespace bbneat {
namespace {

using testing::FakeFileSystem;

const std::string kHistory = "/data/history.dat";
const std::string kScreen = "/data/STATS.ANS";
const std::string kTarget = "/data/TARGET";

// A run at the moment of a first byte: the history open, the screen file
// known, and a target that the gate is asked about.
struct Moment {
  explicit Moment(std::string historyBytes = testing::HistoryOf(3, testing::SampleDay())) {
    fs.addDirectory("/data/other");
    fs.addFile(kHistory, std::move(historyBytes));
    history.known.path.assign(kHistory);
    history.known.identity = fs.files.at(kHistory)->identity;
    history.handle = open(kHistory, FileAccess::readOnly);
    fs.addFile(kScreen, "yesterday's screen");
    screen.known.path.assign(kScreen);
    screen.known.identity = fs.files.at(kScreen)->identity;
  }
  FileHandle open(const std::string& path, FileAccess access) {
    PathText absolute;
    absolute.assign(path);
    OpenResult opened = fs.open(absolute, access, /*createWhenMissing=*/false);
    EXPECT_EQ(opened.status, OpenStatus::opened) << path;
    return opened.handle;
  }
  const std::string& historyBytes() const { return fs.bytesOf(kHistory); }

  FakeFileSystem fs;
  testing::FakeConsole console;
  GuardedFile history;
  GuardedFile screen;
  Gate gate{fs, history, screen};
};

struct Case {
  const char* label;
  // Makes the target, at kTarget unless it says otherwise, and gives its path.
  std::function<std::string(Moment&)> target;
  const char* screenRefusal;  // the screen file's failure, or nullptr where it passes
  bool textKeptOut;
};

std::string Another(Moment& moment) {
  moment.fs.addFile(kTarget, "a bulletin of another day");
  return kTarget;
}

const Case kCases[] = {
    {"another file", Another, nullptr, false},
    {"the history's identity alone",
     [](Moment& moment) {
       Another(moment);
       moment.fs.files.at(kTarget)->identity = *moment.history.known.identity;
       return kTarget;
     },
     "% is the history file", true},
    {"the history's path alone",
     [](Moment& moment) {
       Another(moment);
       moment.fs.pathsShown[kTarget] = kHistory;
       return kTarget;
     },
     "% is the history file", true},
    {"the history's name alone, in another folder",
     [](Moment& moment) {
       moment.fs.addFile("/data/other/HISTORY.DAT", "another board's days");
       return std::string("/data/other/HISTORY.DAT");
     },
     "% has the name of a history file", true},
    {"the history's name alone, behind a link",
     [](Moment& moment) {
       Another(moment);
       moment.fs.pathsShown[kTarget] = "/data/other/History.Dat";
       return kTarget;
     },
     "% has the name of a history file", true},
    {"the history's bytes alone",
     [](Moment& moment) {
       moment.fs.addView(kTarget, kHistory, FileIdentity{7, 77});
       return kTarget;
     },
     "% holds the history (a view or a copy of it)", true},
    {"the history's first record and more",
     [](Moment& moment) {
       moment.fs.addFile(kTarget, moment.historyBytes().substr(0, kHistoryRecordSize) + "more");
       return kTarget;
     },
     "% holds the history (a view or a copy of it)", true},
    {"all but the history's first byte",
     [](Moment& moment) {
       moment.fs.addFile(kTarget, moment.historyBytes().substr(1));
       return kTarget;
     },
     nullptr, false},
    {"a file that cannot be read",
     [](Moment& moment) {
       Another(moment);
       moment.fs.deniedAccess[kTarget] = {FileAccess::readOnly};
       return kTarget;
     },
     "cannot read % to tell it from the history", true},
};

TEST(GateTest, TheScreenFileIsTakenForTheHistoryByAnyOneKindOfEvidence) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Moment moment;
    std::string path = c.target(moment);
    FileHandle target = moment.open(path, FileAccess::writeOnly);
    OrFailure<TargetStart> admitted = moment.gate.admitScreenFile(target, /*bytesFollow=*/true);
    if (c.screenRefusal == nullptr) {
      EXPECT_TRUE(admitted);
    } else {
      ASSERT_FALSE(admitted);
      EXPECT_STREQ(admitted.failure().cause->what, c.screenRefusal);
    }
  }
}

TEST(GateTest, TheConsolesTextIsKeptOutOfTheHistoryByAnyOneKindOfEvidence) {
  for (const Case& c : kCases) {
    for (StandardStream stream : {StandardStream::output, StandardStream::error}) {
      SCOPED_TRACE(c.label);
      Moment moment;
      moment.console.sendTo(stream, moment.fs, c.target(moment));
      EXPECT_EQ(moment.gate.admitsText(moment.console, stream), !c.textKeptOut)
          << (stream == StandardStream::output ? "output" : "error");
    }
  }
}

// Standard output on the screen file, by any of its identity, its path
// or its bytes.
TEST(GateTest, TheConsolesTextIsKeptOutOfTheScreenFileByAnyOneKindOfEvidence) {
  struct ScreenCase {
    const char* label;
    std::function<void(Moment&)> target;
    bool keptOut;
  };
  const ScreenCase cases[] = {
      {"another file", [](Moment& moment) { Another(moment); }, false},
      {"the screen file's identity alone",
       [](Moment& moment) {
         Another(moment);
         moment.fs.files.at(kTarget)->identity = *moment.screen.known.identity;
       },
       true},
      {"the screen file's path alone",
       [](Moment& moment) {
         Another(moment);
         moment.fs.pathsShown[kTarget] = kScreen;
       },
       true},
      {"the screen file's bytes alone",
       [](Moment& moment) { moment.fs.addView(kTarget, kScreen, FileIdentity{7, 77}); }, true},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.label);
    Moment moment;
    c.target(moment);
    moment.console.sendTo(StandardStream::output, moment.fs, kTarget);
    EXPECT_EQ(moment.gate.admitsText(moment.console, StandardStream::output), !c.keptOut);
  }
}

// Nothing a view shows can tell an empty file from an empty history: the
// text is kept out, and only lost, and no screen is written into it. An
// empty screen file that is to take no screen passes as it is, and is
// said to hold nothing, so that it is not cut.
TEST(GateTest, AnEmptyTargetCannotBeToldFromAnEmptyHistory) {
  for (const std::string& history : {std::string(), testing::HistoryOf(1, testing::SampleDay())}) {
    SCOPED_TRACE(history.size());
    Moment text(history);
    text.fs.addFile(kTarget, "");
    text.console.sendTo(StandardStream::output, text.fs, kTarget);
    EXPECT_EQ(text.gate.admitsText(text.console, StandardStream::output), !history.empty());
    // Unless the run made the history: nothing was there when the stream
    // was handed over, so it cannot be the stream's file.
    text.history.madeByRun = true;
    EXPECT_TRUE(text.gate.admitsText(text.console, StandardStream::output));
    for (bool bytesFollow : {true, false}) {
      Moment screen(history);
      screen.fs.addFile(kTarget, "");
      OrFailure<TargetStart> admitted =
          screen.gate.admitScreenFile(screen.open(kTarget, FileAccess::readWrite), bytesFollow);
      EXPECT_EQ(static_cast<bool>(admitted), !history.empty() || !bytesFollow) << bytesFollow;
      if (admitted) {
        EXPECT_EQ(*admitted, TargetStart::empty);
      }
    }
  }
}

// A history shorter than a record is told by all of its bytes and nothing
// else: a screen file that begins as every screen does (ESC and "[") is no
// corrupt history of those two bytes, while a file of exactly them is.
TEST(GateTest, AShortHistoryIsToldOnlyByAFileOfExactlyItsBytes) {
  for (const std::string& target : {std::string("\x1b[1;30mNe\x1b[0;37mAT and the rest of a screen"),
                                    std::string("\x1b[")}) {
    Moment moment("\x1b[");
    moment.fs.addFile(kTarget, target);
    bool same = target.size() == 2;
    OrFailure<TargetStart> admitted =
        moment.gate.admitScreenFile(moment.open(kTarget, FileAccess::readWrite), true);
    EXPECT_EQ(static_cast<bool>(admitted), !same) << target.size();
    moment.console.sendTo(StandardStream::output, moment.fs, kTarget);
    EXPECT_EQ(moment.gate.admitsText(moment.console, StandardStream::output), !same) << target.size();
  }
}

// The history is read as it is at the moment of asking, both through the
// run's handle and at its path: a board that replaced the file since (a
// new file moved over the old name) is still guarded, and one whose
// history cannot be read at all leaves the target untold.
TEST(GateTest, TheHistoryIsReadThroughItsHandleAndAtItsPath) {
  {
    Moment moment;
    std::string replaced = testing::HistoryOf(5, testing::SampleDay()) + "x";
    moment.fs.addFile(kHistory, replaced);  // the old file stays open under the run's handle
    moment.fs.addView(kTarget, kHistory, FileIdentity{7, 77});
    OrFailure<TargetStart> admitted = moment.gate.admitScreenFile(moment.open(kTarget, FileAccess::readWrite), true);
    ASSERT_FALSE(admitted);
    EXPECT_STREQ(admitted.failure().cause->what, "% holds the history (a view or a copy of it)");
  }
  {
    Moment moment;
    Another(moment);
    moment.fs.failRead = true;
    OrFailure<TargetStart> admitted = moment.gate.admitScreenFile(moment.open(kTarget, FileAccess::readWrite), true);
    ASSERT_FALSE(admitted);
    EXPECT_EQ(admitted.failure().cause->kind, FailureKind::screenFile);
  }
}

// A terminal, a device or a pipe is never one of the run's files: the gate
// asks nothing more of it.
TEST(GateTest, AStreamThatIsNoFileTakesText) {
  Moment moment;
  moment.fs.failRead = true;  // a read would be refused
  EXPECT_TRUE(moment.gate.admitsText(moment.console, StandardStream::output));
  EXPECT_TRUE(moment.gate.admitsText(moment.console, StandardStream::error));
}

}  // namespace
}  // namespace bbneat
