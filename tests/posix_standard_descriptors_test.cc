// The start-up fill of standard descriptors that a launcher left closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/standard_descriptors.h"
#include "support/fork_probe.h"

namespace bbneat {
namespace {

// Each closed one becomes the null device, and one left open stays as it
// was: shown in a child, for each of the three closed on its own and all
// together.
TEST(PosixStandardDescriptorsTest, EachClosedOneIsFilledWithTheNullDevice) {
  if (!testing::ForkWorksHere()) GTEST_SKIP() << testing::kCannotForkHere;
  struct stat null;
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  for (int closed : {0, 1, 2, -1}) {
    int status = testing::InAChild([&] {
      struct stat before;
      if (::fstat(STDERR_FILENO, &before) != 0) return 9;
      for (int fd = 0; fd <= 2; ++fd) {
        if (closed == fd || closed == -1) ::close(fd);
      }
      FillClosedStandardDescriptors();
      for (int fd = 0; fd <= 2; ++fd) {
        struct stat info;
        if (::fstat(fd, &info) != 0) return 10 + fd;  // still closed
        bool isNull = S_ISCHR(info.st_mode) && info.st_rdev == null.st_rdev;
        bool wasClosed = closed == fd || closed == -1;
        if (wasClosed && !isNull) return 20 + fd;
        if (!wasClosed && fd == STDERR_FILENO && info.st_ino != before.st_ino) return 30 + fd;
        int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
        if (wasClosed && mode != (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY)) return 40 + fd;
      }
      return 0;
    });
    EXPECT_EQ(status, 0) << "descriptor " << closed << " closed (-1: all)";
  }
}

}  // namespace
}  // namespace bbneat
