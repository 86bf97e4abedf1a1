// POSIX hands the program its arguments as words; the command line the
// program expects is those words joined by single blanks.
#include "platform/command_line.h"

namespace bbneat {

std::string RawArgumentText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace bbneat
