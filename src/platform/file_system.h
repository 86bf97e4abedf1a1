// The files the program reads and writes, behind one narrow interface so the
// run can be tested against an in-memory fake and ported file system by file
// system. Nothing here allocates or throws: each operation reports what the
// system said, and the core decides what that means for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/fixed_text.h"
#include "common/system_error.h"
#include "platform/file_identity.h"

namespace bbneat {

// How long any one write or wait of the run may take: a write to a device,
// a pipe or the console, and the wait for another run's lock. A few
// seconds, well within a service manager's stop timeout and well beyond
// what a working reader, terminal or run takes; every system keeps to it.
inline constexpr int kLongestWaitSeconds = 5;

// An open file, as the file system numbers it; the core only hands it back.
struct FileHandle {
  std::intptr_t value = -1;
  friend bool operator==(FileHandle, FileHandle) = default;
};

// A file the run keeps from harm, as the run knows it now: where it is and
// which file it is, and its handle while the run holds it open.
struct GuardedFile {
  KnownFile known;
  std::optional<FileHandle> handle;
  // The run made it: no stream the run was handed at its start can be it.
  bool madeByRun = false;
};

enum class FileAccess { readOnly, writeOnly, readWrite };

enum class OpenStatus {
  opened,
  accessDenied,  // refused for lack of permission
  refused,       // any other refusal: missing directory, no handle, ...
};

// What an open handle reaches, as the system tells of the handle itself,
// never of the name that led to it: a name can be made to look like a file
// and lead to a disk.
enum class FileKind : std::uint8_t {
  regular,     // a file on a disk
  terminal,    // a terminal or console; a serial port is one too
  printer,     // a printer port
  nullDevice,  // takes every byte and keeps none
  pipe,        // a pipe or FIFO, with a reader at its other end
  other,       // anything else: a disk, a memory or port device, a clock, a socket
};

enum class ResolveStatus {
  resolved,
  refused,       // the name itself: too long, refused by the system, no current directory
  lookUpFailed,  // a directory on the way could not be searched for the name's spelling
};

// What a look at the first bytes of the file at a path found.
struct StartOfPath {
  enum class Found : std::uint8_t {
    bytes,   // `length` bytes were read (none of an empty file)
    noFile,  // nothing there, or nothing with bytes to keep: a device, a pipe
    failed,  // a file is there, and could not be read
  };
  Found found = Found::failed;
  std::size_t length = 0;
};

struct OpenResult {
  OpenStatus status = OpenStatus::refused;
  FileHandle handle;  // set when opened
  FileKind kind = FileKind::other;
  bool created = false;  // this open made the file: nothing was at its path
};


// The system's own words for why a call failed ("No such file or
// directory", "path not found").
using SystemWords = FixedText<96>;

class FileSystem {
 public:
  // The system's code for the last call here that failed, 0 if it gave
  // none; asked right after the failure.
  virtual SystemError lastError() = 0;
  // Appends the system's words for the code.
  virtual void describe(SystemError error, SystemWords& into) = 0;

  // The absolute form of the path, taken from the current directory, into
  // `absolutePath`. Where the file system tells names apart by letter case,
  // each name that exists in another case is spelt as it is on disk; in a
  // directory that may be entered but not listed, the name as the user
  // typed it (`typedSpelling`: the path before its letters were changed)
  // is tried too. Refused when the path cannot be resolved (the current
  // directory cannot be told, the system refuses the name, it is too
  // long); a failed look-up when a directory on the way could not be
  // searched for a spelling (for want of memory or descriptors, say), as
  // that tells nothing of which spelling exists. A directory that may be
  // entered but not listed is no failure: the typed spelling is tried.
  virtual ResolveStatus resolve(std::string_view path, std::string_view typedSpelling,
                                PathText& absolutePath) = 0;
  // The identity of the file an absolute path reaches, if it exists and the
  // file system keeps one.
  virtual std::optional<FileIdentity> identityOfPath(const PathText& absolutePath) = 0;
  // Opens the file without shortening it; a missing file is created empty
  // with the default attributes, if asked. No lock, no exclusive use, and no
  // waiting: a pipe with nobody at its other end is refused. A refusal for
  // lack of permission says so, as the run may then ask for less.
  virtual OpenResult open(const PathText& absolutePath, FileAccess access,
                          bool createWhenMissing) = 0;
  // Takes the lock that every run rewriting a regular file takes, so that
  // two runs at once (a scheduled one and the sysop's) write one after the
  // other. Waits kLongestWaitSeconds at most for another run to be done; false
  // when the lock could not be had. Held until the file is closed.
  virtual bool lockForRewrite(FileHandle file) = 0;

  // The identity of the file that an open handle reaches.
  virtual std::optional<FileIdentity> identityOfHandle(FileHandle file) = 0;
  // The absolute path of the file that an open handle reaches, as the
  // system tells of the handle itself (a link followed, a view's own
  // path), into `path`; false where the system keeps no such path.
  virtual bool pathOfHandle(FileHandle file, PathText& path) = 0;
  // Length in bytes; does not move any position.
  virtual std::optional<FileSize> length(FileHandle file) = 0;
  // Reads up to into.size() bytes at the offset; fewer only at the end of
  // the file. A handle that may only write is read through a fresh opening
  // of the same open file for reading alone, where the system has one.
  // Whatever length the file reports is not asked: a view's cached length
  // can be wrong. Moves no position; empty on a read error.
  virtual std::optional<std::size_t> readAt(FileHandle file, FileSize offset,
                                            std::span<std::uint8_t> into) = 0;
  // Reads the first bytes of the regular file at the path through an
  // opening of its own, for reading alone, closed again at once. Nothing
  // that is not a regular file is opened: a port or a pipe would take the
  // opening as a peer's.
  virtual StartOfPath readStartOf(const PathText& absolutePath, std::span<std::uint8_t> into) = 0;
  // From now until the file is closed, a request to end the program (a
  // hangup, a service manager's stop) waits, so that a file being rewritten
  // is never left half done. Asked only for a regular file, whose writes
  // cannot keep the run waiting long.
  virtual void holdTerminationUntilClosed(FileHandle file) = 0;
  // Appends the bytes after those written before; false unless every byte
  // was stored. A write to anything but a regular file (a pipe nobody
  // reads, a stopped terminal, a port with no peer) gives up after
  // kLongestWaitSeconds rather than keep an unattended run waiting.
  virtual bool write(FileHandle file, std::string_view bytes) = 0;
  // Cuts a regular file to the length; anything else (a device) is left as
  // it is and reports success.
  virtual bool cutTo(FileHandle file, FileSize length) = 0;
  // Releases the handle, without writing anything; false when the system
  // reported an error. The handle is released either way.
  virtual bool close(FileHandle file) = 0;

 protected:
  ~FileSystem() = default;
};

}  // namespace bbneat
