#include "platform/dos/file_system.h"

#include "platform/dos/file_table.h"
#include "platform/dos/handle.h"
#include "platform/dos/interrupt.h"

// The number of handles the program's table holds, from its program
// segment prefix (20 as DOS starts a program).
extern "C" const std::uint16_t bbneat_handle_count;

namespace bbneat::dos {

using namespace std::string_view_literals;
namespace {

std::uint16_t Dos(FileHandle file) { return static_cast<std::uint16_t>(file.value); }

constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kNoMoreFiles = 0x12;
constexpr std::uint16_t kSharingViolation = 0x20;
constexpr std::uint16_t kDiskFull = 39;
constexpr std::uint16_t kReadFault = 0x1E;
constexpr std::uint16_t kReadOnly = 0x01;
// What a file made anew keeps of the old one's attributes.
constexpr std::uint16_t kHiddenSystemArchive = 0x26;

// DOS's error codes and their names, as DOS has them in its messages: a
// code's byte, then its name, each ended by a NUL.
constexpr char kErrorNames[] =
    "\x02" "file not found\0"
    "\x03" "path not found\0"
    "\x04" "too many open files\0"
    "\x05" "access denied\0"
    "\x0F" "invalid drive\0"
    "\x13" "write-protected disk\0"
    "\x15" "drive not ready\0"
    "\x1D" "write fault\0"
    "\x1E" "read fault\0"
    "\x1F" "general failure\0"
    "\x20" "sharing violation\0"
    "\x27" "disk full\0";

// Empty when DOS cannot tell.
std::optional<bool> IsDevice(std::uint16_t handle) {
  DosResult<std::uint16_t> info = DeviceInformation(handle);
  if (!info) return std::nullopt;
  return (*info.value & kIsDevice) != 0;
}

// By what DOS tells of the open handle: CON, NUL, or a line device (PRN,
// AUX, the COM and LPT ports).
FileKind KindOf(const DosResult<std::uint16_t>& info) {
  if (!info) return FileKind::other;
  std::uint16_t bits = *info.value;
  if ((bits & kIsDevice) == 0) return FileKind::regular;
  if (bits & (kIsConsoleInput | kIsConsoleOutput)) return FileKind::terminal;
  return (bits & kIsNullDevice) ? FileKind::nullDevice : FileKind::printer;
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
  result.kind = KindOf(info);
  return result;
}

}  // namespace

SystemError DosFileSystem::lastError() {
  Registers extended{.ax = 0x5900};  // GET EXTENDED ERROR (BX 0: DOS 3 and later)
  if (unreported_ == 0) IntCall(0x21, extended);
  SystemError error = unreported_ != 0 ? unreported_ : extended.ax;
  unreported_ = 0;
  return error;
}

void DosFileSystem::describe(SystemError error, SystemWords& into) {
  for (const char* entry = kErrorNames; *entry != '\0'; ++entry) {
    bool named = static_cast<unsigned char>(*entry++) == error;
    for (; *entry != '\0'; ++entry) {
      if (named) into.push_back(*entry);
    }
    if (named) return;
  }
  into.append("DOS error "sv);
  into.push_back(static_cast<char>('0' + error / 10 % 10));
  into.push_back(static_cast<char>('0' + error % 10));
}

ResolveStatus DosFileSystem::resolve(std::string_view path, std::string_view, PathText& absolutePath) {
  DosPath name(path);
  char canonical[DosPath::kCapacity] = {};
  bbneat_critical_error = 0;
  Registers truename{.ax = 0x6000, .si = Near(name.text()), .di = Near(canonical)};
  IntCall(0x21, truename);
  absolutePath.clear();
  // A drive with no disk, or one that cannot be read, is the screen file's
  // failure, as it is when the open meets it: the path is taken as given,
  // and its open meets the disk error again (answered "fail", as all are).
  bool diskError = bbneat_critical_error != 0 ||
                   (truename.carry() && truename.ax >= kWriteProtected && truename.ax <= kGeneralFailure);
  if (truename.carry() && !diskError) return ResolveStatus::refused;
  const char* resolved = truename.carry() ? name.text() : canonical;
  for (std::size_t i = 0; i < sizeof canonical && resolved[i] != '\0'; ++i) {
    if (!absolutePath.push_back(resolved[i])) return ResolveStatus::refused;
  }
  return ResolveStatus::resolved;
}

namespace {

constexpr std::uint8_t kIsDeviceName = 0x40;

FileNumber NameNumber(const char* name, std::size_t length) {
  FileNumber number = 0;
  for (std::size_t i = 0; i < length && name[i] != '\0'; ++i) {
    number = number * 131 + static_cast<unsigned char>(name[i]);
  }
  return number;
}

// What FIND FIRST tells of the file at a path: its length, time stamp and
// the name its directory holds it under (8.3, in capitals), whatever
// spelling led to it. Asked of a device's name (CON, COM1) it tells a
// device, and of a directory nothing: either is no file (file not found).
DosResult<FileIdentity> FindFile(const DosPath& name) {
  // In a transfer area of its own that stays for the rest of the run (the
  // one DOS starts it with is the PSP's command tail; the parent gets its
  // own back at the end).
  struct [[gnu::packed]] Found {
    std::uint8_t reserved[0x15];
    std::uint8_t attributes;
    std::uint16_t time, date;
    std::uint32_t length;
    char name[13];
  };
  static Found found;
  Registers transferArea{.ax = 0x1A00, .dx = Near(&found)};
  IntCall(0x21, transferArea);
  // Hidden, system and read-only files as well; no directory, no label.
  Registers find{.ax = 0x4E00, .cx = 0x07, .dx = Near(name.text())};
  IntCall(0x21, find);
  if (find.carry()) return {std::nullopt, find.ax};
  if (found.attributes & kIsDeviceName) return {std::nullopt, kFileNotFound};
  return {FileIdentity{0, 0, found.length, (FileNumber{found.date} << 16) | found.time,
                       NameNumber(found.name, sizeof found.name)},
          0};
}

bool IsGone(std::uint16_t error) {
  return error == kFileNotFound || error == kPathNotFound || error == kNoMoreFiles;
}

// An open file's identity by the place of its directory entry, where DOS's
// system file table keeps one: see identityOfPath.
std::optional<FileIdentity> PlacedIdentity(std::uint16_t handle) {
  std::optional<TableEntry> entry = EntryOf(handle);
  std::optional<FileIdentity> identity = IdentityOf(handle);
  if (!entry || !identity) return std::nullopt;
  const std::array<std::uint8_t, 5>& place = entry->place;
  identity->index = place[0] | FileNumber{place[1]} << 8 | FileNumber{place[2]} << 16 |
                    FileNumber{place[3]} << 24;
  identity->volume = entry->drive | FileNumber{place[4]} << 8;
  identity->name = NameNumber(entry->name, sizeof entry->name);
  return identity;
}

}  // namespace

std::optional<FileIdentity> DosFileSystem::identityOfPath(const PathText& absolutePath) {
  DosPath name(absolutePath);
  DosResult<FileIdentity> found = FindFile(name);
  if (!found) return std::nullopt;
  DosResult<std::uint16_t> reading = OpenHandle(name, kReadDenyNone);
  if (!reading) return found.value;
  std::optional<FileIdentity> placed = PlacedIdentity(*reading.value);
  CloseHandle(*reading.value);
  return placed ? placed : found.value;
}

// Asked of the system each time: the gate must see the file as it is now.
std::optional<FileIdentity> DosFileSystem::identityOfHandle(FileHandle file) {
  if (std::optional<FileIdentity> placed = PlacedIdentity(Dos(file))) return placed;
  // Asked of a file of the run's own by the name it was opened under: an
  // open handle tells DOSBox nothing of its name.
  if (!opened_ || opened_->handle != Dos(file)) return std::nullopt;
  return FindFile(opened_->name).value;
}

bool DosFileSystem::pathOfHandle(FileHandle file, PathText& path) {
  path.clear();
  std::optional<TableEntry> entry = EntryOf(Dos(file));
  if (!entry) return false;
  // "HISTORY DAT" as HISTORY.DAT.
  for (std::size_t i = 0; i < sizeof entry->name; ++i) {
    if (i == 8 && entry->name[8] != ' ') path.push_back('.');
    if (entry->name[i] != ' ') path.push_back(entry->name[i]);
  }
  return true;
}

OpenResult DosFileSystem::open(const PathText& absolutePath, FileAccess access,
                               bool createWhenMissing) {
  DosPath name(absolutePath);
  std::uint8_t mode = access == FileAccess::readOnly    ? kReadDenyNone
                      : access == FileAccess::writeOnly ? kWriteDenyNone
                                                        : kReadWriteDenyNone;
  // DOSBox writes a read-only file on a disk image as any other; a DOS
  // refuses it.
  DosResult<std::uint16_t> existing = Attributes(name);
  std::uint16_t attributes = existing.value.value_or(0);
  if (access != FileAccess::readOnly && (attributes & kReadOnly)) {
    unreported_ = kAccessDenied;
    OpenResult refused;
    refused.status = OpenStatus::accessDenied;
    return refused;
  }
  OpenResult result = OpenOrCreate(name, mode, createWhenMissing);
  // A file that the run has just made is held by no other handle.
  if (result.status == OpenStatus::opened && result.kind == FileKind::regular &&
      access != FileAccess::readOnly && existing) {
    result = TheOneOpeningThatWrites(result);
  }
  if (result.status != OpenStatus::opened) return result;
  opened_ = OpenFile{Dos(result.handle), name, attributes};
  NoteOwn(Dos(result.handle), true);
  return result;
}

// DOS keeps each opening of a file in an entry of its own, with the file's
// length and clusters as that opening last saw them, and an entry that has
// written writes the file's directory entry back as it is closed. So a
// screen file written through a handle of the run's own while another
// opening that has written holds it too (the shell's "> NEAT.ANS", which
// made it empty; a launcher's handle) ends as that other opening leaves
// it: on FreeDOS empty again, the screen's clusters lost, and DOSBox's
// disk images lose clusters as well. Where DOS's table tells which file
// each handle has, the screen is written through the opening already
// there, whose entry a second handle of it (45h) shares: the run's and the
// shell's writes are then one opening's, and "BBNEAT NEAT.ANS > NEAT.ANS"
// leaves the screen in NEAT.ANS, as on every other system, rather than a
// refusal. Where the table tells nothing (DOSBox), a handle on a file of
// the same drive, length and time stamp may be such an opening, and
// nothing tells the two apart; written through, the screen might go into
// another file: the screen file is refused instead ("sharing violation",
// status 3), before anything of it is cut. Two openings that may write it
// are refused so too, as only one of them could take the screen.
OpenResult DosFileSystem::TheOneOpeningThatWrites(const OpenResult& ours) {
  std::uint16_t own = Dos(ours.handle);
  std::optional<TableEntry> entry = EntryOf(own);
  std::optional<FileIdentity> told = IdentityOf(own);
  std::optional<std::uint16_t> writer;
  std::uint8_t writerEntry = 0;
  bool refused = AnyOtherHandle(own, [&](std::uint16_t handle) {
    if (!entry) return IdentityOf(handle) == told;
    std::optional<TableEntry> its = EntryOf(handle);
    // Another file, or an opening that only reads.
    if (!its || its->place != entry->place || (its->mode & kAccessBits) == 0) return false;
    bool second = writer && its->number != writerEntry;
    writer = handle;
    writerEntry = its->number;
    return second;
  });
  if (!refused && !writer) return ours;
  CloseHandle(own);
  if (refused) {
    unreported_ = kSharingViolation;
    return {};
  }
  return Opened(Duplicate(*writer));
}

template <class Holds>
bool DosFileSystem::AnyOtherHandle(std::uint16_t own, Holds holds) const {
  DosResult<std::uint16_t> ownInfo = DeviceInformation(own);
  if (!ownInfo) return true;
  for (std::uint16_t handle = 0; handle < bbneat_handle_count; ++handle) {
    DosResult<std::uint16_t> info = DeviceInformation(handle);
    // A closed handle, a device, a file on another drive.
    if (handle == own || IsOwn(handle) || !info || (*info.value & kIsDevice) ||
        ((*info.value ^ *ownInfo.value) & kDriveBits) != 0) {
      continue;
    }
    if (holds(handle)) return true;
  }
  return false;
}

namespace {

// A drive's root, or a directory: no file to open or make. DOSBox would
// make a nameless entry for one on a disk image.
bool IsDirectory(const DosPath& path) {
  const char* text = path.text();
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  if (length > 0 && text[length - 1] == '\\') return true;
  DosResult<std::uint16_t> attributes = Attributes(path);
  return attributes && (*attributes.value & kIsDirectory);
}

}  // namespace

OpenResult DosFileSystem::OpenOrCreate(const DosPath& name, std::uint8_t mode,
                                       bool createWhenMissing, std::uint16_t attributes) {
  DosResult<std::uint16_t> handle = OpenHandle(name, mode);
  if (handle || handle.error != kFileNotFound || !createWhenMissing) return Opened(handle);
  if (IsDirectory(name)) {
    unreported_ = kAccessDenied;  // as DOS refuses a directory opened as a file
    return {};
  }
  // Created on its own first and then opened as any existing file, since
  // creating gives a handle for reading and writing that nobody may share.
  DosResult<std::uint16_t> created = CreateNewFile(name, attributes);
  if (created) {
    CloseHandle(*created.value);
  } else if (created.error != kFileExists) {  // someone else's new file does as well
    return Opened(created);
  }
  OpenResult result = Opened(OpenHandle(name, mode));
  result.created = static_cast<bool>(created);
  return result;
}

std::optional<FileSize> DosFileSystem::length(FileHandle file) { return LengthOf(Dos(file)); }


std::optional<std::size_t> DosFileSystem::readAt(FileHandle file, FileSize offset,
                                                 std::span<std::uint8_t> into) {
  std::uint16_t handle = Dos(file);
  // DOS refuses to read a handle opened for writing alone (FreeCOM's
  // ">>"), and keeps no path of an open file to open it by once more for
  // reading: the access that its entry in the file table holds is let
  // read for these reads, and put back after.
  std::optional<TableEntry> entry = EntryOf(handle);
  bool writeOnly = entry && (entry->mode & kAccessBits) == kWriteOnly;
  if (writeOnly) SetMode(*entry, static_cast<std::uint16_t>((entry->mode & ~kAccessBits) | kReadWrite));
  // A standard handle shares its position with the shell, which goes on
  // writing where the run leaves it.
  DosResult<std::uint32_t> position = SeekHandle(handle, 1, 0);
  std::optional<std::size_t> got = position ? ReadFrom(handle, offset, into) : std::nullopt;
  if (position && !SeekHandle(handle, 0, *position.value)) got.reset();
  if (writeOnly) SetMode(*entry, entry->mode);
  return got;
}

std::optional<std::size_t> DosFileSystem::ReadFrom(std::uint16_t handle, FileSize offset,
                                                   std::span<std::uint8_t> into) {
  // DOSBox keeps one FAT sector in store for all its disk images, so one
  // image's FAT can lead a file of another astray: asked for a drive's free
  // space, DOSBox reads that drive's whole FAT.
  (void)RoomOnDisk(handle);
  // Once a seek has reached the end of a file that fills its last cluster
  // (as asking the length does), DOSBox's disk images read from the start
  // of the sector that the next seek lands in, until a read has loaded one:
  // a byte is read first, and the record after a second seek.
  if (!SeekHandle(handle, 0, offset) || !ReadHandle(handle, into.data(), 1) ||
      !SeekHandle(handle, 0, offset)) {
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < into.size()) {
    std::size_t wanted = into.size() - done;
    auto count = static_cast<std::uint16_t>(wanted < 0x8000 ? wanted : 0x8000);
    DosResult<std::uint16_t> read = ReadHandle(handle, into.data() + done, count);
    if (!read) return std::nullopt;
    if (*read.value == 0) break;  // the end of the file
    done += *read.value;
  }
  // Short of the file's length, a read has met a broken cluster chain:
  // no other program runs to shrink the file meanwhile.
  if (done < into.size()) {
    std::optional<std::uint32_t> length = LengthOf(handle);
    if (!length || offset + into.size() <= *length) {
      unreported_ = kReadFault;
      return std::nullopt;
    }
  }
  return done;
}

StartOfPath DosFileSystem::readStartOf(const PathText& absolutePath, std::span<std::uint8_t> into) {
  DosPath name(absolutePath);
  DosResult<FileIdentity> found = FindFile(name);
  DosResult<std::uint16_t> reading =
      found ? OpenHandle(name, kReadDenyNone) : DosResult<std::uint16_t>{std::nullopt, found.error};
  if (!reading) {
    if (IsGone(reading.error)) return {StartOfPath::Found::noFile};
    unreported_ = reading.error;
    return {StartOfPath::Found::failed};
  }
  std::optional<std::size_t> got = readAt(FileHandle{*reading.value}, 0, into);
  CloseHandle(*reading.value);
  if (!got) return {StartOfPath::Found::failed};
  return {StartOfPath::Found::bytes, *got};
}

bool DosFileSystem::write(FileHandle file, std::string_view bytes) {
  std::uint16_t error = 0;
  bool written = WriteAll(Dos(file), bytes, &error);
  if (!written) unreported_ = error == 0 ? kDiskFull : 0;
  return written;
}

bool DosFileSystem::cutTo(FileHandle file, FileSize length) {
  std::uint16_t handle = Dos(file);
  std::optional<bool> device = IsDevice(handle);
  if (!device) return false;
  if (*device) return true;
  if (!SeekHandle(handle, 0, length)) return false;
  // A write of no bytes sets the file's end at the position.
  if (!WriteHandle(handle, nullptr, 0)) return false;
  DosResult<std::uint32_t> end = SeekHandle(handle, 2, 0);
  if (!end) return false;
  if (*end.value == length) return true;
  // DOSBox's disk images keep the old end after such a write; a file to be
  // emptied is made anew there instead, under the same handle.
  if (length != 0 || !opened_ || opened_->handle != handle) return false;
  return Recreate(*opened_);
}

// Whether another handle of the program (standard output sent to the file
// by the shell's >>, say, or any handle a launcher left open) may hold the
// file: a disk file of the same length on the same drive. Deleted under
// such a handle, the file's clusters would go on taking that handle's
// writes after they are freed. Every handle of the program's table is
// looked at, as many as its program segment prefix says it holds.
bool DosFileSystem::HeldByAnotherHandle(std::uint16_t own) const {
  std::optional<std::uint32_t> ownLength = LengthOf(own);
  return !ownLength || AnyOtherHandle(own, [&](std::uint16_t handle) {
           std::optional<std::uint32_t> length = LengthOf(handle);
           return !length || *length == *ownLength;
         });
}

bool DosFileSystem::Recreate(const OpenFile& file) {
  if (HeldByAnotherHandle(file.handle)) return false;
  // Deleted rather than created over: DOSBox keeps the clusters of a file
  // created over, and the disk loses them.
  if (!CloseHandle(file.handle) || !DeleteFile(file.name)) return false;
  // Made anew with the attributes it had, but for read-only, which the open
  // has refused already.
  OpenResult reopened =
      OpenOrCreate(file.name, kWriteDenyNone, true, file.attributes & kHiddenSystemArchive);
  if (reopened.status != OpenStatus::opened) return false;
  // Under the handle it had: DOS gives the lowest one free, which is that
  // one unless a lower one is free too.
  std::uint16_t made = Dos(reopened.handle);
  bool moved = made == file.handle || static_cast<bool>(ForceDuplicate(made, file.handle));
  if (made != file.handle) CloseHandle(made);
  DosResult<std::uint32_t> end = SeekHandle(file.handle, 2, 0);
  return moved && end && *end.value == 0;
}

bool DosFileSystem::close(FileHandle file) {
  if (opened_ && opened_->handle == Dos(file)) opened_.reset();
  NoteOwn(Dos(file), false);
  return CloseHandle(Dos(file));
}

}  // namespace bbneat::dos
