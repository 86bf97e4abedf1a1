/*
 * Drives the opening, writing and closing of the screen file against the in-memory file system,
 * and judges the outcome by the bytes left behind and the calls logged. History puts the history
 * file in place, Open resolves a typed path and passes the result on together with that file, and
 * EntriesFor picks the log entries for one path. The screen file keeps its contents through the
 * open; the first write empties it, or the close if nothing was written.
 */
#include <gtest/gtest.h>

#include "common/run_failure.h"
#include <algorithm>

#include "history/history_record.h"
#include "main/screen_file.h"
#include "support/fake_platform.h"
#include "support/outcome.h"

namespace bbneat {
namespace {

using testing::FakeFileSystem;
using testing::Succeeded;

const std::string kScreen = "/data/STATS.ANS";

// Adds the file only when it is missing, because adding it again would give it a new identity. No
// log entry comes of this, so tests can still expect an empty log.
KnownFile History(FakeFileSystem& fs) {
  if (!fs.exists("/data/history.dat")) fs.addFile("/data/history.dat", "day");
  KnownFile held;
  held.path.assign("/data/history.dat");
  held.identity = fs.files.at("/data/history.dat")->identity;
  return held;
}

// The path as typed is the same as the upper-cased one here: the fake's
// directories can always be listed.
// What the history's reader would have read of it: its first bytes.
const HistoryBytes& BytesRead(const FakeFileSystem& fs, const KnownFile& history) {
  // One buffer serves every call, so a reference from an earlier call shows the newest history.
  static HistoryBytes bytes;  // outlives the screen files that look at it
  std::string_view held = fs.bytesOf(std::string(history.path.view()));
  bytes = HistoryBytes{};
  bytes.taken = true;
  // At most one record is copied, to stay within the array; "day" gives a length of 3.
  bytes.firstLength = std::min<std::size_t>(held.size(), kHistoryRecordSize);
  std::copy_n(held.begin(), bytes.firstLength, bytes.first.begin());
  return bytes;
}

// A failed resolve is not checked here: its Step goes into OpenScreenFile, and the caller sees the
// refusal from there.
OrFailure<ScreenFile> Open(FakeFileSystem& fs, std::string_view path, const KnownFile& history) {
  KnownFile screen;
  Step resolved = ResolveScreenPath(fs, path, path, screen.path);
  return OpenScreenFile(fs, resolved, history, BytesRead(fs, history), screen);
}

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
  FakeFileSystem fs;
  // Longer than the 771 bytes written below, so an old tail left in place would show.
  fs.addFile(kScreen, std::string(2000, 'o'));
  ScreenFile file = Succeeded(Open(fs, "STATS.ANS", History(fs)));
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(2000, 'o'));  // untouched until bytes come
  Succeeded(file.write(std::string(771, 's')));  // the longest screen
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(771, 's'));
  // The read appears because the file already existed; a file created by the open shows none. Its
  // 3 matches the length of "day".
  EXPECT_EQ(EntriesFor(fs, kScreen),
            (std::vector<std::string>{"lock", "read 0 3", "hold", "cut 0", "write 771", "close"}));
  EXPECT_EQ(fs.openHandles(), 0);
}

// With no write before it, the close does the cutting, so yesterday's screen does not survive.
TEST(ScreenFileTest, ClosingWithoutBytesLeavesTheFileEmpty) {
  FakeFileSystem fs;
  fs.addFile(kScreen, "yesterday's screen");
  ScreenFile file = Succeeded(Open(fs, "STATS.ANS", History(fs)));
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(fs.bytesOf(kScreen), "");
  EXPECT_EQ(EntriesFor(fs, kScreen),
            (std::vector<std::string>{"lock", "read 0 3", "hold", "cut 0", "close"}));
}

TEST(ScreenFileTest, AFullDiskReleasesTheFileAtOnceWithWhatFitted) {
  FakeFileSystem fs;
  ScreenFile file = Succeeded(Open(fs, "STATS.ANS", History(fs)));
  // Room for 600 of the 760 bytes: the fake stores those, logs the 760 asked for and reports
  // failure.
  fs.diskRoom = 600;
  EXPECT_FALSE(file.write(std::string(760, 's')));
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(fs.openHandles(), 0);
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(600, 's'));
  // Released straight after the short write; nothing cut or written after it.
  EXPECT_EQ(EntriesFor(fs, kScreen),
            (std::vector<std::string>{"create", "lock", "hold", "cut 0", "write 760", "close"}));
  EXPECT_FALSE(CloseScreenFile(file)) << "closing a released file again";
  // Still the six entries from before, so the second close did not reach the file system.
  EXPECT_EQ(EntriesFor(fs, kScreen).size(), 6u);
}

