#include "gate/gate.h"

#include "common/ascii_text.h"

namespace bbneat {
namespace {

constexpr FailureKind kPath = FailureKind::outputPath;
constexpr FailureCause kIsTheHistory{kPath, Subject::screenFile, "% is the history file"};
constexpr FailureCause kNamedAsTheHistory{kPath, Subject::screenFile,
                                          "% has the name of a history file"};
constexpr FailureCause kHoldsTheHistory{kPath, Subject::screenFile,
                                        "% holds the history (a view or a copy of it)"};
constexpr FailureCause kCannotTell{FailureKind::screenFile, Subject::screenFile,
                                   "cannot read % to tell it from the history"};

// The name after the last separator of any system: '/', '\\', or a drive's ':'.
std::string_view LastNameOf(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\:");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);  // substr() could throw
  return path;
}

bool Same(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
  return a && b && SameFile(*a, *b);
}

}  // namespace

bool HasTheHistorysName(std::string_view path) {
  return SameIgnoringCase(LastNameOf(path), kHistoryFileName);
}

// The guarded file's identity both as the run took it and as the system
// tells it now: the board may have rewritten the file since, which moves
// the length and time that some of its views are told by.
bool Gate::isByIdentity(const std::optional<FileIdentity>& target, const GuardedFile& guarded) {
  if (!target) return false;
  if (Same(target, guarded.known.identity)) return true;
  if (guarded.handle) return Same(target, files_.identityOfHandle(*guarded.handle));
  return !guarded.known.path.empty() && Same(target, files_.identityOfPath(guarded.known.path));
}

bool Gate::isByPath(std::string_view targetPath, const GuardedFile& guarded) {
  return !guarded.known.path.empty() && SameIgnoringCase(targetPath, guarded.known.path);
}

// Through each way to the guarded file: its handle, where the run holds
// it, and its path, which a board that replaces the file leads to the new
// one. Any of them beginning as the target does makes the two one file.
Gate::Verdict Gate::whatHolds(const FileStart& target, const GuardedFile& guarded) {
  bool unread = false;
  if (guarded.handle) {
    FileStart held;
    std::optional<std::size_t> got = files_.readAt(*guarded.handle, 0, held.bytes);
    if (got) {
      held.length = *got;
      if (held == target) return Verdict::holdsTheFile;
    } else {
      unread = true;
      unreadError_ = files_.lastError();
    }
  }
  if (!guarded.known.path.empty()) {
    FileStart atPath;
    StartOfPath read = files_.readStartOf(guarded.known.path, atPath.bytes);
    atPath.length = read.length;
    if (read.found == StartOfPath::Found::bytes && atPath == target) return Verdict::holdsTheFile;
    if (read.found == StartOfPath::Found::failed) {
      unread = true;
      unreadError_ = files_.lastError();
    }
  }
  return unread ? Verdict::cannotTell : Verdict::admitted;
}

Gate::Verdict Gate::judge(FileHandle target, const GuardedFile* const* guarded, std::size_t count,
                          Taking taking) {
  std::optional<FileIdentity> identity = files_.identityOfHandle(target);
  bool pathKnown = files_.pathOfHandle(target, targetPath_);
  for (std::size_t i = 0; i < count; ++i) {
    if (isByIdentity(identity, *guarded[i])) return Verdict::isTheFile;
    if (pathKnown && isByPath(targetPath_, *guarded[i])) return Verdict::isTheFile;
  }
  if (pathKnown && HasTheHistorysName(targetPath_)) return Verdict::namedAsTheHistory;
  // Whatever length the target reports: a view's cached one can be short.
  FileStart start;
  std::optional<std::size_t> got = files_.readAt(target, 0, start.bytes);
  if (!got) {
    unreadError_ = files_.lastError();
    return Verdict::cannotTell;
  }
  start.length = *got;
  targetWasEmpty_ = start.length == 0;
  if (targetWasEmpty_ && taking == Taking::nothing) return Verdict::admitted;
  Verdict verdict = Verdict::admitted;
  for (std::size_t i = 0; i < count && verdict != Verdict::holdsTheFile; ++i) {
    // A file the run made did not exist when the stream was handed over.
    if (taking == Taking::text && guarded[i]->madeByRun) continue;
    Verdict held = whatHolds(start, *guarded[i]);
    if (held != Verdict::admitted) verdict = held;
  }
  return verdict;
}

Step Gate::admitScreenPath(const PathText& path) {
  if (isByPath(path, history_) || isByIdentity(files_.identityOfPath(path), history_)) {
    return RunFailure{&kIsTheHistory};
  }
  if (HasTheHistorysName(path)) return RunFailure{&kNamedAsTheHistory};
  return {};
}

OrFailure<TargetStart> Gate::admitScreenFile(FileHandle file, bool bytesFollow) {
  const GuardedFile* guarded[] = {&history_};
  switch (judge(file, guarded, 1, bytesFollow ? Taking::screen : Taking::nothing)) {
    case Verdict::admitted: break;
    case Verdict::isTheFile: return RunFailure{&kIsTheHistory};
    case Verdict::namedAsTheHistory: return RunFailure{&kNamedAsTheHistory};
    case Verdict::holdsTheFile: return RunFailure{&kHoldsTheHistory};
    case Verdict::cannotTell: return RunFailure{&kCannotTell, unreadError_};
  }
  return targetWasEmpty_ ? TargetStart::empty : TargetStart::holdsBytes;
}

bool Gate::admitsText(Console& console, StandardStream stream) {
  std::optional<FileHandle> file = console.fileOf(stream);
  if (!file) return true;  // a terminal, a device or a pipe is never one of the run's files
  const GuardedFile* guarded[] = {&history_, &screen_};
  return judge(*file, guarded, 2, Taking::text) == Verdict::admitted;
}

}  // namespace bbneat
