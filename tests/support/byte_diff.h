// Whole-byte comparison for test expectations, with a readable diff: lines
// split after LF, ESC shown as \e, CR as \r, other bytes outside ASCII as \xHH.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace bbneat::testing {

std::string Visible(std::string_view bytes);

::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual);

}  // namespace bbneat::testing
