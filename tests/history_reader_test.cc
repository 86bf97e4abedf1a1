#include <gtest/gtest.h>

#include "history/history_reader.h"
#include "common/run_failure.h"
#include "support/outcome.h"
#include "support/fake_platform.h"
#include "fixture/history_fixture.h"

namespace bbneat {
namespace {

using testing::FakeFileSystem;
using testing::Succeeded;

const std::string kHistory = "/data/history.dat";

TEST(HistoryReaderTest, ReadsOnlyTheLastCompleteRecord) {
  FakeFileSystem fs;
  DayFigures latest = testing::SampleDay();
  latest.dayCount = 0;  // not stored in the record
  fs.addFile(kHistory, testing::HistoryOf(3, latest) + std::string(44, '\x7F'));
  HistoryReader reader(fs);
  Succeeded(reader.open(true));
  DayFigures day = Succeeded(reader.readLatestDay());
  Succeeded(reader.close());

  latest.dayCount = 3;
  EXPECT_EQ(day, latest);
  std::vector<std::string> reads;
  for (const std::string& entry : fs.log) {
    if (entry.starts_with("read")) reads.push_back(entry);
  }
  EXPECT_EQ(reads, (std::vector<std::string>{"read /data/history.dat 90 45"}));
  EXPECT_EQ(fs.openHandles(), 0);
}

TEST(HistoryReaderTest, AsksOnlyToReadTheHistoryAndReadsOneThatMayOnlyBeRead) {
  FakeFileSystem fs;
  fs.addFile(kHistory, testing::HistoryOf(1, testing::SampleDay()), /*readOnly=*/true);
  HistoryReader reader(fs);
  Succeeded(reader.open(true));
  EXPECT_EQ(Succeeded(reader.readLatestDay()).callers, 23);
  Succeeded(reader.close());
  EXPECT_EQ(fs.log, (std::vector<std::string>{"open /data/history.dat readOnly",
                                              "read /data/history.dat 0 45",  // the latest
                                              "close /data/history.dat"}));
}

TEST(HistoryReaderTest, FailsAtTheOpenWhenTheHistoryCannotBeReadWithoutRetrying) {
  for (bool denied : {true, false}) {
    FakeFileSystem fs;
    fs.addFile(kHistory, testing::HistoryOf(1, testing::SampleDay()));
    if (denied) {
      fs.deniedAccess[kHistory] = {FileAccess::readOnly};
    } else {
      fs.refusedPaths.insert(kHistory);
    }
    HistoryReader reader(fs);
    EXPECT_FALSE(reader.open(true));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(fs.log, std::vector<std::string>{"open /data/history.dat readOnly"});
  }
}

TEST(HistoryReaderTest, FailsAtTheOpenWhenTheHistoryIsNoPlainFile) {
  FakeFileSystem fs;
  fs.addFile(kHistory, testing::HistoryOf(1, testing::SampleDay()))->kind = FileKind::pipe;
  HistoryReader reader(fs);
  EXPECT_FALSE(reader.open(true));
  EXPECT_FALSE(reader.isOpen());
  EXPECT_EQ(fs.openHandles(), 0);
  EXPECT_EQ(fs.log, (std::vector<std::string>{"open /data/history.dat readOnly",
                                              "close /data/history.dat"}));
}

TEST(HistoryReaderTest, CreatesAMissingHistoryEmptyAndThenHasNoDay) {
  FakeFileSystem fs;
  HistoryReader reader(fs);
  Succeeded(reader.open(true));
  EXPECT_EQ(fs.bytesOf(kHistory), "");
  EXPECT_FALSE(reader.readLatestDay());
}

TEST(HistoryReaderTest, FindsTheHistoryWhateverTheCaseOfItsName) {
  FakeFileSystem fs;
  fs.addFile("/data/HISTORY.DAT", testing::HistoryOf(2, testing::SampleDay()));
  HistoryReader reader(fs);
  Succeeded(reader.open(true));
  EXPECT_EQ(Succeeded(reader.readLatestDay()).dayCount, 2);
  EXPECT_FALSE(fs.exists(kHistory));
  EXPECT_EQ(reader.heldFile().path, "/data/HISTORY.DAT");
  EXPECT_EQ(reader.heldFile().identity, fs.files.at("/data/HISTORY.DAT")->identity);
}

TEST(HistoryReaderTest, FailsOnHistoriesWithoutAShowableDay) {
  for (std::size_t length : {std::size_t{0}, std::size_t{44}, std::size_t{1474560}}) {
    FakeFileSystem fs;
    fs.addFile(kHistory, std::string(length, '\0'));
    HistoryReader reader(fs);
    Succeeded(reader.open(true));
    EXPECT_FALSE(reader.readLatestDay()) << "length " << length;
  }
}

TEST(HistoryReaderTest, ReadsMissingBytesOfAShrunkenFileAsZero) {
  FakeFileSystem fs;
  HistoryRecord record = testing::EncodeDay(testing::SampleDay(), "12/22/26");
  fs.addFile(kHistory, testing::AsBytes(record).substr(0, 40));  // downloadK is gone
  fs.reportedLength = 45;
  HistoryReader reader(fs);
  Succeeded(reader.open(true));
  DayFigures day = Succeeded(reader.readLatestDay());
  EXPECT_EQ(day.uploadK, 1024);
  EXPECT_EQ(day.downloadK, 0);
}

TEST(HistoryReaderTest, FailsOnAReadOrLengthError) {
  for (bool lengthFails : {false, true}) {
    FakeFileSystem fs;
    fs.addFile(kHistory, testing::HistoryOf(2, testing::SampleDay()));
    fs.failRead = !lengthFails;
    fs.failLength = lengthFails;
    HistoryReader reader(fs);
    Succeeded(reader.open(true));
    EXPECT_FALSE(reader.readLatestDay());
  }
}

}  // namespace
}  // namespace bbneat
