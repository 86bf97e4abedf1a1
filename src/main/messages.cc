#include "main/messages.h"

namespace bbneat {
namespace {

Step Line(ConsoleLines& console, std::string_view text) {
  BBNEAT_TRY(console.write(text));
  return console.endLine();
}

}  // namespace

Step ShowBanner(ConsoleLines& console, std::string_view outputPath) {
  BBNEAT_TRY(console.setColour(kBlue));
  BBNEAT_TRY(Line(console, "BB-NeAT_TaLLY"));
  BBNEAT_TRY(console.setColour(kLightBlue));
  BBNEAT_TRY(Line(console, "By:KeSTReL/MaPLe WoRK."));
  BBNEAT_TRY(console.setColour(kCyan));
  BBNEAT_TRY(Line(console, kContactLine));
  BBNEAT_TRY(console.endLine());
  BBNEAT_TRY(console.setColour(kLightCyan));
  BBNEAT_TRY(console.write("Outputting: "));
  BBNEAT_TRY(Line(console, outputPath));
  BBNEAT_TRY(console.setColour(kWhite));
  BBNEAT_TRY(console.endLine());
  BBNEAT_TRY(Line(console, "Done..."));
  return console.flush();
}

Step ShowUsage(ConsoleLines& console) {
  BBNEAT_TRY(console.clear());
  BBNEAT_TRY(console.setColour(kRed));
  BBNEAT_TRY(Line(console, "Usage: bbneat X:\\path\\output_filename"));
  BBNEAT_TRY(console.setColour(kLightRed));
  BBNEAT_TRY(Line(console, "Examp: bbneat c:\\renegade\\misc\\neat.ans"));
  BBNEAT_TRY(console.setColour(kYellow));
  BBNEAT_TRY(Line(console, "Note : This MUST be run from your DATA Dir."));
  return console.flush();
}

}  // namespace bbneat
