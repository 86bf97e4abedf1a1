// Files on Windows, through the wide-character API so that names outside the
// ANSI code page work.
#pragma once

#include "platform/file_system.h"

namespace bbneat {

class Win32FileSystem final : public FileSystem {
 public:
  bool resolve(std::string_view path, PathText& absolutePath) override;
  std::optional<FileIdentity> identify(std::string_view absolutePath) override;
  OpenResult open(std::string_view absolutePath, FileAccess access) override;

  std::optional<FileIdentity> identity(FileHandle file) override;
  std::optional<std::uint64_t> length(FileHandle file) override;
  std::optional<std::size_t> readAt(FileHandle file, std::uint64_t offset,
                                    std::span<std::uint8_t> into) override;
  bool write(FileHandle file, std::string_view bytes) override;
  bool cutTo(FileHandle file, std::uint64_t length) override;
  bool close(FileHandle file) override;
};

}  // namespace bbneat
