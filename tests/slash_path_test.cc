/*
 * Checks how a typed path is joined to a current directory and how an absolute path is split into
 * names. The PathText given to MakeAbsolute is both input and output: it holds the current
 * directory before the call and the result after it, so each case starts with a fresh one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/text/slash_path.h"

namespace bbneat {
namespace {

// Both slashes separate names, and ".." takes off the name before it: "..\misc\neat.ans" drops
// "data" and gives /bbs/misc/neat.ans. At the root ".." changes nothing. "C:", "..." and a
// trailing blank are kept as ordinary name text.
TEST(MakeAbsoluteTest, WorksOutPathsTypedEitherWay) {
  struct Case {
    const char* path;
    const char* absolute;
  };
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
    PathText absolute;
    absolute.assign("/bbs/data");
    TypedNames typed;
    ASSERT_TRUE(MakeAbsolute(c.path, absolute, typed)) << c.path;
    EXPECT_EQ(absolute.view(), c.absolute) << c.path;
  }
}

// The names that came from the path, not from the current directory, and
// where each begins in what was typed: the last ones of the absolute path.
TEST(MakeAbsoluteTest, TellsWhereTypedNamesBegin) {
  struct Case {
    const char* path;
    std::vector<std::uint16_t> starts;
  };
  // In the third case the first ".." removes "sub" and the second "data"; x and y remain, typed at
  // offsets 10 and 14.
  for (const Case& c : std::vector<Case>{
           {"neat.ans", {0}},
           {"..\\misc\\neat.ans", {3, 8}},
           {"sub/../../x/./y", {10, 14}},  // ".." past the typed names takes the directory's
           {"/tmp/a", {1, 5}},
           {"", {}},
       }) {
    PathText absolute;
    absolute.assign("/bbs/data");
    TypedNames typed;
    ASSERT_TRUE(MakeAbsolute(c.path, absolute, typed)) << c.path;
    EXPECT_TRUE(typed.complete) << c.path;
    // Just the first count entries are compared, as the array may hold more.
    EXPECT_EQ(std::vector<std::uint16_t>(typed.start.begin(), typed.start.begin() + typed.count),
              c.starts)
        << c.path;
  }
}

TEST(MakeAbsoluteTest, RefusesWhatDoesNotFit) {
  PathText absolute;
  absolute.assign("/bbs");
  TypedNames typed;
  // The name alone is kLongestPath characters long, and "/bbs" and a slash come on top.
  EXPECT_FALSE(MakeAbsolute(std::string(kLongestPath, 'x'), absolute, typed));
}

TEST(NameWalkTest, GivesEachNameOfAnAbsolutePath) {
  NameWalk walk("/bbs/data/neat.ans");
  std::vector<std::pair<std::size_t, std::size_t>> names;
  std::size_t start, length;
  while (walk.next(start, length)) names.emplace_back(start, length);
  // Pairs of start and length: "data" begins at offset 5 and has 4 characters. The root has no
  // names, so its first step already ends the walk.
  EXPECT_EQ(names, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {5, 4}, {10, 8}}));
  NameWalk root("/");
  EXPECT_FALSE(root.next(start, length));
}

}  // namespace
}  // namespace bbneat
