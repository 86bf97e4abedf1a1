#include <gtest/gtest.h>

#include "main/run_failure.h"
#include "main/screen_file.h"
#include "support/fake_platform.h"

namespace bbneat {
namespace {

using testing::FakeFileSystem;

const std::string kScreen = "/data/STATS.ANS";

HeldFile History(FakeFileSystem& fs) {
  if (!fs.exists("/data/history.dat")) fs.addFile("/data/history.dat", "day");
  return HeldFile{"/data/history.dat", fs.files.at("/data/history.dat")->identity};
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
  ScreenFile file = OpenScreenFile(fs, "STATS.ANS", History(fs));
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(2000, 'o'));  // untouched until bytes come
  file.write(std::string(700, 'a'));
  file.write(std::string(60, 'b'));
  CloseScreenFile(file);
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(700, 'a') + std::string(60, 'b'));
  EXPECT_EQ(EntriesFor(fs, kScreen),
            (std::vector<std::string>{"cut 0", "write 512", "write 248", "close"}));
  EXPECT_EQ(fs.openHandles(), 0);
}

TEST(ScreenFileTest, ClosingWithoutBytesLeavesTheFileEmpty) {
  FakeFileSystem fs;
  fs.addFile(kScreen, "yesterday's screen");
  ScreenFile file = OpenScreenFile(fs, "STATS.ANS", History(fs));
  CloseScreenFile(file);
  EXPECT_EQ(fs.bytesOf(kScreen), "");
}

TEST(ScreenFileTest, AFullDiskReleasesTheFileAtOnceWithWhatFitted) {
  FakeFileSystem fs;
  ScreenFile file = OpenScreenFile(fs, "STATS.ANS", History(fs));
  fs.diskRoom = 600;
  file.write(std::string(760, 's'));  // the first 512 fit; the rest waits in the buffer
  EXPECT_THROW(CloseScreenFile(file), RunFailure);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(fs.openHandles(), 0);
  EXPECT_EQ(fs.bytesOf(kScreen), std::string(600, 's'));
  EXPECT_EQ(EntriesFor(fs, kScreen).back(), "write 248");  // no cut, no close after it
}

TEST(ScreenFileTest, FailsWhenTheFileCannotBeEmptiedOrClosed) {
  for (bool cutFails : {true, false}) {
    FakeFileSystem fs;
    ScreenFile file = OpenScreenFile(fs, "STATS.ANS", History(fs));
    fs.failCut = cutFails;
    if (!cutFails) fs.failingCloses.insert(kScreen);
    file.write("x");
    EXPECT_THROW(CloseScreenFile(file), RunFailure);
    EXPECT_EQ(fs.openHandles(), 0);
  }
}

TEST(OpenScreenFileTest, RefusesPathsThatNameNoFileBeforeTouchingTheDisk) {
  for (std::string path : {"", "*.ANS", "STAT?.ANS", "\tSTATS.ANS", "A\x01.ANS", "A\x1f"}) {
    FakeFileSystem fs;
    HeldFile history = History(fs);
    EXPECT_THROW(OpenScreenFile(fs, path, history), RunFailure) << "'" << path << "'";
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
    EXPECT_THROW(OpenScreenFile(fs, path, history), RunFailure) << path;
    EXPECT_TRUE(fs.log.empty()) << path;
    EXPECT_EQ(fs.bytesOf("/data/history.dat"), "day");
  }
}

TEST(OpenScreenFileTest, NamesTheFileWithoutItsTrailingBlanks) {
  FakeFileSystem fs;
  ScreenFile file = OpenScreenFile(fs, "STATS.ANS   ", History(fs));
  EXPECT_TRUE(fs.exists(kScreen));
}

TEST(OpenScreenFileTest, UsesAnExistingFileWhateverTheCaseOfItsName) {
  FakeFileSystem fs;
  fs.addDirectory("/data/misc");
  fs.addFile("/data/misc/neat.ans", "old");
  ScreenFile file = OpenScreenFile(fs, "MISC\\NEAT.ANS", History(fs));
  file.write("new");
  CloseScreenFile(file);
  EXPECT_EQ(fs.bytesOf("/data/misc/neat.ans"), "new");
  EXPECT_FALSE(fs.exists("/data/misc/NEAT.ANS"));
}

TEST(OpenScreenFileTest, FailsWhenTheFileSystemRefuses) {
  FakeFileSystem fs;
  HeldFile history = History(fs);
  fs.addFile("/data/LOCKED.ANS", "kept", /*readOnly=*/true);
  EXPECT_THROW(OpenScreenFile(fs, "NOWHERE\\STATS.ANS", history), RunFailure);
  EXPECT_THROW(OpenScreenFile(fs, "LOCKED.ANS", history), RunFailure);
  fs.failResolve = true;
  EXPECT_THROW(OpenScreenFile(fs, "STATS.ANS", history), RunFailure);
  EXPECT_FALSE(fs.exists("/data/NOWHERE/STATS.ANS"));
  EXPECT_EQ(fs.bytesOf("/data/LOCKED.ANS"), "kept");
}

}  // namespace
}  // namespace bbneat
