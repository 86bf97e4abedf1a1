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

// One switch as written: from `from` up to the next switch mark after its
// first character, or the end of the word. A word that does not begin with
// a mark makes one switch of what comes before its first mark.
const char* EndOfSwitch(const char* from, const char* wordEnd) {
  const char* after = from + 1;
  while (after < wordEnd && !IsSwitchMark(*after)) ++after;
  return after;
}

void TakeSwitch(Switches& switches, std::string_view written) {
  if (bool* named = NamedFlag(switches, written)) {
    *named = true;
  } else if (switches.unknown.empty()) {
    switches.unknown = written;
  }
}

}  // namespace

Switches ParseSwitches(std::string_view text) {
  Switches switches;
  const char* end = text.data() + text.size();
  for (const char* word = text.data(); word < end;) {
    if (IsBlank(*word)) {
      ++word;
      continue;
    }
    const char* wordEnd = word;
    while (wordEnd < end && !IsBlank(*wordEnd)) ++wordEnd;
    for (const char* from = word; from < wordEnd;) {
      const char* after = EndOfSwitch(from, wordEnd);
      TakeSwitch(switches, std::string_view(from, static_cast<std::size_t>(after - from)));
      from = after;
    }
    word = wordEnd;
  }
  return switches;
}

}  // namespace bbneat
