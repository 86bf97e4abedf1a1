// Fuzzes reading the latest day from a history of any length and content,
// and everything the run does with that day: the figure texts and the bytes
// of the statistics screen.
//
// The input is the history itself, unless its first byte has bit 0 set: then
// bytes 1 to 8 give the length the file reports (little-endian), so that
// lengths far beyond what an input can hold are tried too, and the rest is
// the content, repeated as far as that length. With bit 1 also set, the
// file has shrunk since its length was taken: reads stop where the content
// ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/run_failure.h"
#include "fuzz_check.h"
#include "history/history_reader.h"
#include "history/history_record.h"
#include "numtext/numtext.h"
#include "platform/file_system.h"
#include "screen/stats_screen.h"

namespace bbneat::fuzz {
namespace {

struct FuzzedHistory {
  std::uint64_t length = 0;
  std::string_view content;
  bool shrunk = false;

  // The byte the file holds at the offset, if a read reaches it.
  std::optional<std::uint8_t> byteAt(std::uint64_t offset) const {
    if (offset >= length) return std::nullopt;
    if (offset < content.size()) return static_cast<std::uint8_t>(content[offset]);
    if (shrunk || content.empty()) return std::nullopt;
    return static_cast<std::uint8_t>(content[offset % content.size()]);
  }
};

FuzzedHistory HistoryFrom(std::string_view input) {
  FuzzedHistory history{input.size(), input, false};
  if (input.size() >= 9 && (input[0] & 1)) {
    history.length = 0;
    for (int i = 8; i >= 1; --i) {
      history.length = (history.length << 8) | static_cast<std::uint8_t>(input[i]);
    }
    history.content = input.substr(9);
    history.shrunk = (input[0] & 2) != 0;
  }
  return history;
}

// Holds the fuzzed history as its one file, under one handle.
class FuzzedFileSystem final : public FileSystem {
 public:
  explicit FuzzedFileSystem(const FuzzedHistory& history) : history_(history) {}

  SystemError lastError() override { return 0; }
  void describe(SystemError, SystemWords&) override {}

  ResolveStatus resolve(std::string_view path, std::string_view, PathText& absolutePath) override {
    absolutePath.clear();
    bool fits = absolutePath.append("/data/") && absolutePath.append(path);
    return fits ? ResolveStatus::resolved : ResolveStatus::refused;
  }
  std::optional<FileIdentity> identityOfPath(const PathText&) override { return kIdentity; }
  OpenResult open(const PathText& absolutePath, FileAccess access, bool) override {
    Require(absolutePath == "/data/history.dat", "only the history is opened");
    Require(access == FileAccess::readOnly, "the history is opened for reading only");
    Require(!open_, "the history is opened once");
    open_ = true;
    return {OpenStatus::opened, kHandle, FileKind::regular};
  }
  bool lockForRewrite(FileHandle) override {
    Require(false, "the history is never locked");
    return false;
  }

  std::optional<FileIdentity> identityOfHandle(FileHandle file) override {
    RequireOpen(file);
    return kIdentity;
  }
  bool pathOfHandle(FileHandle file, PathText& path) override {
    RequireOpen(file);
    return path.assign("/data/history.dat");
  }
  std::optional<FileSize> length(FileHandle file) override {
    RequireOpen(file);
    return history_.length;
  }
  StartOfPath readStartOf(const PathText&, std::span<std::uint8_t>) override {
    Require(false, "the history is read through its handle alone");
    return {};
  }
  std::optional<std::size_t> readAt(FileHandle file, FileSize offset,
                                    std::span<std::uint8_t> into) override {
    RequireOpen(file);
    std::size_t got = 0;
    while (got < into.size()) {
      std::optional<std::uint8_t> byte = history_.byteAt(offset + got);
      if (!byte) break;
      into[got++] = *byte;
    }
    return got;
  }
  void holdTerminationUntilClosed(FileHandle) override {
    Require(false, "the history is never rewritten");
  }
  bool write(FileHandle, std::string_view) override {
    Require(false, "the history is never written");
    return false;
  }
  bool cutTo(FileHandle, FileSize) override {
    Require(false, "the history is never cut");
    return false;
  }
  bool close(FileHandle file) override {
    RequireOpen(file);
    open_ = false;
    return true;
  }

  bool isOpen() const { return open_; }

 private:
  static constexpr FileHandle kHandle{3};
  static constexpr FileIdentity kIdentity{1, 1};

