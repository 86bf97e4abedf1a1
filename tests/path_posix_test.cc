/*
 * Tests the path arithmetic and the name comparison of the POSIX side on plain strings, with
 * /bbs/data as the current directory.
 */
#include <gtest/gtest.h>

#include "platform/posix/path.h"

namespace bbneat {
namespace {

TEST(AbsoluteNamesTest, WorksOutPathsTypedEitherWay) {
  struct Case {
    const char* path;
    const char* absolute;
  };
  // Both slashes separate names, and ".." at the root stays there. A drive letter has no special
  // meaning, so "C:" becomes an ordinary name below the current directory.
  for (Case c : {
           Case{"neat.ans", "/bbs/data/neat.ans"},
           Case{"", "/bbs/data"},
           Case{".", "/bbs/data"},
           Case{"..\\misc\\neat.ans", "/bbs/misc/neat.ans"},
           Case{"../misc/neat.ans", "/bbs/misc/neat.ans"},
           Case{"./sub//x/.\\y", "/bbs/data/sub/x/y"},
           Case{"\\tmp\\neat.ans", "/tmp/neat.ans"},
           Case{"/tmp/", "/tmp"},
           Case{"/../../x", "/x"},
           Case{"../../../../..", "/"},
           Case{"C:\\RENEGADE\\MISC", "/bbs/data/C:/RENEGADE/MISC"},
           Case{"...", "/bbs/data/..."},
           Case{"caf\xc3\xa9/NEAT.ANS ", "/bbs/data/caf\xc3\xa9/NEAT.ANS "},
       }) {
    EXPECT_EQ(JoinAbsolute(AbsoluteNames("/bbs/data", c.path)), c.absolute) << c.path;
  }
}

TEST(SameNameIgnoringCaseTest, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(SameNameIgnoringCase("History.DAT", "history.dat"));
  EXPECT_FALSE(SameNameIgnoringCase("history.dat", "history.da"));
  EXPECT_FALSE(SameNameIgnoringCase("\xc3\xa9", "\xc3\x89"));  // é and É stay apart
  // These two differ only by 0x20, as a letter's two cases do, so folding by that bit alone would
  // wrongly match them.
  EXPECT_FALSE(SameNameIgnoringCase("[", "{"));
}

}  // namespace
}  // namespace bbneat
