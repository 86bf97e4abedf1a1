// How the DOS build calls DOS and the BIOS. Once the start-up code has
// handed over to C++, every INT the program issues goes through IntCall,
// with the registers spelled out in a Registers struct, as Linux's
// real-mode boot code calls the BIOS through intcall: the trampoline in
// int_call.S is the one place that issues it. The only other assembly is
// what C++ cannot be: the start-up code (start.S: the checks that must
// run on an 8086, and the refusal of too little memory, made before there
// is room for a stack), the handlers that DOS calls (INT 23h and 24h) with
// its own segments loaded, and the copy of bytes between segments.
#pragma once

#include <cstdint>

namespace bbneat::dos {

// The segment the program was loaded in; a .COM program's code, data and
// stack all share it.
extern "C" std::uint16_t bbneat_program_segment;

// The 16-bit registers that a DOS or BIOS service takes, and after IntCall
// those it gave back. DS and ES start as the program's segment, where the
// services find and leave their buffers; the rest start at zero. So a call
// names only what it sets: Registers r{.ax = 0x3E00, .bx = handle}.
// The field order is fixed: int_call.S loads and stores them by offset.
struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  std::uint16_t bp = 0;
  std::uint16_t ds = bbneat_program_segment;
  std::uint16_t es = bbneat_program_segment;
  std::uint16_t flags = 0;  // given back only; the carry flag reports a DOS error

  bool carry() const { return (flags & 0x01u) != 0; }
  bool zero() const { return (flags & 0x40u) != 0; }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t dl() const { return static_cast<std::uint8_t>(dx); }
  std::uint8_t dh() const { return static_cast<std::uint8_t>(dx >> 8); }
};

// In int_call.S.
extern "C" void bbneat_int_call(std::uint8_t vector, Registers* registers);

// Issues INT `vector` with the registers of `r`, and leaves in `r` those
// the service gave back. The stack, the direction flag and the registers
// the compiler keeps across calls are put back whatever the service does.
// The registers are changed in place, never handed back by value: GCC gives
// a struct result that is thrown away or assigned over another its widest
// alignment, and each caller would realign its stack for it.
inline void IntCall(std::uint8_t vector, Registers& r) { bbneat_int_call(vector, &r); }

inline constexpr std::uint16_t Word(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>((high << 8) | low);
}

// An offset in the program's segment, as DOS takes a near pointer.
inline std::uint16_t Near(const void* pointer) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// A far address: a segment in the high word, an offset in the low one.
using FarAddress = std::uint32_t;
inline constexpr FarAddress Far(std::uint16_t segment, std::uint16_t offset) {
  return static_cast<FarAddress>(segment) << 16 | offset;
}
inline FarAddress FarOf(const void* pointer) { return Far(bbneat_program_segment, Near(pointer)); }

// In int_call.S: copies `count` bytes from one far address to another,
// out of what DOS keeps outside the program's own segment (the
// environment block, the system file table) or into it.
extern "C" void bbneat_far_copy(FarAddress from, FarAddress to, std::uint16_t count);

// Interrupt handlers, for DOS to call (INT 23h and INT 24h) while the
// program runs.
extern "C" const char bbneat_ignore_break[];
extern "C" const char bbneat_fail_critical_error[];

// The last critical error that DOS met, as its extended error code (15h:
// drive not ready); 0 until one comes.
extern "C" std::uint16_t bbneat_critical_error;

// The break-checking setting found at the start of the run, for every
// ending to put back.
extern "C" std::uint8_t bbneat_break_checking_found;
// DOS's break checking (BREAK ON or OFF), 1 or 0.
void SetBreakChecking(std::uint8_t on);

// Points DOS's disk transfer area at the parent's own again, offset 80h
// of its program segment prefix: EXEC moved it to this program's, which
// DOS frees at the exit and would leave it pointing into. For every
// ending, while break checking is still off: DOS looks for a break key at
// this call, and the parent's Ctrl-C handler would end the run before its
// exit code.
void GiveTheParentItsTransferArea();

}  // namespace bbneat::dos
