#include <gtest/gtest.h>

#include "common/run_failure.h"
#include <algorithm>

#include "history/history_record.h"
#include "gate/gate.h"
#include "main/screen_file.h"
#include "support/fake_platform.h"
#include "support/outcome.h"

namespace bbneat {
namespace {

using testing::FakeFileSystem;
using testing::Succeeded;

const std::string kScreen = "/data/STATS.ANS";

// The screen file's side of a run: a history the gate guards, and the
// screen file as the run records it.
struct Board {
  Board() {
    fs.addFile("/data/history.dat", "day");
    history.known.path.assign("/data/history.dat");
    history.known.identity = fs.files.at("/data/history.dat")->identity;
  }
  // The path as typed is the same as the upper-cased one here: the fake's
  // directories can always be listed.
  OrFailure<ScreenFile> open(std::string_view path) {
    screen = GuardedFile{};
    Step resolved = ResolveScreenPath(fs, path, path, screen.known.path);
    return OpenScreenFile(fs, gate, resolved, screen);
  }

  FakeFileSystem fs;
  GuardedFile history;
  GuardedFile screen;
  Gate gate{fs, history, screen};
};

// Leaves out the opens and cuts the path from the rest: "write /data/STATS.ANS 771" becomes
// "write" plus " 771".
std::vector<std::string> EntriesFor(const FakeFileSystem& fs, const std::string& path) {
  std::vector<std::string> entries;
  for (const std::string& entry : fs.log) {
    if (entry.find(path) != std::string::npos && !entry.starts_with("open")) {
      entries.push_back(entry.substr(0, entry.find(' ')) + entry.substr(entry.find(path) + path.size()));
    }
  }
  return entries;
}

// The screen reaches the file as it was handed over, in one piece, just
// after the old contents are cut away; a request to end the program waits
// from the cut to the close.
TEST(ScreenFileTest, WritesTheScreenInOnePieceAfterDiscardingTheOldContents) {
  Board board;
  FakeFileSystem& fs = board.fs;
  fs.addFile(kScreen, std::string(2000, 'o'));
  ScreenFile file = Succeeded(board.open("STATS.ANS"));
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(2000, 'o'));  // untouched until bytes come
  Succeeded(file.write(std::string(771, 's')));  // the longest screen
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(771, 's'));
  EXPECT_EQ(EntriesFor(fs, kScreen),
            (std::vector<std::string>{"lock", "read 0 45", "hold", "cut 0", "write 771", "close"}));
  EXPECT_EQ(fs.openHandles(), 0);
  EXPECT_FALSE(board.screen.handle) << "the run's record still holds the released handle";
}

TEST(ScreenFileTest, ClosingWithoutBytesLeavesTheFileEmpty) {
  Board board;
  FakeFileSystem& fs = board.fs;
  fs.addFile(kScreen, "yesterday's screen");
  ScreenFile file = Succeeded(board.open("STATS.ANS"));
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(fs.bytesOf(kScreen), "");
  EXPECT_EQ(EntriesFor(fs, kScreen),
            (std::vector<std::string>{"lock", "read 0 45", "hold", "cut 0", "close"}));
}

// An empty file may be an empty history seen through a view: cut, it
// would take a new time stamp, which the board goes by.
TEST(ScreenFileTest, AnEmptyFileClosedWithoutBytesIsNeverCut) {
  Board board;
  FakeFileSystem& fs = board.fs;
  fs.addFile(kScreen, "");
  ScreenFile file = Succeeded(board.open("STATS.ANS"));
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(EntriesFor(fs, kScreen), (std::vector<std::string>{"lock", "read 0 45", "close"}));
}

TEST(ScreenFileTest, AFullDiskReleasesTheFileAtOnceWithWhatFitted) {
  Board board;
  FakeFileSystem& fs = board.fs;
  ScreenFile file = Succeeded(board.open("STATS.ANS"));
  fs.diskRoom = 600;
  EXPECT_FALSE(file.write(std::string(760, 's')));
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(fs.openHandles(), 0);
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(600, 's'));
  // Released straight after the short write; nothing cut or written after it.
  EXPECT_EQ(EntriesFor(fs, kScreen),
            (std::vector<std::string>{"create", "lock", "read 0 45", "hold", "cut 0", "write 760", "close"}));
  EXPECT_FALSE(CloseScreenFile(file)) << "closing a released file again";
  EXPECT_EQ(EntriesFor(fs, kScreen).size(), 7u);
}

