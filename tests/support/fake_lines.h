// Console lines on the fake console, for tests of what the console shows:
// the run holds no files, so the gate lets every stream by.
#pragma once

#include "gate/gate.h"
#include "main/console_lines.h"
#include "support/fake_platform.h"

namespace bbneat::testing {

struct FakeLines {
  FakeConsole console;
  FakeFileSystem fs;
  GuardedFile noFile;
  Gate gate{fs, noFile, noFile};
  ConsoleLines lines{console, gate};
};

}  // namespace bbneat::testing
