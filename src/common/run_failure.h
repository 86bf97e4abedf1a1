// The one failure signal of a run and the way a step hands it back.
//
// Every failing step returns RunFailure instead of its result, and each
// caller passes it straight on (BBNEAT_TRY), so that it reaches the run
// sequence's error trap, the only place that handles it. This needs neither
// exceptions nor a heap, so the same code serves the DOS build.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "common/system_error.h"

namespace bbneat {

// Which part of the run failed. With the /E switch it is the exit status.
enum class FailureKind : std::uint8_t {
  outputPath = 1,  // no usable output path
  history = 2,
  screenFile = 3,
  console = 4,
  // A switch in BBNEAT that the program does not know: a usage error, and
  // exit status 1 whatever the switches say.
  unknownSwitch = 5,
};

// The text of the run a failure names: the output path as typed, the
// screen file's or the history's path as resolved, or the unknown switch.
enum class Subject : std::uint8_t { none, outputPath, screenFile, history, unknownSwitch };
inline constexpr int kSubjectCount = static_cast<int>(Subject::unknownSwitch) + 1;

// One way a run can fail, for the reason line (the /R switch) and for a
// failure that escapes the trap: a few words in which "%" stands for the
// subject. Each is a constant where it is raised.
struct FailureCause {
  FailureKind kind;
  Subject subject;
  const char* what;
};


// A failure: its cause, and what the system said of it. Small, as it is
// handed back through every step.
struct RunFailure {
  const FailureCause* cause = nullptr;
  SystemError systemError = 0;
};

// A step's result, or the failure that stopped it.
template <class T>
class [[nodiscard]] OrFailure {
 public:
  OrFailure(T value) : value_(std::move(value)) {}
  OrFailure(RunFailure failure) : failure_(failure) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  T* operator->() { return &*value_; }
  RunFailure failure() const { return failure_; }

 private:
  std::optional<T> value_;
  RunFailure failure_{};
};

// A step that gives nothing back: done, or failed.
template <>
class [[nodiscard]] OrFailure<void> {
 public:
  OrFailure() = default;
  OrFailure(RunFailure failure) : failed_(true), failure_(failure) {}

  explicit operator bool() const { return !failed_; }
  RunFailure failure() const { return failure_; }

 private:
  bool failed_ = false;
  RunFailure failure_{};
};

using Step = OrFailure<void>;

}  // namespace bbneat

// Passes a failure on to the caller; otherwise goes on.
#define BBNEAT_TRY(step)                                         \
  do {                                                           \
    if (auto bbneat_step_ = (step); !bbneat_step_) {             \
      return bbneat_step_.failure();                             \
    }                                                            \
  } while (false)

// Declares `name` as the result of the step, or passes its failure on.
#define BBNEAT_TRY_ASSIGN(name, step)                            \
  auto name##OrFailure_ = (step);                                \
  if (!name##OrFailure_) return name##OrFailure_.failure();      \
  auto& name = *name##OrFailure_
