// The standing switches in BBNEAT, as a sysop may write them.
#include "main/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bbneat {
namespace {

// Each row gives a text, the flags expected from E, K and R in that order, and the first piece not
// recognised, which is empty when all are known.
TEST(ParseSwitchesTest, TakesEachSwitchInAnyCaseAndEitherForm) {
  struct Case {
    std::string text;
    bool exitStatus, keepBulletin, reason;
    std::string unknown;
  };
  // A new mark ends the piece before it, and a piece counts only as a whole. So "/E/KR" splits
  // into "/E", which sets exitStatus, and "/KR", which is unknown and sets neither keepBulletin
  // nor reason. In "E/K" the bare "E" is unknown, yet "/K" still counts.
  for (const Case& c : std::vector<Case>{
           {"", false, false, false, ""},
           {"   ", false, false, false, ""},
           {"/E /K /R", true, true, true, ""},
           {"-e -k -r", true, true, true, ""},
           {"/r\t/E", true, false, true, ""},
           {"  /k  ", false, true, false, ""},
           {"/E /E", true, false, false, ""},
           {"/E /Q /X", true, false, false, "/Q"},  // the first unknown one is named
           {"/EK", false, false, false, "/EK"},     // a mark before each letter
           {"/E/K/R", true, true, true, ""},        // joined, as DIR /W/P
           {"-e/k", true, true, false, ""},
           {"/e-k", true, true, false, ""},
           {"/R/e -K", true, true, true, ""},
           {"/E/Q/R", true, false, true, "/Q"},     // the others still count
           {"/E/KR", true, false, false, "/KR"},
           {"/E/", true, false, false, "/"},
           {"//R", false, false, true, "/"},
           {"E/K", false, true, false, "E"},
           {"/E/X /Q", true, false, false, "/X"},
           {"E", false, false, false, "E"},
           {"/", false, false, false, "/"},
           {"/? /R", false, false, true, "/?"},
       }) {
    Switches switches = ParseSwitches(c.text);
    // The quotes in the message make blank inputs such as "   " visible when a row fails.
    EXPECT_EQ(switches.exitStatus, c.exitStatus) << "'" << c.text << "'";
    EXPECT_EQ(switches.keepBulletin, c.keepBulletin) << "'" << c.text << "'";
    EXPECT_EQ(switches.reason, c.reason) << "'" << c.text << "'";
    EXPECT_EQ(switches.unknown, c.unknown) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace bbneat
