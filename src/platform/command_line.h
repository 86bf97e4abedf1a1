// The text of the command line after the program's name.
#pragma once

#include <string>

namespace bbneat {

// Everything the command line holds after the program's name. Where the
// system hands over a list of words, they are joined by single blanks.
std::string RawArgumentText(int argc, char** argv);

}  // namespace bbneat
