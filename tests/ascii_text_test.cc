// Letter case as the program's texts have it: only ASCII letters fold,
// whatever the bytes above 127 are in a code page.
#include <gtest/gtest.h>

#include "common/ascii_text.h"

namespace bbneat {
namespace {

TEST(SameIgnoringCaseTest, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(SameIgnoringCase("History.DAT", "history.dat"));
  EXPECT_FALSE(SameIgnoringCase("history.dat", "history.da"));
  EXPECT_FALSE(SameIgnoringCase("\xc3\xa9", "\xc3\x89"));  // é and É stay apart
  EXPECT_FALSE(SameIgnoringCase("[", "{"));
}

}  // namespace
}  // namespace bbneat
