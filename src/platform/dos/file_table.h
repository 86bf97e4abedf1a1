// DOS's system file table: where DOS keeps each open file, with the place
// of the file's directory entry (the drive, the directory's sector, the
// slot in it and the name).
#pragma once

#include <cstdint>
#include <optional>

namespace bbneat::dos {

// Whether two handles of the program stand for one file, by where the
// files' directory entries lie: empty when DOS keeps no such record for the
// first (DOSBox leaves its table empty) or a handle is closed.
std::optional<bool> SameDirectoryEntry(std::uint16_t a, std::uint16_t b);

}  // namespace bbneat::dos
