/*
 * Checks how the raw text of a command line becomes an output path or a request. ReadArgument
 * fills an OutputPath with upper-cased bytes, TypedPath gives the same stretch as it was typed,
 * and RequestOf separately chooses between help, version and an ordinary run.
 */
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
  // Only spaces are skipped in front: a tab stays, and so do trailing spaces. A carriage return or
  // a NUL ends the path; the explicit length 9 is what carries the bytes after the NUL into the
  // string.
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
    // For blank input the typed path is empty and find() succeeds at 0, so there the size check
    // alone decides.
    EXPECT_NE(c.raw.find(typed), std::string::npos) << "raw '" << c.raw << "'";
  }
}

TEST(ReadArgumentTest, RefusesACommandLineTheSystemFoundTooLong) {
  OutputPath path;
  testing::Succeeded(ReadArgument(std::string(126, 'a'), false, path));
  EXPECT_EQ(path.view(), std::string(126, 'A'));
  // The same text was just accepted, so only the flag can cause this refusal.
  EXPECT_FALSE(ReadArgument(std::string(126, 'a'), true, path));
}

// The help text and the version are asked by the whole command line alone;
// anything else is a path, as it always was.
TEST(RequestOfTest, HelpAndVersionAreTheWholeTextInAnyCase) {
  struct Case {
    std::string raw;
    // Whether "/?" asks for help; a path such as " stats.ans" is a run even when it is set.
    bool slashQuestion;
    Request request;
  };
  for (const Case& c : std::vector<Case>{
           {" --help", false, Request::help},
           {"--HELP  ", false, Request::help},
           {"  -h", false, Request::help},
           {" -H", false, Request::help},
           {" /?", true, Request::help},
           {" /?", false, Request::run},  // a path where "/?" asks nothing of programs
           {" --version", false, Request::version},
           {" --Version ", true, Request::version},
           {" --help me", false, Request::run},
           {" --helps", false, Request::run},
           {" -", false, Request::run},
           {" h", false, Request::run},
           {"", false, Request::run},
           {" stats.ans", true, Request::run},
       }) {
    EXPECT_EQ(RequestOf(c.raw, c.slashQuestion), c.request) << "'" << c.raw << "'";
  }
}

}  // namespace
}  // namespace bbneat
