// The Windows write of every byte, against a write call that answers as
// the test says: Windows' own ways of taking less than it was given, or
// nothing, with or without a reason; and the bound on a write that waits.
#include "platform/win32/bounded_write.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace bbneat {
namespace {

// One call's answer: whether it succeeded, how many bytes it took at most,
// and the error it left.
struct Answer {
  BOOL succeeded;
  DWORD takes;
  DWORD lastError = ERROR_SUCCESS;
};

// The answers of the case being run, in order, and what the calls took.
struct Script {
  std::vector<Answer> answers;
  std::size_t calls = 0;
  std::string taken;
};
Script* script = nullptr;

BOOL WINAPI ScriptedWrite(HANDLE, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED) {
  const Answer& answer = script->answers.at(script->calls++);
  *written = answer.succeeded ? std::min(size, answer.takes) : 0;
  script->taken.append(static_cast<const char*>(data), *written);
  ::SetLastError(answer.lastError);
  return answer.succeeded;
}

TEST(Win32BoundedWriteTest, EveryByteOrAFailureWithAReasonWhateverWindowsSaid) {
  struct Case {
    const char* label;
    std::vector<Answer> answers;
    bool written;
    DWORD error;      // when not written
    const char* taken;
  };
  const Case cases[] = {
      {"all at once", {{TRUE, 100}}, true, 0, "screen"},
      {"a few bytes a call", {{TRUE, 2}, {TRUE, 1}, {TRUE, 3}}, true, 0, "screen"},
      {"refused with a reason", {{TRUE, 2}, {FALSE, 0, ERROR_NO_DATA}}, false, ERROR_NO_DATA, "sc"},
      {"refused without a reason", {{FALSE, 0, ERROR_SUCCESS}}, false, ERROR_WRITE_FAULT, ""},
      {"refused without a reason after some bytes", {{TRUE, 4}, {FALSE, 0, ERROR_SUCCESS}}, false,
       ERROR_WRITE_FAULT, "scre"},
      {"taking nothing", {{TRUE, 0}}, false, ERROR_DISK_FULL, ""},
      {"taking nothing after some bytes", {{TRUE, 3}, {TRUE, 0}}, false, ERROR_DISK_FULL, "scr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Script scripted;
    scripted.answers = c.answers;
    script = &scripted;
    DWORD error = ERROR_SUCCESS;
    bool written = WriteEveryByte(nullptr, "screen", error, ScriptedWrite);
    EXPECT_EQ(written, c.written);
    if (!c.written) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(scripted.taken, c.taken);
    EXPECT_EQ(scripted.calls, c.answers.size()) << "no call after a failure";
  }
  script = nullptr;
}

// A pipe whose reader never reads, full after its first byte: the write
// is given up once the time given has passed, and not much later (the
// cancel is waited for a second at most).
TEST(Win32BoundedWriteTest, AWriteThatWaitsIsGivenUpInTheTimeGiven) {
  HANDLE reader, writer;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 1));
  constexpr DWORD kGiven = 300;
  constexpr auto kCancelAndMargin = std::chrono::milliseconds(2000);
  std::string bytes(64 * 1024, 'x');  // more than any pipe buffer takes
  DWORD error = ERROR_SUCCESS;
  auto start = std::chrono::steady_clock::now();
  bool written = WriteWithin(writer, bytes, kGiven, error);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(written);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_GE(took, std::chrono::milliseconds(kGiven));
  EXPECT_LT(took, std::chrono::milliseconds(kGiven) + kCancelAndMargin);
  ::CloseHandle(writer);
  ::CloseHandle(reader);
}

}  // namespace
}  // namespace bbneat
