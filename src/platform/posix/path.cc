/*
 * Reduces a path to a list of names, with "." and ".." worked out on the way, and joins such a
 * list into one spelling with single slashes.
 */
#include "platform/posix/path.h"

#include <algorithm>

namespace bbneat {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// Treats `names` as a stack that a second call continues: "/a/b", then "..\c", leaves a and c.
void AppendNames(std::string_view path, std::vector<std::string>& names) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view name = path.substr(start, end - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.emplace_back(name);
    }
    // After the last name this is size + 1, which ends the loop; a trailing separator gives one
    // empty name first, which is dropped.
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string> AbsoluteNames(std::string_view currentDirectory,
                                       std::string_view path) {
  std::vector<std::string> names;
  if (path.empty() || !IsSeparator(path.front())) AppendNames(currentDirectory, names);
  AppendNames(path, names);
  return names;
}

std::string JoinAbsolute(const std::vector<std::string>& names) {
  if (names.empty()) return "/";
  std::string joined;
  for (const std::string& name : names) {
    joined += '/';
    joined += name;
  }
  return joined;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  // Given both ends, std::equal finds texts of different length unequal and never reads past the
  // shorter.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace bbneat
