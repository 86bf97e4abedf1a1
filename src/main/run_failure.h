// The one failure signal of a run. Every failing step raises it and only the
// error trap of the run sequence catches it; what it says is shown only when
// it escapes the trap.
#pragma once

#include <stdexcept>
#include <string>

namespace bbneat {

class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace bbneat
