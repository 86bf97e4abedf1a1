#include "platform/dos/file_system.h"

#include "platform/dos/handle.h"
#include "platform/dos/interrupt.h"

namespace bbneat::dos {
namespace {

std::uint16_t Dos(FileHandle file) { return static_cast<std::uint16_t>(file.value); }

// Empty when DOS cannot tell.
std::optional<bool> IsDevice(std::uint16_t handle) {
  DosResult<std::uint16_t> info = DeviceInformation(handle);
  if (!info) return std::nullopt;
  return (*info.value & kIsDevice) != 0;
}

OpenResult Opened(DosResult<std::uint16_t> handle) {
  OpenResult result;
  if (!handle) {
    result.status = handle.error == kAccessDenied ? OpenStatus::accessDenied : OpenStatus::refused;
    return result;
  }
  DosResult<std::uint16_t> info = DeviceInformation(*handle.value);
  // The clock driver would take the first bytes written as a new date and
  // time of day.
  if (info && (*info.value & (kIsDevice | kIsClock)) == (kIsDevice | kIsClock)) {
    CloseHandle(*handle.value);
    return result;
  }
  result.status = OpenStatus::opened;
  result.handle.value = *handle.value;
  result.regularFile = info && (*info.value & kIsDevice) == 0;
  return result;
}

}  // namespace

bool DosFileSystem::resolve(std::string_view path, PathText& absolutePath) {
  DosPath name(path);
  char canonical[DosPath::kCapacity] = {};
  Registers r = ProgramRegisters();
  r.ax = 0x6000;  // TRUENAME
  r.si = Near(name.text());
  r.di = Near(canonical);
  if (IntCall(0x21, r).carry()) return false;
  absolutePath.clear();
  for (std::size_t i = 0; i < sizeof canonical && canonical[i] != '\0'; ++i) {
    if (!absolutePath.push_back(canonical[i])) return false;
  }
  return true;
}

namespace {

FileIdentity Fingerprint(std::uint16_t date, std::uint16_t time, std::uint32_t length) {
  return {(static_cast<std::uint64_t>(date) << 16) | time, length};
}

}  // namespace

std::optional<FileIdentity> DosFileSystem::identify(std::string_view absolutePath) {
  DosPath name(absolutePath);
  // What FIND FIRST tells of the file, in a transfer area of its own that
  // stays for the rest of the run (the one DOS starts with is the PSP's
  // command tail).
  struct [[gnu::packed]] Found {
    std::uint8_t reserved[0x15];
    std::uint8_t attributes;
    std::uint16_t time, date;
    std::uint32_t length;
    char name[13];
  };
  static Found found;
  DosCall(0x1A00, 0, 0, Near(&found));
  // Hidden, system and read-only files as well; no directory, no label.
  if (DosCall(0x4E00, 0, 0x07, Near(name.text())).carry()) return std::nullopt;
  return Fingerprint(found.date, found.time, found.length);
}

std::optional<FileIdentity> DosFileSystem::identity(FileHandle file) {
  Registers stamp = DosCall(0x5700, Dos(file));
  std::optional<std::uint64_t> size = length(file);
  if (stamp.carry() || !size) return std::nullopt;
  return Fingerprint(stamp.dx, stamp.cx, static_cast<std::uint32_t>(*size));
}

OpenResult DosFileSystem::open(std::string_view absolutePath, FileAccess access) {
  DosPath name(absolutePath);
  std::uint8_t mode = access == FileAccess::readOnly ? kReadDenyNone : kWriteDenyNone;
  DosResult<std::uint16_t> handle = OpenHandle(name, mode);
  if (handle || handle.error != kFileNotFound) return Opened(handle);
  // Created on its own first and then opened as any existing file, since
  // creating gives a handle for reading and writing that nobody may share.
  DosResult<std::uint16_t> created = CreateNewFile(name);
  if (created) {
    CloseHandle(*created.value);
  } else if (created.error != kFileExists) {  // someone else's new file does as well
    return Opened(created);
  }
  return Opened(OpenHandle(name, mode));
}

std::optional<std::uint64_t> DosFileSystem::length(FileHandle file) {
  DosResult<std::uint32_t> here = SeekHandle(Dos(file), 1, 0);
  if (!here) return std::nullopt;
  DosResult<std::uint32_t> end = SeekHandle(Dos(file), 2, 0);
  if (!end || !SeekHandle(Dos(file), 0, *here.value)) return std::nullopt;
  return *end.value;
}

std::optional<std::size_t> DosFileSystem::readAt(FileHandle file, std::uint64_t offset,
                                                 std::span<std::uint8_t> into) {
  if (offset > 0xFFFFFFFFu || !SeekHandle(Dos(file), 0, static_cast<std::uint32_t>(offset))) {
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < into.size()) {
    std::size_t wanted = into.size() - done;
    auto count = static_cast<std::uint16_t>(wanted < 0x8000 ? wanted : 0x8000);
    DosResult<std::uint16_t> read = ReadHandle(Dos(file), into.data() + done, count);
    if (!read) return std::nullopt;
    if (*read.value == 0) break;  // the end of the file
    done += *read.value;
  }
  return done;
}

bool DosFileSystem::write(FileHandle file, std::string_view bytes) {
  return WriteAll(Dos(file), bytes);
}

bool DosFileSystem::cutTo(FileHandle file, std::uint64_t length) {
  std::optional<bool> device = IsDevice(Dos(file));
  if (!device) return false;
  if (*device) return true;
  if (length > 0xFFFFFFFFu || !SeekHandle(Dos(file), 0, static_cast<std::uint32_t>(length))) {
    return false;
  }
  // A write of no bytes sets the file's end at the position.
  DosResult<std::uint16_t> cut = WriteHandle(Dos(file), nullptr, 0);
  return static_cast<bool>(cut);
}

bool DosFileSystem::close(FileHandle file) { return CloseHandle(Dos(file)); }

}  // namespace bbneat::dos
