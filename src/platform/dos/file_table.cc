#include "platform/dos/file_table.h"

#include "platform/dos/handle.h"

// The program segment prefix's far pointer to the program's handle table:
// a byte a handle, the number of its entry in the system file table, FFh
// for a closed one.
extern "C" const bbneat::dos::FarAddress bbneat_handle_table;

namespace bbneat::dos {
namespace {

// The entries' layout, by DOS version (Ralf Brown's Interrupt List, tables
// 01640 to 01642): the entry's size, and where the place of the directory
// entry lies in it, from the directory's sector to the end of the name.
// The first bytes are alike in every version: the open mode a word at 02h,
// the device word at 05h.
struct Layout {
  std::uint8_t size;
  std::uint8_t placeFrom;  // the directory's sector
  std::uint8_t nameAt;     // the name, 11 bytes in FCB form
};
// DOS 4 and later, and FreeDOS whatever version it reports: the sector a
// double word at 1Bh, the slot a byte at 1Fh.
constexpr Layout kDos4{0x3B, 0x1B, 0x20};
// DOS 3.1 to 3.3: the sector a word at 1Dh, the slot a byte at 1Fh.
constexpr Layout kDos31{0x35, 0x1D, 0x20};
// DOS 3.0: the sector a word at 1Dh, the entry's byte offset in it a word
// at 1Fh, so the name one byte later.
constexpr Layout kDos30{0x38, 0x1D, 0x21};
constexpr std::uint8_t kModeAt = 2;
constexpr std::uint8_t kDeviceWordAt = 5;
// In the device word: a device rather than a file, a file of another
// machine's (reached through a network redirector).
constexpr std::uint16_t kDeviceOrRemote = 0x8080;

Layout TheLayout() {
  Registers reported{.ax = 0x3000};
  IntCall(0x21, reported);
  // The version DOS 5 and later do not hide (SETVER, VERSION=); older
  // versions answer AL=FFh.
  Registers actual{.ax = 0x3306};
  IntCall(0x21, actual);
  if (reported.al() >= 4 || (actual.al() != 0xFF && actual.bl() >= 4)) return kDos4;
  return reported.ah() == 0 ? kDos30 : kDos31;
}

// Further on in the same segment.
FarAddress Plus(FarAddress at, std::uint16_t bytes) {
  return Far(static_cast<std::uint16_t>(at >> 16), static_cast<std::uint16_t>(at + bytes));
}

}  // namespace

std::optional<TableEntry> EntryOf(std::uint16_t handle) {
  TableEntry entry{};
  entry.number = 0xFF;
  bbneat_far_copy(Plus(bbneat_handle_table, handle), FarOf(&entry.number), 1);
  if (entry.number == 0xFF) return std::nullopt;
  // The table is a chain of blocks, each a link to the next (offset FFFFh:
  // none), a count, and the entries; the chain starts in DOS's list of
  // lists (ES:BX), 4 bytes in.
  Registers lists{.ax = 0x5200};
  IntCall(0x21, lists);
  FarAddress block;
  bbneat_far_copy(Far(lists.es, static_cast<std::uint16_t>(lists.bx + 4)), FarOf(&block), sizeof block);
  std::uint16_t left = entry.number;
  for (;;) {
    if (static_cast<std::uint16_t>(block) == 0xFFFF) return std::nullopt;
    struct {
      FarAddress next;
      std::uint16_t count;
    } header;
    bbneat_far_copy(block, FarOf(&header), sizeof header);
    if (left < header.count) break;
    left = static_cast<std::uint16_t>(left - header.count);
    block = header.next;
  }
  Layout layout = TheLayout();
  entry.at = Plus(block, static_cast<std::uint16_t>(6 + left * layout.size));
  // The entry up to the end of its name.
  std::uint8_t bytes[0x2C];
  bbneat_far_copy(entry.at, FarOf(bytes), static_cast<std::uint16_t>(layout.nameAt + sizeof entry.name));
  std::uint16_t device = static_cast<std::uint16_t>(bytes[kDeviceWordAt] | bytes[kDeviceWordAt + 1] << 8);
  // No name: DOSBox's empty table.
  if ((device & kDeviceOrRemote) != 0 || bytes[layout.nameAt] <= ' ') return std::nullopt;
  entry.mode = static_cast<std::uint16_t>(bytes[kModeAt] | bytes[kModeAt + 1] << 8);
  for (std::uint8_t i = layout.placeFrom; i < layout.nameAt; ++i) entry.place[i - layout.placeFrom] = bytes[i];
  for (std::uint8_t i = 0; i < sizeof entry.name; ++i) entry.name[i] = static_cast<char>(bytes[layout.nameAt + i]);
  entry.drive = static_cast<std::uint8_t>(device & kDriveBits);
  return entry;
}

void SetMode(const TableEntry& entry, std::uint16_t mode) {
  bbneat_far_copy(FarOf(&mode), Plus(entry.at, kModeAt), sizeof mode);
}

}  // namespace bbneat::dos
