// Files under DOS, through its handle services. DOS itself matches names
// without regard to letter case, keeps them to 8.3 and refuses what its
// character rules refuse; its TRUENAME service gives the one canonical name
// of a path (letter case, "." and "..", "/" or "\", the current directory
// and drive, SUBST and JOIN all resolved), which is what the run compares.
#pragma once

#include "platform/file_system.h"

namespace bbneat::dos {

class DosFileSystem final : public FileSystem {
 public:
  bool resolve(std::string_view path, PathText& absolutePath) override;
  // DOS gives a program no file identity to compare (FAT has no links, so
  // the canonical name is the file): both are empty.
  std::optional<FileIdentity> identify(std::string_view) override { return std::nullopt; }
  OpenResult open(std::string_view absolutePath, FileAccess access) override;

  std::optional<FileIdentity> identity(FileHandle) override { return std::nullopt; }
  std::optional<std::uint64_t> length(FileHandle file) override;
  std::optional<std::size_t> readAt(FileHandle file, std::uint64_t offset,
                                    std::span<std::uint8_t> into) override;
  bool write(FileHandle file, std::string_view bytes) override;
  bool cutTo(FileHandle file, std::uint64_t length) override;
  bool close(FileHandle file) override;
};

}  // namespace bbneat::dos
