#include "main/messages.h"

namespace bbneat {
namespace {

void Line(ConsoleLines& console, std::string_view text) {
  console.write(text);
  console.endLine();
}

}  // namespace

void ShowBanner(ConsoleLines& console, const std::string& outputPath) {
  console.setColour(kBlue);
  Line(console, "BB-NeAT_TaLLY");
  console.setColour(kLightBlue);
  Line(console, "By:KeSTReL/MaPLe WoRK.");
  console.setColour(kCyan);
  Line(console, kContactLine);
  console.endLine();
  console.setColour(kLightCyan);
  console.write("Outputting: ");
  Line(console, outputPath);
  console.setColour(kWhite);
  console.endLine();
  Line(console, "Done...");
}

void ShowUsage(ConsoleLines& console) {
  console.clear();
  console.setColour(kRed);
  Line(console, "Usage: bbneat X:\\path\\output_filename");
  console.setColour(kLightRed);
  Line(console, "Examp: bbneat c:\\renegade\\misc\\neat.ans");
  console.setColour(kYellow);
  Line(console, "Note : This MUST be run from your DATA Dir.");
}

}  // namespace bbneat
