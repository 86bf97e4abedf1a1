// The POSIX file system's resolving of paths on a real directory: which of
// the names that differ only in letter case a typed path reaches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/file_system.h"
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
    PosixFileSystem files;
    PathText resolved;
    ASSERT_TRUE(files.resolve(base + Upper(c.typed),
                              base + c.typed, resolved))
        << c.typed;
    EXPECT_EQ(resolved.view(), base + c.resolved) << c.typed << " among " << c.files.size();
  }
}

}  // namespace
}  // namespace bbneat
