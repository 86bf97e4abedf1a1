/*
 * Turns typed calls into INT 21h register loads and the registers that come back into a DosResult,
 * or an optional or bool where the code is not passed on. Calls answered in AX go through
 * HandleCall, while those answered in CX, DX or DX:AX issue Int21 themselves and pick the
 * register. LengthOf, IdentityOf and WriteAll are built from these single calls. Pointers go down
 * as 16-bit offsets, so paths and buffers must lie in the program's segment.
 */
#include "platform/dos/handle.h"

#include "platform/dos/interrupt.h"

namespace bbneat::dos {
namespace {

// With carry set, AX is the error code and `value`, computed beforehand from the same registers,
// is dropped: carry and AX 2 give no value and error 2.
template <class T>
DosResult<T> Result(const Brief& out, T value) {
  if (out.carry()) return {std::nullopt, out.ax};
  return {value, 0};
}

DosResult<std::uint16_t> HandleCall(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx,
                                    std::uint16_t dx) {
  Brief out = Int21(ax, bx, cx, dx);
  return Result(out, out.ax);
}

}  // namespace

void DosPath::take(std::string_view path) {
  // 127 characters still leave room for the NUL; 128 leave the text empty. The array starts
  // zeroed, so no terminator is written after the copy.
  if (path.size() >= kCapacity) return;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\0') {
      // Empties the whole path, so a name cut at the NUL never reaches DOS.
      text_[0] = '\0';
      return;
    }
    text_[i] = path[i];
  }
}

DosResult<std::uint16_t> OpenHandle(const DosPath& path, std::uint8_t mode) {
  return HandleCall(Word(0x3D, mode), 0, 0, Near(path.text()));
}

DosResult<std::uint16_t> CreateNewFile(const DosPath& path, std::uint16_t attributes) {
  return HandleCall(0x5B00, 0, attributes, Near(path.text()));
}

DosResult<std::uint16_t> CreateOrTruncate(const DosPath& path) {
  return HandleCall(0x3C00, 0, 0, Near(path.text()));
}

bool DeleteFile(const DosPath& path) {
  return static_cast<bool>(HandleCall(0x4100, 0, 0, Near(path.text())));
}

bool CloseHandle(std::uint16_t handle) {
  return static_cast<bool>(HandleCall(0x3E00, handle, 0, 0));
}

DosResult<std::uint16_t> WriteHandle(std::uint16_t handle, const void* bytes, std::uint16_t count) {
  return HandleCall(0x4000, handle, count, Near(bytes));
}

DosResult<std::uint16_t> ReadHandle(std::uint16_t handle, void* into, std::uint16_t count) {
  return HandleCall(0x3F00, handle, count, Near(into));
}

DosResult<std::uint32_t> SeekHandle(std::uint16_t handle, std::uint8_t whence, std::uint32_t offset) {
  // The offset goes down in CX:DX and the position comes back in DX:AX: 0x12345 is sent as CX 1,
  // DX 0x2345.
  Brief out = Int21(Word(0x42, whence), handle, static_cast<std::uint16_t>(offset >> 16),
                          static_cast<std::uint16_t>(offset));
  return Result(out, (static_cast<std::uint32_t>(out.dx) << 16) | out.ax);
}

DosResult<std::uint16_t> DeviceInformation(std::uint16_t handle) {
  Brief out = Int21(0x4400, handle);
  return Result(out, out.dx);
}

DosResult<std::uint16_t> ForceDuplicate(std::uint16_t handle, std::uint16_t onto) {
  return HandleCall(0x4600, handle, onto, 0);
}

DosResult<std::uint16_t> Attributes(const DosPath& path) {
  Brief out = Int21(0x4300, 0, 0, Near(path.text()));
  return Result(out, out.cx);
}

std::optional<std::uint32_t> LengthOf(std::uint16_t handle) {
  DosResult<std::uint32_t> here = SeekHandle(handle, 1, 0);
  if (!here) return std::nullopt;
  DosResult<std::uint32_t> end = SeekHandle(handle, 2, 0);
  // The end was reached by moving the handle's own position, so it must go back before the length
  // is given out.
  if (!end || !SeekHandle(handle, 0, *here.value)) return std::nullopt;
  return *end.value;
}

std::optional<FileIdentity> IdentityOf(std::uint16_t handle) {
  Brief stamp = Int21(0x5700, handle);
  std::optional<std::uint32_t> size = LengthOf(handle);
  if (stamp.carry() || !size) return std::nullopt;
  // The date word goes above the time word, so a later stamp is a larger number.
  return FileIdentity{0, 0, *size, (FileNumber{stamp.dx} << 16) | stamp.cx};
}

bool WriteAll(std::uint16_t handle, std::string_view bytes, std::uint16_t* error) {
  // DOSBox writes what a full disk image has no cluster for into its root
  // directory, and says it was written: only what the disk has room for is
  // written, and the rest counts as a short write.
  std::uint32_t room = RoomOnDisk(handle);
  bool fits = bytes.size() <= room;
  if (!fits) bytes = std::string_view(bytes.data(), room);
  while (!bytes.empty()) {
    // A count of zero would cut the file instead of writing.
    auto count = static_cast<std::uint16_t>(bytes.size() < 0x8000 ? bytes.size() : 0x8000);
    DosResult<std::uint16_t> written = WriteHandle(handle, bytes.data(), count);
    // Set only when DOS reports an error; a short write leaves the caller's value as it was.
    if (!written && error != nullptr) *error = written.error;
    if (!written || *written.value != count) return false;
    bytes.remove_prefix(count);
  }
  // False when the bytes were trimmed to the room, even though each write succeeded.
  return fits;
}

}  // namespace bbneat::dos
