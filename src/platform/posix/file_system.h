// Files on POSIX systems. Names are matched without regard to letter case,
// as the board's own file system does, so a path typed in upper case finds
// the file that exists in lower case.
#pragma once

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>

#include <array>

#include "platform/file_system.h"
#include "platform/posix/write_all.h"

namespace bbneat {

class PosixFileSystem final : public FileSystem {
 public:
  // `wake` wakes the writes that block; the console may share it.
  explicit PosixFileSystem(WakeTimer& wake) : wake_(wake) {}

  SystemError lastError() override { return lastError_; }
  void describe(SystemError error, SystemWords& into) override;

  ResolveStatus resolve(std::string_view path, std::string_view typedSpelling,
                        PathText& absolutePath) override;
  std::optional<FileIdentity> identityOfPath(const PathText& absolutePath) override;
  OpenResult open(const PathText& absolutePath, FileAccess access,
                  bool createWhenMissing) override;
  bool lockForRewrite(FileHandle file) override;

  std::optional<FileIdentity> identityOfHandle(FileHandle file) override;
  bool pathOfHandle(FileHandle file, PathText& path) override;
  std::optional<FileSize> length(FileHandle file) override;
  std::optional<std::size_t> readAt(FileHandle file, FileSize offset,
                                    std::span<std::uint8_t> into) override;
  StartOfPath readStartOf(const PathText& absolutePath, std::span<std::uint8_t> into) override;
  void holdTerminationUntilClosed(FileHandle file) override;
  bool write(FileHandle file, std::string_view bytes) override;
  bool cutTo(FileHandle file, FileSize length) override;
  bool close(FileHandle file) override;

 private:
  // What the status call at its open told of a file the run holds, for
  // its length and kind: asked once, as nothing the run does changes them
  // before they are used. Its identity is taken from it once, right after
  // the open; later it is asked anew, for the gate, which must see the
  // file as it is at that moment.
  struct Known {
    int fd = -1;
    struct stat info = {};
    bool identityTaken = false;
  };
  // From the open, or asked anew for a file held beyond the two.
  bool statusOf(FileHandle file, struct stat& info);

  std::array<Known, 2> known_;  // the history and the screen file
  // The status that resolve() found of each path it gave (the history's
  // and the screen file's), which identityOfPath() is asked for next, and
  // only then: later askings see the file as it is by then.
  struct Found {
    const char* path = nullptr;
    std::size_t size = 0;
    bool exists = false;
    struct stat info = {};
  };
  std::array<Found, 2> found_;
  Found& foundEntryFor(const PathText& absolutePath);
  Found* foundOf(const PathText& absolutePath);
  // Keeps errno of a call that failed, and gives false.
  bool failed(int error = errno);
  // The current directory, asked of the system once: nothing the run does
  // changes it, and both of its paths may be relative to it.
  bool appendCurrentDirectory(PathText& into);

  PathText currentDirectory_;

  SystemError lastError_ = 0;
  WakeTimer& wake_;
  int terminationHeldFor_ = -1;
  sigset_t maskBeforeHold_ = {};
};

}  // namespace bbneat