TEST(ScreenFileTest, FailsWhenTheFileCannotBeEmptiedOrClosed) {
  for (bool cutFails : {true, false}) {
    Board board;
    FakeFileSystem& fs = board.fs;
    ScreenFile file = Succeeded(board.open("STATS.ANS"));
    fs.failCut = cutFails;
    if (!cutFails) fs.failingCloses.insert(kScreen);
    Step written = file.write("x");
    EXPECT_EQ(static_cast<bool>(written), !cutFails);
    if (written) {
      EXPECT_FALSE(CloseScreenFile(file));
    }
    EXPECT_EQ(fs.openHandles(), 0);
  }
}

TEST(OpenScreenFileTest, RefusesPathsThatNameNoFileBeforeTouchingTheDisk) {
  for (std::string path : {"", "*.ANS", "STAT?.ANS", "\tSTATS.ANS", "A\x01.ANS", "A\x1f"}) {
    Board board;
    FakeFileSystem& fs = board.fs;
    EXPECT_FALSE(board.open(path)) << "'" << path << "'";
    EXPECT_TRUE(fs.log.empty());
  }
}

// Every spelling and link of the history, and any file of its name: that
// is another board's history, if no view of this one, and never a bulletin.
TEST(OpenScreenFileTest, RefusesEverySpellingOfTheHistoryAndItsNameBeforeTouchingTheDisk) {
  struct Case {
    std::string path;
    FailureKind kind = FailureKind::outputPath;
  };
  for (const Case& c : {Case{"HISTORY.DAT"}, Case{"history.dat"}, Case{"./HISTORY.DAT"},
                        Case{".\\HISTORY.DAT"}, Case{"/DATA/HISTORY.DAT"}, Case{"\\data\\history.dat"},
                        Case{"../DATA/HISTORY.DAT"}, Case{"SUB\\..\\HISTORY.DAT"},
                        Case{"HISTORY.DAT   "}, Case{"LINK.ANS"}, Case{"OTHER/HISTORY.DAT"},
                        Case{"/OTHER/History.Dat"}}) {
    Board board;
    FakeFileSystem& fs = board.fs;
    fs.addDirectory("/data/other");
    fs.addDirectory("/other");
    fs.addLink("/data/LINK.ANS", "/data/history.dat");
    OrFailure<ScreenFile> opened = board.open(c.path);
    ASSERT_FALSE(opened) << c.path;
    EXPECT_EQ(opened.failure().cause->kind, c.kind) << c.path;
    EXPECT_TRUE(fs.log.empty()) << c.path;
    EXPECT_EQ(fs.bytesOf("/data/history.dat"), "day");
    EXPECT_FALSE(fs.exists("/data/other/HISTORY.DAT"));
  }
}

TEST(OpenScreenFileTest, NamesTheFileWithoutItsTrailingBlanks) {
  Board board;
  EXPECT_TRUE(board.open("STATS.ANS   "));
  EXPECT_TRUE(board.fs.exists(kScreen));
}

TEST(OpenScreenFileTest, UsesAnExistingFileWhateverTheCaseOfItsName) {
  Board board;
  FakeFileSystem& fs = board.fs;
  fs.addDirectory("/data/misc");
  fs.addFile("/data/misc/neat.ans", "old");
  ScreenFile file = Succeeded(board.open("MISC\\NEAT.ANS"));
  Succeeded(file.write("new"));
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(fs.bytesOf("/data/misc/neat.ans"), "new");
  EXPECT_FALSE(fs.exists("/data/misc/NEAT.ANS"));
}

TEST(OpenScreenFileTest, FailsWhenTheFileSystemRefuses) {
  Board board;
  FakeFileSystem& fs = board.fs;
  fs.addFile("/data/LOCKED.ANS", "kept", /*readOnly=*/true);
  EXPECT_FALSE(board.open("NOWHERE\\STATS.ANS"));
  EXPECT_FALSE(board.open("LOCKED.ANS"));
  fs.failResolve = true;
  EXPECT_FALSE(board.open("STATS.ANS"));
  EXPECT_FALSE(fs.exists("/data/NOWHERE/STATS.ANS"));
  EXPECT_EQ(fs.bytesOf("/data/LOCKED.ANS"), "kept");
}

// A directory whose names could not be read (no memory, no descriptor
// left) tells nothing of which spelling exists: a file made anyway could
// stand beside the one the board reads, in another case.
TEST(OpenScreenFileTest, AFailedLookUpOfTheNamesFailsBeforeAnythingIsMade) {
  Board board;
  FakeFileSystem& fs = board.fs;
  fs.addDirectory("/data/misc");
  fs.addFile("/data/misc/Neat.ans", "old");
  fs.failingLookUps.insert("/data/misc");
  OrFailure<ScreenFile> opened = board.open("MISC/NEAT.ANS");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.failure().cause->kind, FailureKind::screenFile);
  EXPECT_TRUE(fs.log.empty());
  EXPECT_FALSE(fs.exists("/data/misc/NEAT.ANS"));
}

}  // namespace
}  // namespace bbneat
