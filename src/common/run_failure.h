// The one failure signal of a run and the way a step hands it back.
//
// Every failing step returns RunFailure instead of its result, and each
// caller passes it straight on (BBNEAT_TRY), so that it reaches the run
// sequence's error trap, the only place that handles it. This needs neither
// exceptions nor a heap, so the same code serves the DOS build.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace bbneat {

// What failed, in a few words; shown only when a failure escapes the trap.
struct RunFailure {
  std::string_view what;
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
