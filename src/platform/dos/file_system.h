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
  ResolveStatus resolve(std::string_view path, std::string_view typedSpelling,
                        PathText& absolutePath) override;
  // DOS numbers no file. Where its system file table keeps the place of
  // an open file's directory entry (the drive, the directory's sector and
  // the slot in it), that place is the file's identity, exact whatever
  // name led to it; a path's file is opened for reading for the moment it
  // takes to ask. Where it keeps none (DOSBox), a file is told by its name
  // in its directory, its length and its time stamp to the two seconds,
  // as FIND FIRST gives them: that still catches one folder reached
  // through two drive letters that TRUENAME cannot trace back to one
  // (DOSBox's SUBST mounts the folder a second time, for one), and keeps
  // apart two files made empty in the same two seconds; a handle that the
  // run did not open tells no name there, and no identity.
  std::optional<FileIdentity> identityOfPath(const PathText& absolutePath) override;
  // Where another handle of the program already holds a file opened for
  // writing (the shell's "> NEAT.ANS"), the handle given back shares that
  // opening, or the file is refused (file_system.cc tells why).
  OpenResult open(const PathText& absolutePath, FileAccess access,
                  bool createWhenMissing) override;
  // One program runs at a time: no other run can hold the file.
  bool lockForRewrite(FileHandle) override { return true; }

  std::optional<FileIdentity> identityOfHandle(FileHandle file) override;
  // DOS keeps no path of an open file, only the name its directory holds
  // it under, in its system file table: that name, as "HISTORY.DAT", where
  // the table has it.
  bool pathOfHandle(FileHandle file, PathText& path) override;
  std::optional<FileSize> length(FileHandle file) override;
  std::optional<std::size_t> readAt(FileHandle file, FileSize offset,
                                    std::span<std::uint8_t> into) override;
  // A device's name (COM1, CLOCK$) is told from a file's by FIND FIRST,
  // before anything is opened.
  StartOfPath readStartOf(const PathText& absolutePath, std::span<std::uint8_t> into) override;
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
  OpenResult TheOneOpeningThatWrites(const OpenResult& ours);
  std::optional<std::size_t> ReadFrom(std::uint16_t handle, FileSize offset,
                                      std::span<std::uint8_t> into);
  bool Recreate(const OpenFile& file);
  bool HeldByAnotherHandle(std::uint16_t own) const;
  // Whether `holds` takes a handle of the program for one that holds the
  // file `own` has: asked of each handle on a file of the same drive, but
  // for those of the run's own files, until it does.
  template <class Holds>
  bool AnyOtherHandle(std::uint16_t own, Holds holds) const;

  // The run's own files, a bit for each handle by its number; a program's
  // table of handles holds 20, and never more than 32 here.
  bool IsOwn(std::uint16_t handle) const { return handle < 32 && (own_ >> handle & 1) != 0; }
  void NoteOwn(std::uint16_t handle, bool open) {
    std::uint32_t bit = handle < 32 ? std::uint32_t{1} << handle : 0;
    own_ = open ? own_ | bit : own_ & ~bit;
  }

  std::optional<OpenFile> opened_;
  std::uint32_t own_ = 0;
  std::uint16_t unreported_ = 0;
};

}  // namespace bbneat::dos
