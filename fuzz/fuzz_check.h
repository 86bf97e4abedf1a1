// What the fuzz targets do when a property fails: say which one and abort,
// so that libFuzzer keeps the input that showed it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace bbneat::fuzz {

inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

}  // namespace bbneat::fuzz
