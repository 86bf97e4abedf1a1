// Reads the BBNEAT variable's words, and each word's switches, which may
// follow one another without a blank.
#include "main/switches.h"

namespace bbneat {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSwitchMark(char c) { return c == '/' || c == '-'; }

// The flag a switch of two characters names, or nullptr for anything else.
bool* NamedFlag(Switches& switches, std::string_view written) {
  if (written.size() != 2 || !IsSwitchMark(written[0])) return nullptr;
  char letter = written[1] | 0x20;  // any case
  return letter == 'e'   ? &switches.exitStatus
         : letter == 'k' ? &switches.keepBulletin
         : letter == 'r' ? &switches.reason
                         : nullptr;
}

void TakeSwitch(Switches& switches, std::string_view written) {
  if (bool* named = NamedFlag(switches, written)) {
    *named = true;
  } else if (switches.unknown.empty()) {
    switches.unknown = written;
  }
}

}  // namespace

// Each switch as written runs from its first character up to the next
// blank or switch mark; a word that does not begin with a mark makes one
// unknown switch of what comes before its first mark.
Switches ParseSwitches(std::string_view text) {
  Switches switches;
  const char* end = text.data() + text.size();
  for (const char* from = text.data(); from < end;) {
    if (IsBlank(*from)) {
      ++from;
      continue;
    }
    const char* after = from + 1;
    while (after < end && !IsBlank(*after) && !IsSwitchMark(*after)) ++after;
    TakeSwitch(switches, std::string_view(from, static_cast<std::size_t>(after - from)));
    from = after;
  }
  return switches;
}

}  // namespace bbneat
