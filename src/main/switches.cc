#include "main/switches.h"

namespace bbneat {

Switches ParseSwitches(std::string_view text) {
  Switches switches;
  const char* end = text.data() + text.size();
  for (const char* word = text.data(); word < end;) {
    const char* after = word;
    while (after < end && *after != ' ' && *after != '\t') ++after;
    std::string_view written(word, static_cast<std::size_t>(after - word));
    word = after + 1;
    if (written.empty()) continue;
    bool* named = nullptr;
    if (written.size() == 2 && (written[0] == '/' || written[0] == '-')) {
      char letter = written[1] | 0x20;  // any case
      named = letter == 'e' ? &switches.exitStatus
              : letter == 'k' ? &switches.keepBulletin
              : letter == 'r' ? &switches.reason
                              : nullptr;
    }
    if (named != nullptr) {
      *named = true;
    } else if (switches.unknown.empty()) {
      switches.unknown = written;
    }
  }
  return switches;
}

}  // namespace bbneat
