// The DOS file-handle services (INT 21h) that the console and the file
// system share, and the test probes use as well. Every call reports
// failure with DOS's error code; none asks the user anything (the
// critical-error handler answers "fail" for the time of the run).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/file_system.h"

namespace bbneat::dos {

inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidHandle = 6;
inline constexpr std::uint16_t kWriteProtected = 0x13;
inline constexpr std::uint16_t kGeneralFailure = 0x1F;
inline constexpr std::uint16_t kFileExists = 0x50;

// A DOS result: the value the call gave, or its error code.
template <class T>
struct DosResult {
  std::optional<T> value;
  std::uint16_t error = 0;
  explicit operator bool() const { return value.has_value(); }
};

// A path as DOS takes it: at most 127 characters and a NUL.
class DosPath {
 public:
  static constexpr std::size_t kCapacity = 128;
  // Empty (and so refused by DOS) when the path is too long or holds a NUL.
  explicit DosPath(std::string_view path) { take(path); }
  const char* text() const { return text_; }

 private:
  // Out of the constructor, which GCC would otherwise make twice (for a
  // complete object and a base).
  void take(std::string_view path);
  char text_[kCapacity + 1] = {};
};

// Open modes: the access in the low bits, sharing "deny none" above them,
// so no other program is kept from the file.
inline constexpr std::uint8_t kReadDenyNone = 0x40;
inline constexpr std::uint8_t kWriteDenyNone = 0x41;
inline constexpr std::uint8_t kReadWriteDenyNone = 0x42;
inline constexpr std::uint8_t kReadWrite = 0x02;

DosResult<std::uint16_t> OpenHandle(const DosPath& path, std::uint8_t mode);
// Creates the file, empty, with the attributes; fails when it exists.
DosResult<std::uint16_t> CreateNewFile(const DosPath& path, std::uint16_t attributes = 0);
bool CloseHandle(std::uint16_t handle);
bool DeleteFile(const DosPath& path);
// The bytes DOS stored; fewer than given on a full disk.
DosResult<std::uint16_t> WriteHandle(std::uint16_t handle, const void* bytes, std::uint16_t count);
DosResult<std::uint16_t> ReadHandle(std::uint16_t handle, void* into, std::uint16_t count);
// Moves the position (whence 0: from the start, 1: from here, 2: from the
// end) and gives the new one.
DosResult<std::uint32_t> SeekHandle(std::uint16_t handle, std::uint8_t whence, std::uint32_t offset);
// IOCTL "get device information" (4400h).
DosResult<std::uint16_t> DeviceInformation(std::uint16_t handle);
// A second handle of the file `handle` has, sharing its opening (45h).
DosResult<std::uint16_t> Duplicate(std::uint16_t handle);
// Makes `onto` a second handle of the file `handle` has, closing whatever
// `onto` had (46h).
DosResult<std::uint16_t> ForceDuplicate(std::uint16_t handle, std::uint16_t onto);
// A file's or directory's attributes (4300h).
DosResult<std::uint16_t> Attributes(const DosPath& path);
inline constexpr std::uint16_t kIsDirectory = 0x10;
// A file's length, its position left where it was.
std::optional<std::uint32_t> LengthOf(std::uint16_t handle);
// What DOS tells of an open file (5700h and its length): its length and
// time stamp to the two seconds, and no name.
std::optional<FileIdentity> IdentityOf(std::uint16_t handle);

// The bytes a write at the file's position can store before its disk is
// full: the rest of the clusters the file holds, and the disk's free ones;
// no limit for a device, or a drive that tells no free space.
inline constexpr std::uint32_t kNoLimit = 0xFFFFFFFFu;
std::uint32_t RoomOnDisk(std::uint16_t handle);

inline constexpr std::uint16_t kIsDevice = 0x80;
// For a file only: the drive it is on, 0 for A:.
inline constexpr std::uint16_t kDriveBits = 0x3F;
// For a device only, in the same low bits: what kind of device it is.
inline constexpr std::uint16_t kIsConsoleInput = 0x01;
inline constexpr std::uint16_t kIsConsoleOutput = 0x02;
inline constexpr std::uint16_t kIsNullDevice = 0x04;
inline constexpr std::uint16_t kIsClock = 0x08;

// Writes all the bytes; false on an error (its code in `error`) or a short
// write. On a disk that cannot take them all, what fits is written, and it
// is a short write.
bool WriteAll(std::uint16_t handle, std::string_view bytes, std::uint16_t* error = nullptr);

}  // namespace bbneat::dos
