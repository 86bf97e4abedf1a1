// Watching a program started by RunProgram while it runs, and the files a
// test sets up to hold it at one moment of its run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/file_system.h"

namespace bbneat::testing {

// Whether the process holds the file open, for writing if asked: a test's
// own descriptors are held by the child too until it starts the program.
bool HoldsOpen(int pid, const std::filesystem::path& file, bool forWriting = false);

// Waits up to a minute for the test's condition: a hang guard, sized for a
// loaded two-core machine.
template <class Condition>
bool WaitFor(Condition condition) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A run that waits once for the time limit and then gives up takes that
// long, and not twice it: the margin is a loaded machine's, or an
// emulator's.
inline void ExpectOneWaitOfTheLimit(std::chrono::steady_clock::duration took) {
  auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  EXPECT_GE(took, std::chrono::seconds(kLongestWaitSeconds)) << shown << " ms";
  EXPECT_LT(took, std::chrono::seconds(2 * kLongestWaitSeconds - 1)) << shown << " ms: waited more than once";
}

// Makes a FIFO at `pipe`, filled to the brim by the test, which holds it
// open for reading: a write to it waits until the test reads. Gives the
// reading end, or -1; `filled` is what the test wrote.
int FullFifo(const std::filesystem::path& pipe, std::string& filled);

}  // namespace bbneat::testing
