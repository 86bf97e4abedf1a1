// The files the program reads and writes, behind one narrow interface so the
// run can be tested against an in-memory fake and ported file system by file
// system. Nothing here allocates or throws: each operation reports what the
// system said, and the core decides what that means for the run.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/fixed_text.h"

namespace bbneat {

// Which file a handle or path reaches, whatever name led to it (device and
// inode, or volume serial number and file index).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// An open file, as the file system numbers it; the core only hands it back.
struct FileHandle {
  std::intptr_t value = -1;
  friend bool operator==(FileHandle, FileHandle) = default;
};

enum class FileAccess { readOnly, writeOnly };

enum class OpenStatus {
  opened,
  accessDenied,  // refused for lack of permission
  refused,       // any other refusal: missing directory, no handle, ...
};

struct OpenResult {
  OpenStatus status = OpenStatus::refused;
  FileHandle handle;         // set when opened
  bool regularFile = false;  // a plain disk file, not a device, pipe or directory
};

class FileSystem {
 public:
  // The absolute form of the path, taken from the current directory, into
  // `absolutePath`. Where the file system tells names apart by letter case,
  // each name that exists in another case is spelt as it is on disk. False
  // when the path cannot be resolved (the current directory cannot be told,
  // the system refuses the name, it is too long).
  virtual bool resolve(std::string_view path, PathText& absolutePath) = 0;
  // The identity of the file an absolute path reaches, if it exists and the
  // file system keeps one.
  virtual std::optional<FileIdentity> identify(std::string_view absolutePath) = 0;
  // Opens the file without shortening it, creating it empty with the default
  // attributes when it is missing. No lock, no exclusive use. An open for
  // reading never waits (for a pipe's writer, say); one for writing waits
  // for a device or pipe as the system makes it.
  virtual OpenResult open(std::string_view absolutePath, FileAccess access) = 0;

  // The identity of the file that an open handle reaches.
  virtual std::optional<FileIdentity> identity(FileHandle file) = 0;
  // Length in bytes; does not move any position.
  virtual std::optional<std::uint64_t> length(FileHandle file) = 0;
  // Reads up to into.size() bytes at the offset; fewer only at the end of
  // the file. Empty on a read error.
  virtual std::optional<std::size_t> readAt(FileHandle file, std::uint64_t offset,
                                            std::span<std::uint8_t> into) = 0;
  // Appends the bytes after those written before; false unless every byte
  // was stored.
  virtual bool write(FileHandle file, std::string_view bytes) = 0;
  // Cuts a regular file to the length; anything else (a device) is left as
  // it is and reports success.
  virtual bool cutTo(FileHandle file, std::uint64_t length) = 0;
  // Releases the handle, without writing anything; false when the system
  // reported an error. The handle is released either way.
  virtual bool close(FileHandle file) = 0;

 protected:
  ~FileSystem() = default;
};

}  // namespace bbneat