// A failed cut comes out of the write, which does the cutting; a failed close comes out of
// CloseScreenFile.
TEST(ScreenFileTest, FailsWhenTheFileCannotBeEmptiedOrClosed) {
  for (bool cutFails : {true, false}) {
    FakeFileSystem fs;
    ScreenFile file = Succeeded(Open(fs, "STATS.ANS", History(fs)));
    fs.failCut = cutFails;
    if (!cutFails) fs.failingCloses.insert(kScreen);
    Step written = file.write("x");
    EXPECT_EQ(static_cast<bool>(written), !cutFails);
    if (written) {
      EXPECT_FALSE(CloseScreenFile(file));
    }
    // After the failed cut CloseScreenFile is not called, so the write must have released the
    // handle itself.
    EXPECT_EQ(fs.openHandles(), 0);
  }
}

TEST(OpenScreenFileTest, RefusesPathsThatNameNoFileBeforeTouchingTheDisk) {
  for (std::string path : {"", "*.ANS", "STAT?.ANS", "\tSTATS.ANS", "A\x01.ANS", "A\x1f"}) {
    FakeFileSystem fs;
    KnownFile history = History(fs);
    EXPECT_FALSE(Open(fs, path, history)) << "'" << path << "'";
    EXPECT_TRUE(fs.log.empty());
  }
}

// The relative spellings start from /data and fold to its HISTORY.DAT, which matches when case is
// ignored. LINK.ANS has another name but the same identity, so comparing paths alone would not
// catch it.
TEST(OpenScreenFileTest, RefusesEverySpellingOfTheHistoryFile) {
  for (std::string path : {"HISTORY.DAT", "history.dat", "./HISTORY.DAT", ".\\HISTORY.DAT",
                           "/DATA/HISTORY.DAT", "\\data\\history.dat", "../DATA/HISTORY.DAT",
                           "SUB\\..\\HISTORY.DAT", "HISTORY.DAT   ", "LINK.ANS"}) {
    FakeFileSystem fs;
    KnownFile history = History(fs);
    fs.addLink("/data/LINK.ANS", "/data/history.dat");
    EXPECT_FALSE(Open(fs, path, history)) << path;
    EXPECT_TRUE(fs.log.empty()) << path;
    EXPECT_EQ(fs.bytesOf("/data/history.dat"), "day");
  }
}

// MakeAbsolute keeps trailing blanks, so they must be dropped outside it; left in, they would
// create a file under another name.
TEST(OpenScreenFileTest, NamesTheFileWithoutItsTrailingBlanks) {
  FakeFileSystem fs;
  EXPECT_TRUE(Open(fs, "STATS.ANS   ", History(fs)));
  EXPECT_TRUE(fs.exists(kScreen));
}

TEST(OpenScreenFileTest, UsesAnExistingFileWhateverTheCaseOfItsName) {
  FakeFileSystem fs;
  fs.addDirectory("/data/misc");
  fs.addFile("/data/misc/neat.ans", "old");
  ScreenFile file = Succeeded(Open(fs, "MISC\\NEAT.ANS", History(fs)));
  Succeeded(file.write("new"));
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(fs.bytesOf("/data/misc/neat.ans"), "new");
  // Catches a second file created beside neat.ans under the typed spelling.
  EXPECT_FALSE(fs.exists("/data/misc/NEAT.ANS"));
}

TEST(OpenScreenFileTest, FailsWhenTheFileSystemRefuses) {
  FakeFileSystem fs;
  KnownFile history = History(fs);
  fs.addFile("/data/LOCKED.ANS", "kept", /*readOnly=*/true);
  // NOWHERE is not a directory the fake knows, so it will not create a file there.
  EXPECT_FALSE(Open(fs, "NOWHERE\\STATS.ANS", history));
  EXPECT_FALSE(Open(fs, "LOCKED.ANS", history));
  // Set last, because it would make the two opens above fail for the wrong reason.
  fs.failResolve = true;
  EXPECT_FALSE(Open(fs, "STATS.ANS", history));
  EXPECT_FALSE(fs.exists("/data/NOWHERE/STATS.ANS"));
  EXPECT_EQ(fs.bytesOf("/data/LOCKED.ANS"), "kept");
}

}  // namespace
}  // namespace bbneat
