// The POSIX bounded write: every byte, or a failure once the time allowed
// has passed, on descriptors that wait as well as ones that do not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/write_all.h"
#include "support/fork_probe.h"

namespace bbneat {
namespace {

// A pipe whose reader never reads, filled: the write cannot be taken. A
// descriptor shared with the parent (standard output) must not be made
// non-blocking, so both kinds are shown; each gives up in the time given,
// not long after, and a second write on the same timer does too.
TEST(PosixWriteAllTest, GivesUpOnAFullPipeOnceTheTimeIsUp) {
  for (bool nonBlocking : {false, true}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    std::string fill(4096, 'f');
    while (::write(ends[1], fill.data(), fill.size()) > 0) {
    }
    if (!nonBlocking) ::fcntl(ends[1], F_SETFL, 0);
    WakeTimer wake;
    for (int attempt = 0; attempt < 2; ++attempt) {
      long start = MonotonicMilliseconds();
      errno = 0;
      EXPECT_FALSE(WriteAllWithin(ends[1], "more", 1, wake));
      long took = MonotonicMilliseconds() - start;
      EXPECT_EQ(errno, ETIMEDOUT);
      EXPECT_GE(took, 1000) << (nonBlocking ? "non-blocking" : "blocking");
      EXPECT_LT(took, 3000) << (nonBlocking ? "non-blocking" : "blocking");
    }
    ::close(ends[0]);
    ::close(ends[1]);
  }
}

// A reader that takes the bytes slowly is waited for: the write goes on as
// long as bytes keep going, and ends with every one of them.
TEST(PosixWriteAllTest, WritesEveryByteToAReaderThatKeepsUp) {
  if (!testing::ForkWorksHere()) GTEST_SKIP() << testing::kCannotForkHere;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::string bytes(200000, 'b');  // more than a pipe holds
  pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    ::close(ends[1]);
    char buffer[8192];
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) total += static_cast<std::size_t>(n);
    ::_exit(total == 200000 ? 0 : 1);
  }
  ::close(ends[0]);
  WakeTimer wake;
  EXPECT_TRUE(WriteAllWithin(ends[1], bytes, 5, wake));
  ::close(ends[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader got another count";
}

}  // namespace
}  // namespace bbneat
