// The POSIX file system on a real directory: which of the names that differ
// only in letter case a typed path reaches, and the descriptors its files
// get.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/file_system.h"
#include "support/fork_probe.h"
#include "support/scratch_files.h"
namespace bbneat {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using testing::WriteFileBytes;

std::string Upper(std::string text) {
  for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

// A name that exists as typed is the one; the lowest of its case twins
// (upper case before lower) only where none does; a name in no spelling
// keeps the upper-case one it is created with.
TEST(PosixFileSystemTest, ANameAsTypedWinsOverItsCaseTwins) {
  struct Case {
    std::vector<std::string> files;  // made in the board's folder
    std::string typed;
    std::string resolved;
  };
  for (const Case& c : std::vector<Case>{
           {{"neat.ans", "Neat.ans"}, "neat.ans", "neat.ans"},
           {{"neat.ans", "Neat.ans", "NEAT.ANS"}, "neat.ans", "neat.ans"},
           {{"neat.ans", "Neat.ans", "NEAT.ANS"}, "Neat.ans", "Neat.ans"},
           {{"nEAT.ans", "Neat.ans", "NEAT.ANS"}, "neat.ans", "NEAT.ANS"},
           {{"nEAT.ans", "Neat.ans"}, "neat.ans", "Neat.ans"},
           {{"misc/neat.ans", "Misc/neat.ans", "MISC/NEAT.ANS"}, "misc/neat.ans", "misc/neat.ans"},
           {{"Misc/neat.ans", "mISC/Neat.ans"}, "misc/Neat.ans", "Misc/neat.ans"},
           {{"Misc/x", "misc/y"}, "MISC/new.ans", "Misc/NEW.ANS"},
           {{}, "new.ans", "NEW.ANS"},
       }) {
    TemporaryDirectory dir;
    for (const std::string& file : c.files) {
      fs::create_directories((dir / file).parent_path());
      WriteFileBytes(dir / file, file);
    }
    std::string base = dir.path().string() + "/";
    WakeTimer wake;
    PosixFileSystem files(wake);
    PathText resolved;
    ASSERT_EQ(files.resolve(base + Upper(c.typed), base + c.typed, resolved),
              ResolveStatus::resolved)
        << c.typed;
    EXPECT_EQ(resolved.view(), base + c.resolved) << c.typed << " among " << c.files.size();
  }
}

// A directory whose names cannot be read for want of a descriptor tells
// nothing of which spelling exists: the resolve fails rather than give the
// name the run would make beside a twin in another case.
TEST(PosixFileSystemTest, ADirectoryThatCannotBeSearchedFailsTheLookUp) {
  if (!testing::ForkWorksHere()) GTEST_SKIP() << testing::kCannotForkHere;
  TemporaryDirectory dir;
  WriteFileBytes(dir / "Neat.ans", "old");
  std::string base = dir.path().string() + "/";
  int status = testing::InAChild([&] {
    WakeTimer wake;
    PosixFileSystem files(wake);
    PathText resolved;
    // No descriptor left for the listing; the names as given need none.
    struct rlimit none = {3, 3};
    if (::setrlimit(RLIMIT_NOFILE, &none) != 0) return 3;
    ResolveStatus found = files.resolve(base + "NEAT.ANS", base + "NEAT.ANS", resolved);
    if (found != ResolveStatus::lookUpFailed) return 1;
    return files.lastError() == EMFILE ? 0 : 2;
  });
  EXPECT_EQ(status, 0) << (status == 1 ? "resolved as if the name were new" : "another error");
}

// What the gate reads: a file opened for writing alone is read through an
// opening of its own, and the start of a path is read only where a regular
// file is there.
TEST(PosixFileSystemTest, ReadsAFileOpenedForWritingAloneAndOnlyRegularFilesByPath) {
  TemporaryDirectory dir;
  WriteFileBytes(dir / "history.dat", "days");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  WakeTimer wake;
  PosixFileSystem files(wake);
  int writeOnly = ::open((dir / "history.dat").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(writeOnly, 0);
  std::uint8_t bytes[8] = {};
  std::optional<std::size_t> got = files.readAt(FileHandle{writeOnly}, 0, bytes);
  ::close(writeOnly);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), *got), "days");

  struct Case {
    std::string name;
    StartOfPath::Found found;
    std::string bytes;
  };
  for (const Case& c : {Case{"history.dat", StartOfPath::Found::bytes, "days"},
                        Case{"missing", StartOfPath::Found::noFile, ""},
                        Case{"missing/below", StartOfPath::Found::noFile, ""},
                        Case{"pipe", StartOfPath::Found::noFile, ""}}) {
    PathText path;
    path.assign((dir / c.name).string());
    std::uint8_t start[8] = {};
    StartOfPath read = files.readStartOf(path, start);
    EXPECT_EQ(read.found, c.found) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(start), read.length), c.bytes) << c.name;
  }
}

// Whether an open made the file is told for certain: the gate takes a file
// the run made for none that a stream handed over at the start could be.
TEST(PosixFileSystemTest, AnOpenTellsWhetherItMadeTheFile) {
  TemporaryDirectory dir;
  WriteFileBytes(dir / "history.dat", "day");
  WakeTimer wake;
  PosixFileSystem files(wake);
  struct Case {
    const char* name;
    bool created;
  };
  // The second opening of NEW.ANS finds the file the first made.
  for (Case c : {Case{"history.dat", false}, Case{"NEW.ANS", true}, Case{"NEW.ANS", false}}) {
    PathText path;
    path.assign((dir / c.name).string());
    OpenResult opened = files.open(path, FileAccess::readWrite, /*createWhenMissing=*/true);
    ASSERT_EQ(opened.status, OpenStatus::opened) << c.name;
    EXPECT_EQ(opened.created, c.created) << c.name;
    EXPECT_TRUE(files.close(opened.handle));
  }
}

// Start-up opens the null device on a standard descriptor found closed;
// where there is none to open (an empty chroot), a file the run opens must
// still never take the number of standard output or error, which the
// console's text would then reach. Shown in a child whose three standard
// descriptors are closed, so that the lowest free numbers are theirs.
TEST(PosixFileSystemTest, FilesNeverTakeAStandardDescriptorsNumber) {
  if (!testing::ForkWorksHere()) GTEST_SKIP() << testing::kCannotForkHere;
  TemporaryDirectory dir;
  WriteFileBytes(dir / "history.dat", "day");
  PathText path;
  path.assign((dir / "history.dat").string());
  int status = testing::InAChild([&] {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::close(fd);
    WakeTimer wake;
    PosixFileSystem files(wake);
    int lowest = 1000;
    for (FileAccess access : {FileAccess::readOnly, FileAccess::readWrite, FileAccess::writeOnly}) {
      OpenResult opened = files.open(path, access, /*createWhenMissing=*/false);
      if (opened.status != OpenStatus::opened) return 2;
      lowest = std::min(lowest, static_cast<int>(opened.handle.value));
    }
    return lowest >= 3 ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << (status == 2    ? "an open failed"
                           : status == 1 ? "a file took a standard number"
                                         : "the child did not run or exit");
}

}  // namespace
}  // namespace bbneat
