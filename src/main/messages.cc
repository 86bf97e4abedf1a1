#include "main/messages.h"

#include <span>

#include "main/version.h"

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

// Appends the text as the reason line shows it: each control byte as \xHH,
// every other byte as it is. A reason has room for every byte escaped.
void AppendShown(FailureText& into, std::string_view text) {
  for (const char& c : text) {
    auto byte = static_cast<unsigned char>(c);
    // A control byte's first digit is 0, 1 or 7; its second any of 0 to F.
    int low = byte & 15;
    const char escaped[] = {'\\', 'x', static_cast<char>('0' + (byte >> 4)),
                            static_cast<char>(low < 10 ? '0' + low : 'A' - 10 + low)};
    into.append(IsControl(c) ? std::string_view(escaped, 4) : std::string_view(&c, 1));
  }
}

}  // namespace

void DescribeFailure(const RunFailure& failure, const FailureSubjects& subjects, FileSystem& files,
                     FailureText& into) {
  // The words before the subject, the subject, the words after it.
  const char* piece = failure.cause->what;
  for (const char* c = piece;; ++c) {
    if (*c != '%' && *c != '\0') continue;
    AppendShown(into, {piece, static_cast<std::size_t>(c - piece)});
    if (*c == '\0') break;
    AppendShown(into, subjects[failure.cause->subject]);
    piece = c + 1;
  }
  if (failure.systemError != 0) {
    SystemWords words;
    files.describe(failure.systemError, words);
    if (!words.empty()) {
      into.append(": "sv);
      AppendShown(into, words);
    }
  }
}

}  // namespace bbneat
