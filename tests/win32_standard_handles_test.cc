// The start-up fill of standard handles that a parent left missing: set
// in this process, as a parent's CreateProcess would hand them on, and
// put back after each case.
#include "platform/win32/standard_handles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/handle_kind.h"

namespace bbneat {
namespace {

constexpr DWORD kStandard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// Each missing one (none at all, the invalid value, or a value that names
// nothing since its handle was closed) becomes NUL, readable for input and
// writable for output; the others stay as they were.
TEST(Win32StandardHandlesTest, EachMissingOneIsFilledWithNul) {
  HANDLE closed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(closed, nullptr);
  ASSERT_TRUE(::CloseHandle(closed));
  struct Missing {
    const char* label;
    HANDLE value;
  };
  const Missing missings[] = {{"none", nullptr}, {"invalid", INVALID_HANDLE_VALUE}, {"closed", closed}};
  for (const Missing& missing : missings) {
    for (DWORD which : kStandard) {
      SCOPED_TRACE(::testing::Message() << missing.label << " handle " << which);
      HANDLE before[3];
      for (int i = 0; i < 3; ++i) before[i] = ::GetStdHandle(kStandard[i]);
      ASSERT_TRUE(::SetStdHandle(which, missing.value));
      FillMissingStandardHandles();
      HANDLE filled = ::GetStdHandle(which);
      for (int i = 0; i < 3; ++i) {
        if (kStandard[i] != which) {
          EXPECT_EQ(::GetStdHandle(kStandard[i]), before[i]) << "left as it was";
        }
      }
      bool usable = filled != nullptr && filled != INVALID_HANDLE_VALUE;
      EXPECT_TRUE(usable);
      if (usable) {
        EXPECT_EQ(KindOf(filled), FileKind::nullDevice);
        char byte = 'x';
        DWORD moved = 1;
        if (which == STD_INPUT_HANDLE) {
          EXPECT_TRUE(::ReadFile(filled, &byte, 1, &moved, nullptr));
          EXPECT_EQ(moved, 0u) << "NUL has nothing to read";
        } else {
          EXPECT_TRUE(::WriteFile(filled, &byte, 1, &moved, nullptr));
        }
        ::CloseHandle(filled);
      }
      for (int i = 0; i < 3; ++i) ::SetStdHandle(kStandard[i], before[i]);
    }
  }
}

}  // namespace
}  // namespace bbneat
