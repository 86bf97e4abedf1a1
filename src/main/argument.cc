#include "main/argument.h"

namespace bbneat {

OrFailure<OutputPath> ReadArgument(std::string_view raw) {
  if (raw.size() > kLongestCommandLine) return RunFailure{"the command line is too long"};
  std::size_t start = 0;
  while (start < raw.size() && raw[start] == ' ') ++start;
  OutputPath path;
  for (char c : raw.substr(start)) {
    if (c == '\r' || c == '\0') break;
    path.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c);
  }
  return path;
}

}  // namespace bbneat
