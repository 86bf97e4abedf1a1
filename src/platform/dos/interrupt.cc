/*
 * Fills register sets for INT calls and hands them to the assembly routine, with DS and ES on the
 * program's segment unless a caller of IntCall sets its own. DosCall and VideoCall only choose the
 * vector for Service.
 */
#include "platform/dos/interrupt.h"

// In int_call.S; arguments in EAX, EDX and ECX (-mregparm=3).
extern "C" void bbneat_int_call(std::uint8_t vector, const bbneat::dos::Registers* in,
                                bbneat::dos::Registers* out);

namespace bbneat::dos {

Registers ProgramRegisters() {
  Registers r;
  r.ds = bbneat_program_segment;
  r.es = bbneat_program_segment;
  return r;
}

Registers IntCall(std::uint8_t vector, const Registers& in) {
  Registers out;
  bbneat_int_call(vector, &in, &out);
  return out;
}

// SI, DI and BP go in as zero; a service that needs them must be called through IntCall with
// registers from ProgramRegisters.
Registers Service(std::uint8_t vector, std::uint16_t ax, std::uint16_t bx, std::uint16_t cx,
                  std::uint16_t dx) {
  Registers r = ProgramRegisters();
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  return IntCall(vector, r);
}

Registers DosCall(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
  return Service(0x21, ax, bx, cx, dx);
}

// The setting travels in DL, the low byte of the last argument.
void SetBreakChecking(std::uint8_t on) { DosCallOnly(0x3301, 0, 0, on); }

Registers VideoCall(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
  return Service(0x10, ax, bx, cx, dx);
}

// The assembly routine still needs somewhere to store the registers, so `out` is filled and
// dropped here.
void IntCallOnly(std::uint8_t vector, const Registers& in) {
  Registers out;
  bbneat_int_call(vector, &in, &out);
}

void ServiceOnly(std::uint8_t vector, std::uint16_t ax, std::uint16_t bx, std::uint16_t cx,
                 std::uint16_t dx) {
  Registers r = ProgramRegisters();
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  IntCallOnly(vector, r);
}


}  // namespace bbneat::dos