  void RequireOpen(FileHandle file) const {
    Require(open_ && file == kHandle, "only the open history's handle is used");
  }

  const FuzzedHistory& history_;
  bool open_ = false;
};

class CollectedBytes final : public ByteOutput {
 public:
  Step write(std::string_view bytes) override {
    text.append(bytes);
    return {};
  }
  std::string text;
};

// The figures read the way the board writes them on a little-endian PC: each
// a 16-bit integer copied out of the record as it lies.
DayFigures FiguresAsStored(std::int16_t dayCount, const FuzzedHistory& history) {
  std::uint8_t record[kHistoryRecordSize] = {};  // what a shrunk file no longer holds reads as zeros
  std::uint64_t start = static_cast<std::uint64_t>(dayCount - 1) * kHistoryRecordSize;
  for (std::size_t i = 0; i < kHistoryRecordSize; ++i) {
    std::optional<std::uint8_t> byte = history.byteAt(start + i);
    if (!byte) break;
    record[i] = *byte;
  }
  auto at = [&record](std::size_t offset) {
    std::uint16_t bits = static_cast<std::uint16_t>(record[offset] | record[offset + 1] << 8);
    std::int16_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  };
  return DayFigures{dayCount,  at(19), at(21), at(23), at(25),
                    at(27),    at(33), at(35), at(37), at(41)};
}

void CheckScreen(const std::string& screen, const DayFigures& day) {
  std::size_t items = PrintItemText(day.newUsers).size() + PrintItemText(day.email).size() +
                      PrintItemText(day.uploadK).size() + PrintItemText(day.downloadK).size() +
                      PrintItemText(day.activityMinutes).size();
  Require(screen.size() == 736 + items, "the screen is 736 bytes and the five print items");
  Require(screen.size() >= 751 && screen.size() <= 771, "the screen is 751 to 771 bytes");

  int lines = 0;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    auto byte = static_cast<unsigned char>(screen[i]);
    if (byte == '\n') {
      Require(i > 0 && screen[i - 1] == '\r', "every line ends with CR LF");
      ++lines;
    } else if (byte == '\r') {
      Require(i + 1 < screen.size() && screen[i + 1] == '\n', "CR comes only before LF");
    } else if (byte == 0x1B) {
      std::size_t end = screen.find('m', i);
      Require(i + 1 < screen.size() && screen[i + 1] == '[' && end != std::string::npos,
              "an escape starts a colour sequence");
      Require(screen.find_first_not_of("0123456789;", i + 2) == end,
              "a colour sequence holds digits and semicolons only");
    } else {
      Require(byte >= 0x20 && (byte < 0x7F || byte == 0xC4),
              "text bytes are printable ASCII or the rule character");
    }
  }
  Require(lines == 9, "the screen has nine lines");
  Require(screen.ends_with("!\r\n"), "the screen ends with the credit's CR LF");
}

}  // namespace
}  // namespace bbneat::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bbneat;
  using bbneat::fuzz::Require;
  const fuzz::FuzzedHistory history =
      fuzz::HistoryFrom(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::FuzzedFileSystem files(history);

  HistoryReader reader(files);
  Require(static_cast<bool>(reader.open(true)), "a plain file is opened as the history");
  std::uint64_t complete = history.length / kHistoryRecordSize;
  bool showable = complete >= 1 && complete <= static_cast<std::uint64_t>(kMostDays);
  OrFailure<DayFigures> read = reader.readLatestDay();
  Require(static_cast<bool>(reader.close()) && !files.isOpen(), "the history is released");
  if (!read) {
    Require(!showable, "a history of 1 to 32,767 complete records is read");
    return 0;
  }
  const DayFigures& day = *read;
  Require(showable, "a history with no day, or more than 32,767, fails the run");
  Require(day.dayCount == static_cast<std::int16_t>(complete), "the day count is the complete records");
  Require(day == fuzz::FiguresAsStored(day.dayCount, history), "the figures are the last complete record's");

  FigureTexts texts = BuildFigureTexts(day);
  for (const SixColumns* text : {&texts.dayCount, &texts.callers, &texts.posts, &texts.uploads,
                                 &texts.downloads}) {
    Require(text->size() == 6, "a six-column text is six bytes");
  }
  fuzz::CollectedBytes screen;
  Require(static_cast<bool>(WriteStatsScreen(screen, day, texts)), "the screen is written");
  fuzz::CheckScreen(screen.text, day);
  return 0;
}
