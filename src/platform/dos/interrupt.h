// The one way into DOS and the BIOS: every INT the DOS build issues goes
// through IntCall with the registers spelled out, so no assembly is spread
// through the rest of the platform layer.
#pragma once

#include <cstdint>

namespace bbneat::dos {

// The 16-bit registers that the DOS and BIOS services take and give back.
// The field order is fixed: IntCall loads and stores them by offset.
struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  std::uint16_t bp = 0;
  std::uint16_t ds = 0;
  std::uint16_t es = 0;
  std::uint16_t flags = 0;  // given back only; the carry flag reports a DOS error

  bool carry() const { return (flags & 1u) != 0; }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t dl() const { return static_cast<std::uint8_t>(dx); }
  std::uint8_t dh() const { return static_cast<std::uint8_t>(dx >> 8); }
};

// What most services give back: AX, CX, DX and the flags.
struct Brief {
  std::uint16_t ax = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t flags = 0;

  bool carry() const { return (flags & 1u) != 0; }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t dl() const { return static_cast<std::uint8_t>(dx); }
  std::uint8_t dh() const { return static_cast<std::uint8_t>(dx >> 8); }
};

// What a service gives back in BX or ES, where it reports no failure.
struct Wide {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t es = 0;

  std::uint8_t al() const { return static_cast<std::uint8_t>(ax); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
};

// In int_call.S: INT `vector` (21h or 10h) with AX to DX, DS and ES the
// program's segment. Eight bytes, given back in registers: a call costs
// its caller no frame.
extern "C" Brief bbneat_brief_int(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx,
                                  std::uint16_t dx, std::uint8_t vector);
extern "C" Wide bbneat_wide_int(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx,
                                std::uint16_t dx, std::uint8_t vector);

// The segment the program was loaded in; a .COM program's code, data and
// stack all share it.
extern "C" std::uint16_t bbneat_program_segment;

inline constexpr std::uint16_t Word(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>((high << 8) | low);
}

// An offset in the program's segment, as DOS takes a near pointer.
inline std::uint16_t Near(const void* pointer) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Registers with DS and ES set to the program's own segment, where the
// services find and leave their buffers.
Registers ProgramRegisters();

// Issues INT `vector` with the registers of `in` and gives back those the
// service leaves. The stack, the direction flag and the registers the
// compiler keeps across calls are put back whatever the service does.
Registers IntCall(std::uint8_t vector, const Registers& in);

// The common case: AX to DX given, the rest as ProgramRegisters() has them.
Registers Service(std::uint8_t vector, std::uint16_t ax, std::uint16_t bx = 0,
                  std::uint16_t cx = 0, std::uint16_t dx = 0);

// DOS (INT 21h), every register given back.
Registers DosCall(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                  std::uint16_t dx = 0);

// The BIOS video services (INT 10h), every register given back.
Registers VideoCall(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                    std::uint16_t dx = 0);

// The same for a service that gives back no more than AX, CX and DX.
inline Brief Int21(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                 std::uint16_t dx = 0) {
  return bbneat_brief_int(ax, bx, cx, dx, 0x21);
}
inline Brief Int10(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                   std::uint16_t dx = 0) {
  return bbneat_brief_int(ax, bx, cx, dx, 0x10);
}
inline Wide WideInt21(std::uint16_t ax, std::uint16_t dx = 0) {
  return bbneat_wide_int(ax, 0, 0, dx, 0x21);
}
inline Wide WideInt10(std::uint16_t ax) { return bbneat_wide_int(ax, 0, 0, 0, 0x10); }

// The same for a service whose registers tell nothing afterwards. A
// Registers result thrown away would cost each caller a stack frame
// realigned to 16 bytes (GCC gives such a temporary its widest alignment),
// and every access to it longer addresses.
void IntCallOnly(std::uint8_t vector, const Registers& in);
void ServiceOnly(std::uint8_t vector, std::uint16_t ax, std::uint16_t bx = 0,
                 std::uint16_t cx = 0, std::uint16_t dx = 0);
inline void DosCallOnly(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                        std::uint16_t dx = 0) {
  (void)Int21(ax, bx, cx, dx);
}
inline void VideoCallOnly(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                          std::uint16_t dx = 0) {
  (void)Int10(ax, bx, cx, dx);
}

// In int_call.S: DOS's canonical name of `path` into `name` (TRUENAME);
// AX, and in bit 16 the carry flag, set when AX is DOS's error code.
extern "C" std::uint32_t bbneat_truename(const char* path, char* name);

// In int_call.S: points interrupt vector `number` at segment:offset.
extern "C" void bbneat_set_vector(std::uint8_t number, std::uint16_t segment, std::uint16_t offset);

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

}  // namespace bbneat::dos
