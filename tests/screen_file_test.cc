#include <gtest/gtest.h>

#include "common/run_failure.h"
#include "main/screen_file.h"
#include "support/fake_platform.h"
#include "support/outcome.h"

namespace bbneat {
namespace {

using testing::FakeFileSystem;
using testing::Succeeded;

const std::string kScreen = "/data/STATS.ANS";

HeldFile History(FakeFileSystem& fs) {
  if (!fs.exists("/data/history.dat")) fs.addFile("/data/history.dat", "day");
  HeldFile held;
  held.foldedPath = FoldPath("/data/history.dat");
  held.identity = fs.files.at("/data/history.dat")->identity;
  return held;
}

std::vector<std::string> EntriesFor(const FakeFileSystem& fs, const std::string& path) {
  std::vector<std::string> entries;
  for (const std::string& entry : fs.log) {
    if (entry.find(path) != std::string::npos && !entry.starts_with("open")) {
      entries.push_back(entry.substr(0, entry.find(' ')) + entry.substr(entry.find(path) + path.size()));
    }
  }
  return entries;
}

TEST(ScreenFileTest, WritesThroughA512ByteBufferAndDiscardsOldContentsFirst) {
  FakeFileSystem fs;
  fs.addFile(kScreen, std::string(2000, 'o'));
  ScreenFile file = Succeeded(OpenScreenFile(fs, "STATS.ANS", History(fs)));
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(2000, 'o'));  // untouched until bytes come
  Succeeded(file.write(std::string(700, 'a')));
  Succeeded(file.write(std::string(60, 'b')));
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(700, 'a') + std::string(60, 'b'));
  EXPECT_EQ(EntriesFor(fs, kScreen),
            (std::vector<std::string>{"cut 0", "write 512", "write 248", "close"}));
  EXPECT_EQ(fs.openHandles(), 0);
}

TEST(ScreenFileTest, ClosingWithoutBytesLeavesTheFileEmpty) {
  FakeFileSystem fs;
  fs.addFile(kScreen, "yesterday's screen");
  ScreenFile file = Succeeded(OpenScreenFile(fs, "STATS.ANS", History(fs)));
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(fs.bytesOf(kScreen), "");
}

TEST(ScreenFileTest, AFullDiskReleasesTheFileAtOnceWithWhatFitted) {
  FakeFileSystem fs;
  ScreenFile file = Succeeded(OpenScreenFile(fs, "STATS.ANS", History(fs)));
  fs.diskRoom = 600;
  Succeeded(file.write(std::string(760, 's')));  // the first 512 fit; the rest waits in the buffer
  EXPECT_FALSE(CloseScreenFile(file));
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(fs.openHandles(), 0);
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(600, 's'));
  std::vector<std::string> entries = EntriesFor(fs, kScreen);
  ASSERT_GE(entries.size(), 2u);
  // Released straight after the short write; nothing cut or written after it.
  EXPECT_EQ(entries[entries.size() - 2], "write 248");
  EXPECT_EQ(entries.back(), "close");
}

TEST(ScreenFileTest, FailsWhenTheFileCannotBeEmptiedOrClosed) {
  for (bool cutFails : {true, false}) {
    FakeFileSystem fs;
    ScreenFile file = Succeeded(OpenScreenFile(fs, "STATS.ANS", History(fs)));
    fs.failCut = cutFails;
    if (!cutFails) fs.failingCloses.insert(kScreen);
    Succeeded(file.write("x"));
    EXPECT_FALSE(CloseScreenFile(file));
    EXPECT_EQ(fs.openHandles(), 0);
  }
}

TEST(OpenScreenFileTest, RefusesPathsThatNameNoFileBeforeTouchingTheDisk) {
  for (std::string path : {"", "*.ANS", "STAT?.ANS", "\tSTATS.ANS", "A\x01.ANS", "A\x1f"}) {
    FakeFileSystem fs;
    HeldFile history = History(fs);
    EXPECT_FALSE(OpenScreenFile(fs, path, history)) << "'" << path << "'";
    EXPECT_TRUE(fs.log.empty());
  }
}

TEST(OpenScreenFileTest, RefusesEverySpellingOfTheHistoryFile) {
  for (std::string path : {"HISTORY.DAT", "history.dat", "./HISTORY.DAT", ".\\HISTORY.DAT",
                           "/DATA/HISTORY.DAT", "\\data\\history.dat", "../DATA/HISTORY.DAT",
                           "SUB\\..\\HISTORY.DAT", "HISTORY.DAT   ", "LINK.ANS"}) {
    FakeFileSystem fs;
    HeldFile history = History(fs);
    fs.addLink("/data/LINK.ANS", "/data/history.dat");
    EXPECT_FALSE(OpenScreenFile(fs, path, history)) << path;
    EXPECT_TRUE(fs.log.empty()) << path;
    EXPECT_EQ(fs.bytesOf("/data/history.dat"), "day");
  }
}

TEST(OpenScreenFileTest, NamesTheFileWithoutItsTrailingBlanks) {
  FakeFileSystem fs;
  EXPECT_TRUE(OpenScreenFile(fs, "STATS.ANS   ", History(fs)));
  EXPECT_TRUE(fs.exists(kScreen));
}

TEST(OpenScreenFileTest, UsesAnExistingFileWhateverTheCaseOfItsName) {
  FakeFileSystem fs;
  fs.addDirectory("/data/misc");
  fs.addFile("/data/misc/neat.ans", "old");
  ScreenFile file = Succeeded(OpenScreenFile(fs, "MISC\\NEAT.ANS", History(fs)));
  Succeeded(file.write("new"));
  Succeeded(CloseScreenFile(file));
  EXPECT_EQ(fs.bytesOf("/data/misc/neat.ans"), "new");
  EXPECT_FALSE(fs.exists("/data/misc/NEAT.ANS"));
}

TEST(OpenScreenFileTest, FailsWhenTheFileSystemRefuses) {
  FakeFileSystem fs;
  HeldFile history = History(fs);
  fs.addFile("/data/LOCKED.ANS", "kept", /*readOnly=*/true);
  EXPECT_FALSE(OpenScreenFile(fs, "NOWHERE\\STATS.ANS", history));
  EXPECT_FALSE(OpenScreenFile(fs, "LOCKED.ANS", history));
  fs.failResolve = true;
  EXPECT_FALSE(OpenScreenFile(fs, "STATS.ANS", history));
  EXPECT_FALSE(fs.exists("/data/NOWHERE/STATS.ANS"));
  EXPECT_EQ(fs.bytesOf("/data/LOCKED.ANS"), "kept");
}

}  // namespace
}  // namespace bbneat
