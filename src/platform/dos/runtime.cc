// What the compiler and the standard headers expect a hosted C library to
// provide, written for the DOS build, which links no library at all (the
// compiler's own support library is 32-bit code and would fail in real mode).
#include <bits/functexcept.h>

#include <cstddef>
#include <cstdint>

#include "platform/dos/interrupt.h"


extern "C" {

void* memcpy(void* to, const void* from, std::size_t count) {
  auto* t = static_cast<unsigned char*>(to);
  auto* f = static_cast<const unsigned char*>(from);
  while (count-- > 0) *t++ = *f++;
  return to;
}

void* memmove(void* to, const void* from, std::size_t count) {
  auto* t = static_cast<unsigned char*>(to);
  auto* f = static_cast<const unsigned char*>(from);
  if (t < f) return memcpy(to, from, count);
  while (count-- > 0) t[count] = f[count];
  return to;
}

void* memset(void* to, int byte, std::size_t count) {
  auto* t = static_cast<unsigned char*>(to);
  while (count-- > 0) *t++ = static_cast<unsigned char>(byte);
  return to;
}

int memcmp(const void* a, const void* b, std::size_t count) {
  auto* x = static_cast<const unsigned char*>(a);
  auto* y = static_cast<const unsigned char*>(b);
  for (; count > 0; --count, ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* bytes, int byte, std::size_t count) {
  auto* b = static_cast<const unsigned char*>(bytes);
  for (; count > 0; --count, ++b) {
    if (*b == static_cast<unsigned char>(byte)) return const_cast<unsigned char*>(b);
  }
  return nullptr;
}

std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Ends the program with the status as its DOS exit code (ERRORLEVEL).
[[noreturn]] void bbneat_exit(int status) {
  bbneat::dos::Registers exit{.ax = bbneat::dos::Word(0x4C, static_cast<std::uint8_t>(status))};
  bbneat::dos::IntCall(0x21, exit);
  __builtin_unreachable();
}

}  // extern "C"

namespace {

// Says why on standard error and ends the program as every run ends, with
// exit code 0.
[[noreturn, gnu::noinline]] void Stop(const char* message, std::size_t length) {
  bbneat::dos::Registers r{.ax = 0x4000, .bx = 2, .cx = static_cast<std::uint16_t>(length),
                           .dx = bbneat::dos::Near(message)};
  bbneat::dos::IntCall(0x21, r);
  bbneat_exit(0);
}

// A fault in the program itself, not in the run, which no input can cause.
// DOS puts back the vectors that the run set; the break-checking setting is
// the program's to put back.
[[noreturn]] void Die() {
  static constexpr char kMessage[] = "bbneat: internal error\r\n";
  bbneat::dos::GiveTheParentItsTransferArea();
  bbneat::dos::SetBreakChecking(bbneat::dos::bbneat_break_checking_found);
  Stop(kMessage, sizeof kMessage - 1);
}

}  // namespace

extern "C" void __cxa_pure_virtual() { Die(); }

namespace std {
void __throw_out_of_range_fmt(const char*, ...) { Die(); }
}  // namespace std
