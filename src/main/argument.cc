#include "main/argument.h"

#include "main/run_failure.h"

namespace bbneat {

std::string ReadArgument(std::string_view raw) {
  if (raw.size() > kLongestCommandLine) throw RunFailure("the command line is too long");
  std::size_t start = 0;
  while (start < raw.size() && raw[start] == ' ') ++start;
  std::string path;
  for (char c : raw.substr(start)) {
    if (c == '\r' || c == '\0') break;
    path += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
  }
  return path;
}

}  // namespace bbneat
