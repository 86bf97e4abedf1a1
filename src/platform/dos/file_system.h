// Files under DOS, through its handle services. DOS itself matches names
// without regard to letter case, keeps them to 8.3 and refuses what its
// character rules refuse; its TRUENAME service gives the one canonical name
// of a path (letter case, "." and "..", "/" or "\", the current directory
// and drive, SUBST and JOIN all resolved), which is what the run compares.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dos/handle.h"
#include "platform/file_system.h"

namespace bbneat::dos {

class DosFileSystem final : public FileSystem {
 public:
  // DOS keeps the code of its last failed call for the asking (59h), but for
  // what it never reports: a write cut short by a full disk, a directory
  // refused as the screen file. Each is told once.
  SystemError lastError() override;
  // DOS's name for the error ("path not found").
  void describe(SystemError error, SystemWords& into) override;

  // DOS matches names in any case itself; the typed spelling is not needed.
  bool resolve(std::string_view path, std::string_view typedSpelling,
               PathText& absolutePath) override;
  // DOS numbers no file, so a file is told by its name in its directory, its
  // length and its time stamp to the two seconds. That still catches one
  // folder reached through two drive letters that TRUENAME cannot trace back
  // to one (DOSBox's SUBST mounts the folder a second time, for one), and
  // keeps apart two files made empty in the same two seconds.
  std::optional<FileIdentity> identityOfPath(const PathText& absolutePath) override;
  OpenResult open(const PathText& absolutePath, FileAccess access,
                  bool createWhenMissing) override;
  // One program runs at a time: no other run can hold the file.
  bool lockForRewrite(FileHandle) override { return true; }

  std::optional<FileIdentity> identityOfHandle(FileHandle file) override;
  std::optional<FileSize> length(FileHandle file) override;
  std::optional<std::size_t> readAt(FileHandle file, FileSize offset,
                                    std::span<std::uint8_t> into) override;
  // Ctrl-C and Ctrl-Break are ignored for the whole run already.
  void holdTerminationUntilClosed(FileHandle) override {}
  bool write(FileHandle file, std::string_view bytes) override;
  bool cutTo(FileHandle file, FileSize length) override;
  bool close(FileHandle file) override;

 private:
  // The file the run opened last, and the name it opened it by: for telling
  // which file it is, and for making the screen file (the last one opened)
  // anew.
  struct OpenFile {
    std::uint16_t handle;
    DosPath name;
    std::uint16_t attributes;  // as it was opened; 0 when DOS did not tell
  };
  OpenResult OpenOrCreate(const DosPath& name, std::uint8_t mode, bool createWhenMissing,
                          std::uint16_t attributes = 0);
  bool Recreate(const OpenFile& file);

  std::optional<OpenFile> opened_;
  std::uint16_t unreported_ = 0;
};

}  // namespace bbneat::dos
