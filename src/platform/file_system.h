// The files the program reads and writes, behind one narrow interface so the
// run can be tested against an in-memory fake and ported file system by file
// system. No operation throws; each reports what the system said.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bbneat {

// Which file a handle or path reaches, whatever name led to it (device and
// inode, or volume serial number and file index).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// An open file. Destroying it releases a handle still held, without writing.
class File {
 public:
  virtual ~File() = default;

  virtual std::optional<FileIdentity> identity() = 0;
  // Length in bytes; does not move any position.
  virtual std::optional<std::uint64_t> length() = 0;
  // Reads up to into.size() bytes at the offset; fewer only at the end of
  // the file. Empty on a read error.
  virtual std::optional<std::size_t> readAt(std::uint64_t offset,
                                            std::span<std::uint8_t> into) = 0;
  // Appends the bytes after those written before; false unless every byte
  // was stored.
  virtual bool write(std::string_view bytes) = 0;
  // Cuts a regular file to the length; anything else (a device) is left as
  // it is and reports success.
  virtual bool cutTo(std::uint64_t length) = 0;
  // Releases the handle; false when the system reported an error.
  virtual bool close() = 0;
};

enum class FileAccess { readWrite, writeOnly, readOnly };

enum class OpenStatus {
  opened,
  accessDenied,  // refused for lack of permission
  refused,       // any other refusal: missing directory, no handle, ...
};

struct OpenResult {
  OpenStatus status = OpenStatus::refused;
  std::unique_ptr<File> file;  // set when opened
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The absolute form of the path, taken from the current directory. Where
  // the file system tells names apart by letter case, each name that exists
  // in another case is spelt as it is on disk. Empty when the path cannot be
  // resolved (the current directory cannot be told, say).
  virtual std::optional<std::string> resolve(std::string_view path) = 0;
  // The identity of the file an absolute path reaches, if it exists.
  virtual std::optional<FileIdentity> identify(const std::string& absolutePath) = 0;
  // Opens the file without shortening it, creating it empty with the
  // default attributes when it is missing. No lock, no exclusive use.
  virtual OpenResult open(const std::string& absolutePath, FileAccess access) = 0;
};

std::unique_ptr<FileSystem> OpenSystemFileSystem();

}  // namespace bbneat
