// The standing switches a sysop sets in the BBNEAT environment variable, the
// way DOS utilities take theirs (DIRCMD, COPYCMD): "/E /K /R", each "/" or
// "-" and a letter, in any case, separated by blanks or written joined
// ("/E/K/R", as in DIR /W/P). Without any, the program does exactly what it
// always did.
#pragma once

#include <string_view>

namespace bbneat {

struct Switches {
  bool exitStatus = false;    // /E: the exit status tells the outcome
  bool keepBulletin = false;  // /K: a failing history leaves the screen file as it was
  bool reason = false;        // /R: a line after the usage screen says why
  std::string_view unknown;   // the first switch that is none of them, as written
};

Switches ParseSwitches(std::string_view text);

}  // namespace bbneat
