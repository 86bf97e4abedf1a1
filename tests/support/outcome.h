// Taking the results of steps that may fail in tests: a failure where a
// result was expected ends the test with what failed.
#pragma once

#include <stdexcept>
#include <string>

#include "common/run_failure.h"

namespace bbneat::testing {

template <class T>
T Succeeded(OrFailure<T> result) {
  if (!result) throw std::runtime_error("failed: " + std::string(result.failure().cause->what));
  return *result;
}

inline void Succeeded(Step step) {
  if (!step) throw std::runtime_error("failed: " + std::string(step.failure().cause->what));
}

}  // namespace bbneat::testing
