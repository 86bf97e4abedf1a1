// Memory outside the program's own segment, for what DOS keeps there.
#pragma once

#include <cstdint>

// In far_memory.S.
extern "C" std::uint8_t bbneat_far_byte(std::uint16_t segment, std::uint16_t offset);
