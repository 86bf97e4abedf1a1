#include "main/messages.h"

#include <span>

namespace bbneat {

using namespace std::string_view_literals;
namespace {

// A piece of one of the console's screens: the colour it is written in
// (or the one in force), its text (or, where none, the path the screen
// shows) and whether its line ends after it. The screens are tables of
// pieces, written by one loop.
struct Piece {
  int colour;
  const char* text;
  bool endsLine = true;
};
constexpr int kColourInForce = -1;

constexpr Piece kBanner[] = {
    {kBlue, "BB-NeAT_TaLLY"},
    {kLightBlue, "By:KeSTReL/MaPLe WoRK."},
    {kCyan, kContactLine.data()},
    {kColourInForce, ""},
    {kLightCyan, "Outputting: ", false},
    {kColourInForce, nullptr},
    {kWhite, ""},
    {kColourInForce, "Done..."},
};

constexpr Piece kUsage[] = {
    {kRed, "Usage: bbneat X:\\path\\output_filename"},
    {kLightRed, "Examp: bbneat c:\\renegade\\misc\\neat.ans"},
    {kYellow, "Note : This MUST be run from your DATA Dir."},
};

Step Show(ConsoleLines& console, std::span<const Piece> pieces, std::string_view path = {}) {
  for (const Piece& piece : pieces) {
    if (piece.colour != kColourInForce) BBNEAT_TRY(console.setColour(piece.colour));
    BBNEAT_TRY(console.write(piece.text != nullptr ? std::string_view(piece.text) : path));
    if (piece.endsLine) BBNEAT_TRY(console.endLine());
  }
  return {};
}

// Bytes that would act on a terminal (ESC starts its sequences) or on a log
// rather than show: those below the blank, and DEL. The code page's
// letters and lines above 0x7F show as they are.
bool IsControl(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

Step Line(ConsoleLines& console, std::string_view text) {
  BBNEAT_TRY(console.write(text));
  return console.endLine();
}

}  // namespace

Step ShowBanner(ConsoleLines& console, std::string_view outputPath) {
  BBNEAT_TRY(Show(console, kBanner, outputPath));
  return console.flush();
}

Step ShowUsage(ConsoleLines& console, FailureText* reason) {
  BBNEAT_TRY(console.clear());
  BBNEAT_TRY(Show(console, kUsage));
  if (reason != nullptr) {
    if (std::optional<std::size_t> longest = console.longestLine(); longest && reason->size() > *longest) {
      reason->truncate(*longest - 3);
      reason->append("..."sv);
    }
    BBNEAT_TRY(console.setColour(kLightGrey));
    BBNEAT_TRY(Line(console, *reason));
  }
  return console.flush();
}

Step ShowHelp(ConsoleLines& console, std::string_view manual) {
  // One text, its lines kept within 79 columns for DOS.
  BBNEAT_TRY(console.writeLines(
      "Usage: bbneat X:\\path\\output_filename\r\n"
      "Run in the board's DATA directory: writes the statistics screen for the\r\n"
      "latest day of HISTORY.DAT to the file named. Switches, in the environment\r\n"
      "variable BBNEAT (say BBNEAT=/E /K /R):\r\n"
      " /E exit status 0 written, 1 output path, 2 history, 3 screen file, 4 console\r\n"
      " /K a failing history leaves the screen file be; no HISTORY.DAT is made\r\n"
      " /R a line after the usage screen tells what failed\r\n"
      "bbneat --version shows the version.\r\n"sv));
  BBNEAT_TRY(console.write("The manual: "sv));
  BBNEAT_TRY(Line(console, manual));
  return console.flush();
}

Step ShowVersion(ConsoleLines& console) {
  BBNEAT_TRY(Line(console, "bbneat " BBNEAT_VERSION ""sv));
  return console.flush();
}

namespace {

// An unknown switch is named by its beginning: enough to find it by.
constexpr std::size_t kLongestSwitchShown = 40;

constexpr SystemWords kPathTooLongWords = [] {
  SystemWords words;
  words.append("the path is longer than "sv);
  words.appendDecimal(kLongestPath);
  words.append(" bytes"sv);
  return words;
}();

// Appends the text as the reason line shows it: each control byte as \xHH,
// every other byte as it is; at most `longest` bytes of it, and no more
// than fit, those cut ending in "...".
void AppendShown(FailureText& into, std::string_view text, std::size_t longest) {
  constexpr std::string_view kCut = "..."sv;
  constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t room = FailureText::kCapacity - into.size();
  std::size_t needed = 0;
  for (char c : text) needed += IsControl(c) ? 4 : 1;
  bool cut = text.size() > longest || needed > room;
  if (cut) room -= kCut.size() < room ? kCut.size() : room;
  for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
    char c = text[i];
    if (!IsControl(c)) {
      if (room < 1) break;
      into.push_back(c);
      room -= 1;
    } else {
      if (room < 4) break;
      auto byte = static_cast<unsigned char>(c);
      into.append("\\x"sv);
      into.push_back(kHex[byte >> 4]);
      into.push_back(kHex[byte & 15]);
      room -= 4;
    }
  }
  if (cut) into.append(kCut);
}

}  // namespace

void DescribeFailure(const RunFailure& failure, const FailureSubjects& subjects, FileSystem& files,
                     FailureText& into) {
  const std::string_view texts[] = {{}, subjects.outputPath, subjects.screenFile, subjects.history,
                                    subjects.unknownSwitch};
  Subject subject = failure.cause->subject;
  for (const char* c = failure.cause->what; *c != '\0'; ++c) {
    if (*c == '%') {
      AppendShown(into, texts[static_cast<int>(subject)],
                  subject == Subject::unknownSwitch ? kLongestSwitchShown : FailureText::kCapacity);
    } else {
      into.push_back(*c);
    }
  }
  if (failure.systemError != 0) {
    SystemWords words;
    if (failure.systemError == kPathTooLong) {
      words = kPathTooLongWords;
    } else {
      files.describe(failure.systemError, words);
    }
    if (!words.empty()) {
      into.append(": "sv);
      AppendShown(into, words, FailureText::kCapacity);
    }
  }
}

}  // namespace bbneat
