/*
 * Compares two byte strings and, when they differ, reports every line in printable form. SameBytes
 * settles equality on the whole strings first; the splitting by LinesOf and the escaping by
 * Visible serve the failure message alone.
 */
#include "support/byte_diff.h"

#include <cstdio>
#include <vector>

namespace bbneat::testing {
namespace {

// The lines are views into the given bytes, which must outlive them. A last piece without LF
// becomes a line too.
std::vector<std::string_view> LinesOf(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return lines;
}

}  // namespace

std::string Visible(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    // A signed char holding 0xC4 would be negative and print as more than two hex digits.
    auto byte = static_cast<unsigned char>(c);
    if (c == '\x1b') {
      shown += "\\e";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\\') {
      // Doubled, so that a real backslash before an e does not look like ESC.
      shown += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::vector<std::string_view> want = LinesOf(expected);
  std::vector<std::string_view> got = LinesOf(actual);
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "bytes differ (expected " << expected.size() << ", got " << actual.size() << ")\n";
  // Lines are paired by number, so one inserted line makes the later ones differ as well.
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    std::string_view w = i < want.size() ? want[i] : std::string_view("<none>");
    std::string_view g = i < got.size() ? got[i] : std::string_view("<none>");
    if (w == g) {
      failure << "  line " << i + 1 << "   " << Visible(w) << "\n";
    } else {
      failure << "  line " << i + 1 << " - " << Visible(w) << "\n";
      failure << "  line " << i + 1 << " + " << Visible(g) << "\n";
    }
  }
  return failure;
}

}  // namespace bbneat::testing
