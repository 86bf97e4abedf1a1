#include "main/argument.h"

namespace bbneat {

std::string_view TypedPath(std::string_view raw) {
  std::size_t start = raw.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::string_view typed = raw.substr(start);
  return typed.substr(0, typed.find_first_of(std::string_view("\r\0", 2)));
}

Step ReadArgument(std::string_view raw, bool tooLong, OutputPath& path) {
  path.clear();
  if (tooLong) return RunFailure{"the command line is too long"};
  for (char c : TypedPath(raw)) {
    path.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c);
  }
  return {};
}

}  // namespace bbneat
