#include <gtest/gtest.h>

#include "main/argument.h"
#include "common/run_failure.h"
#include "support/outcome.h"

namespace bbneat {
namespace {

TEST(ReadArgumentTest, SkipsLeadingBlanksAndUpperCasesAsciiLettersOnly) {
  struct Case {
    std::string raw;
    std::string path;
  };
  for (const Case& c : std::vector<Case>{
           {"", ""},
           {"    ", ""},
           {"   stats.ans", "STATS.ANS"},
           {"c:\\renegade\\misc\\neat.ans", "C:\\RENEGADE\\MISC\\NEAT.ANS"},
           {"\tstats.ans", "\tSTATS.ANS"},
           {"a b.ans  ", "A B.ANS  "},
           {"m\xe9t\x84o-1_2.ans", "M\xe9T\x84O-1_2.ANS"},
           {"neat.ans\rjunk", "NEAT.ANS"},
           {std::string("neat\0.ans", 9), "NEAT"},
           {"{zZ}[aA]`~@", "{ZZ}[AA]`~@"},
       }) {
    OutputPath path;
    testing::Succeeded(ReadArgument(c.raw, false, path));
    EXPECT_EQ(path.view(), c.path) << "raw '" << c.raw << "'";
    // The typed spelling is the same bytes before the letters changed.
    std::string_view typed = TypedPath(c.raw);
    EXPECT_EQ(typed.size(), c.path.size()) << "raw '" << c.raw << "'";
    EXPECT_NE(c.raw.find(typed), std::string::npos) << "raw '" << c.raw << "'";
  }
}

TEST(ReadArgumentTest, RefusesACommandLineTheSystemFoundTooLong) {
  OutputPath path;
  testing::Succeeded(ReadArgument(std::string(126, 'a'), false, path));
  EXPECT_EQ(path.view(), std::string(126, 'A'));
  EXPECT_FALSE(ReadArgument(std::string(126, 'a'), true, path));
}

}  // namespace
}  // namespace bbneat
