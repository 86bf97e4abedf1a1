#include "platform/text/slash_path.h"

namespace bbneat {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The length the path has without its last name ("/a/b" to "/a", "/a" to "").
std::size_t WithoutLastName(std::string_view path) {
  std::size_t last = path.rfind('/');
  return last == std::string_view::npos ? 0 : last;
}

// Appends the names of `text` to `into` (absolute, "" for the root);
// `typed` records those that come from the typed path.
bool AppendNames(std::string_view text, PathText& into, TypedNames* typed) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::string_view name(text.data() + start, end - start);
    if (name == "..") {
      into.truncate(WithoutLastName(into));
      if (typed && typed->count > 0) --typed->count;
    } else if (!name.empty() && name != ".") {
      if (!into.push_back('/') || !into.append(name)) return false;
      if (typed && typed->count < TypedNames::kMost) {
        typed->start[typed->count++] = static_cast<std::uint16_t>(start);
      } else if (typed) {
        typed->complete = false;
      }
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

bool IsRelative(std::string_view path) { return path.empty() || !IsSeparator(path.front()); }

bool MakeAbsolute(std::string_view path, PathText& into, TypedNames& typed) {
  typed = TypedNames{};
  if (!IsRelative(path) || into == "/") into.clear();  // the root is "" while names are added
  if (!AppendNames(path, into, &typed)) return false;
  return !into.empty() || into.push_back('/');
}

bool NameWalk::next(std::size_t& start, std::size_t& length) {
  while (at_ < path_.size() && path_[at_] == '/') ++at_;
  if (at_ >= path_.size()) return false;
  start = at_;
  while (at_ < path_.size() && path_[at_] != '/') ++at_;
  length = at_ - start;
  return true;
}

}  // namespace bbneat
