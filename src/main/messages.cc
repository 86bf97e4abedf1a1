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

void DescribeFailure(const RunFailure& failure, const FailureSubjects& subjects, FileSystem& files,
                     FailureText& into) {
  const std::string_view texts[] = {{}, subjects.outputPath, subjects.screenFile, subjects.history,
                                    subjects.unknownSwitch};
  for (const char* c = failure.cause->what; *c != '\0'; ++c) {
    if (*c == '%') {
      into.append(texts[static_cast<int>(failure.cause->subject)]);
    } else {
      into.push_back(*c);
    }
  }
  if (failure.systemError != 0) {
    SystemWords words;
    files.describe(failure.systemError, words);
    if (!words.empty()) {
      into.append(": "sv);
      into.append(words);
    }
  }
}

}  // namespace bbneat
