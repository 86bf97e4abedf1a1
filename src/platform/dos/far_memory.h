// Memory outside the program's own segment, for what DOS keeps there.
#pragma once

#include <cstdint>

// In far_memory.S.
extern "C" std::uint8_t bbneat_far_byte(std::uint16_t segment, std::uint16_t offset);

// Where DOS keeps an open file of the program's, in its system file table
// (entries of `size` bytes): segment and offset; 0 for a closed handle.
extern "C" std::uint32_t bbneat_file_table_entry(std::uint16_t handle, std::uint8_t size);
// Whether two such entries name one file by the drive and the bytes from
// `from` to 2Ah: 1 yes, 0 no, 2 when the first holds no name at all.
extern "C" std::uint32_t bbneat_same_file_place(std::uint32_t a, std::uint32_t b, std::uint8_t from);
