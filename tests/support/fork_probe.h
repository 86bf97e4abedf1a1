// Whether a test may fork here: an emulator can be unable to (qemu-user
// 7.2 on a recent Linux kernel starts no forked guest at all, whose child
// then spins for ever), and a test that forks would hang rather than fail.
#pragma once

namespace bbneat::testing {

// Forks a child that ends at once, and waits a few seconds for it.
bool ForkWorksHere();

inline constexpr const char* kCannotForkHere =
    "a forked process does not run here (qemu-user cannot fork its guest on this kernel)";

}  // namespace bbneat::testing
