// Spelling of paths on POSIX systems for a program whose users type them the
// DOS way: both '/' and '\' separate names, "." is the directory itself and
// ".." its parent, worked out on the text alone. No heap: a run's paths live
// in fixed buffers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/fixed_text.h"

namespace bbneat {

// Where the last names of an absolute path begin in the text that was
// typed; the names before them are the current directory's.
struct TypedNames {
  // A name and its separator take at least two characters of a command
  // line; a longer path than that records none.
  static constexpr std::size_t kMost = 64;
  std::array<std::uint16_t, kMost> start{};
  std::size_t count = 0;
  bool complete = true;  // false: too many to record, none is used
};

// Makes `into`, which holds the current directory (an absolute path), the
// absolute path that `path` names: from the root when it starts with a
// separator, else from the current directory; "/" and the names joined by
// "/", or "/" alone for the root. ".." at the root stays at the root. False
// when it does not fit.
bool MakeAbsolute(std::string_view path, PathText& into, TypedNames& typed);

// Whether the path is relative, so that MakeAbsolute needs the current
// directory.
bool IsRelative(std::string_view path);

// The names of an absolute path, one after another.
class NameWalk {
 public:
  explicit NameWalk(std::string_view absolutePath) : path_(absolutePath) {}
  // The next name's place in the path: false after the last one.
  bool next(std::size_t& start, std::size_t& length);

 private:
  std::string_view path_;
  std::size_t at_ = 0;
};

}  // namespace bbneat
