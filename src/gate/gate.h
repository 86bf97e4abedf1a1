// The one gate that every target of the run passes before its first byte:
// the screen file before it is cut or written, standard output and error
// before their first text whenever they are files. A view of the history
// (a union or FUSE mount, an overlay, a network share) can show any path,
// identity or length of its own, so no one kind of evidence is trusted
// alone: the gate asks the system for each kind it can tell (identity,
// path, name, content), read at that moment through the target's own
// handle, and a target that matches a guarded file by any of them is
// taken for that file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/fixed_text.h"
#include "common/run_failure.h"
#include "history/history_record.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace bbneat {

// The bytes a file is told by: its first record, or all of a shorter file.
// A history and any view of it begin with the same ones, whatever else
// the view shows.
struct FileStart {
  std::array<std::uint8_t, kHistoryRecordSize> bytes{};
  std::size_t length = 0;
  friend bool operator==(const FileStart&, const FileStart&) = default;
};

// What the screen file held when it passed the gate.
enum class TargetStart { empty, holdsBytes };

class Gate {
 public:
  // `history` and `screen` are the run's own records of its two files,
  // kept up to date by the run; the gate reads them when asked.
  Gate(FileSystem& files, const GuardedFile& history, const GuardedFile& screen)
      : files_(files), history_(history), screen_(screen) {}

  // Before the screen file is opened or made at its resolved path: any
  // spelling or link of the history is refused, and so is a file of the
  // history's name in any folder, which is another board's history if not
  // a view of this one, and never a bulletin.
  Step admitScreenPath(const PathText& path);
  // The screen file, open and locked against other runs, just before its
  // first cut or byte; asked while the history is still open. An empty
  // file that takes no bytes is let by as it is: nothing of it changes.
  OrFailure<TargetStart> admitScreenFile(FileHandle file, bool bytesFollow);
  // Whether the console's stream may take text now: not where it is, or
  // may be, the history or the screen file. A false refusal loses only the
  // text; a missed one would put it into a board's file.
  bool admitsText(Console& console, StandardStream stream);

 private:
  enum class Verdict { admitted, isTheFile, namedAsTheHistory, holdsTheFile, cannotTell };
  // What the target is to take: a screen, nothing (an empty one then has
  // nothing to lose), or text, which comes through a stream the run was
  // handed at its start.
  enum class Taking { screen, nothing, text };
  // The target against each guarded file: what the system tells of its
  // handle first (identity, path, name), then what it holds.
  Verdict judge(FileHandle target, const GuardedFile* const* guarded, std::size_t count,
                Taking taking);
  bool isByIdentity(const std::optional<FileIdentity>& target, const GuardedFile& guarded);
  static bool isByPath(std::string_view targetPath, const GuardedFile& guarded);
  Verdict whatHolds(const FileStart& target, const GuardedFile& guarded);

  FileSystem& files_;
  const GuardedFile& history_;
  const GuardedFile& screen_;
  PathText targetPath_;          // the path the system tells of a target's handle
  bool targetWasEmpty_ = false;  // as the last target judged read
  SystemError unreadError_ = 0;  // why a file could not be read, to tell it
};

// Whether a path's last name is the history's, in any case.
bool HasTheHistorysName(std::string_view path);

}  // namespace bbneat
