// DOS's system file table: where DOS keeps each open file, with the place
// of the file's directory entry (the drive, the directory's sector, the
// slot in it) and the name it has there. It tells what no DOS call tells
// of an open handle: which file it is, and by what name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/dos/interrupt.h"

namespace bbneat::dos {

// A file's entry in the table, as a handle of the program finds it.
struct TableEntry {
  FarAddress at;         // where it lies
  std::uint8_t number;   // its number in the table: handles that share it share one opening
  std::uint16_t mode;    // how the file was opened: the access in the low three bits
  std::uint8_t drive;    // 0 for A:
  // The directory's sector and the entry's slot in it, as this version of
  // DOS keeps them (3 to 5 bytes), zeros after: with the drive, a place
  // that no other file has while this one exists.
  std::array<std::uint8_t, 5> place;
  char name[11];  // as the directory holds it: "HISTORY DAT"
};

inline constexpr std::uint16_t kAccessBits = 0x07;
inline constexpr std::uint16_t kWriteOnly = 0x01;

// The entry of a handle's open file on a local disk: empty for a closed
// handle or a device, where DOS keeps no such record (DOSBox leaves its
// table empty), and for a network drive's file, whose entry its redirector
// fills as it likes.
std::optional<TableEntry> EntryOf(std::uint16_t handle);

// Sets the open mode that DOS holds in the entry.
void SetMode(const TableEntry& entry, std::uint16_t mode);

}  // namespace bbneat::dos
