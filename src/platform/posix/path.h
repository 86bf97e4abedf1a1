// Spelling of paths on POSIX systems for a program whose users type them the
// DOS way: both '/' and '\' separate names, "." is the directory itself and
// ".." its parent, worked out on the text alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bbneat {

// The names from the root down to what the path reaches. A path that starts
// with a separator begins at the root, any other at the current directory.
// ".." at the root stays at the root.
std::vector<std::string> AbsoluteNames(std::string_view currentDirectory,
                                       std::string_view path);

// "/" followed by the names joined by "/".
std::string JoinAbsolute(const std::vector<std::string>& names);

// Equal when the texts differ at most in the case of ASCII letters.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace bbneat
