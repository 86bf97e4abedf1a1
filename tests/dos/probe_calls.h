// The test probes' own ways into DOS and the BIOS, on the program's IntCall
// and handle services: what the probes need and the program does not.
#pragma once

#include <cstdint>

#include "platform/dos/handle.h"
#include "platform/dos/interrupt.h"

namespace bbneat::dos::probe {

// INT `vector` with AX to DX given, the rest as Registers starts them;
// every register given back.
inline Registers Call(std::uint8_t vector, std::uint16_t ax, std::uint16_t bx = 0,
                      std::uint16_t cx = 0, std::uint16_t dx = 0) {
  Registers r{.ax = ax, .bx = bx, .cx = cx, .dx = dx};
  IntCall(vector, r);
  return r;
}
inline Registers DosCall(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                         std::uint16_t dx = 0) {
  return Call(0x21, ax, bx, cx, dx);
}
inline Registers VideoCall(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                           std::uint16_t dx = 0) {
  return Call(0x10, ax, bx, cx, dx);
}

// Replaces the file with an empty one (3Ch), for the probes' results.
inline DosResult<std::uint16_t> CreateOrTruncate(const DosPath& path) {
  Registers r = DosCall(0x3C00, 0, 0, Near(path.text()));
  if (r.carry()) return {std::nullopt, r.ax};
  return {r.ax, 0};
}

}  // namespace bbneat::dos::probe
