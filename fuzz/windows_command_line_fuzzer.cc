// Fuzzes how bbneat.exe takes its command line, on any system: finding the
// text after the program name, taking away the quotes around the path, and
// the WTF-8 form in which names cross to the Windows API and back. The input
// is read twice: as UTF-16 code units (two bytes each, low byte first) and as
// bytes that claim to be WTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/text/wide_text.h"
#include "platform/text/windows_command_line.h"

namespace {

std::u16string CodeUnitsOf(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  return units;
}

std::size_t QuotesIn(std::u16string_view text) {
  std::size_t quotes = 0;
  for (char16_t c : text) quotes += c == u'"';
  return quotes;
}

bool BlanksOnlyInsideQuotes(std::u16string_view text) {
  bool inQuotes = false;
  for (char16_t c : text) {
    if (c == u'"') inQuotes = !inQuotes;
    if ((c == u' ' || c == u'\t') && !inQuotes) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bbneat;
  using bbneat::fuzz::Require;
  const std::u16string commandLine = CodeUnitsOf(data, size);

  std::u16string_view tail = TextAfterProgramName(commandLine);
  Require(std::u16string_view(commandLine).ends_with(tail), "the text after the name is the line's end");
  std::u16string_view name = std::u16string_view(commandLine).substr(0, commandLine.size() - tail.size());
  Require(BlanksOnlyInsideQuotes(name), "the name holds blanks and tabs only inside quotes");
  Require(tail.empty() || ((tail.front() == u' ' || tail.front() == u'\t') && QuotesIn(name) % 2 == 0),
          "the name ends at the first blank or tab outside quotes");

  std::u16string unquoted = WithoutWrappingQuotes(tail);
  Require(unquoted == tail || (unquoted.size() + 2 == tail.size() &&
                               QuotesIn(unquoted) + 2 == QuotesIn(tail)),
          "only one pair of quotes is taken away");

  std::string wtf8 = Wtf8FromUtf16(unquoted);
  Require(Utf16FromWtf8(wtf8) == unquoted, "every UTF-16 name comes back from WTF-8 unchanged");

  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (std::optional<std::u16string> wide = Utf16FromWtf8(bytes)) {
    Require(Wtf8FromUtf16(*wide) == bytes, "bytes taken as WTF-8 are the one spelling of their name");
  }
  return 0;
}
