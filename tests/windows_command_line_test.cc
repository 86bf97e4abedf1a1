// The Windows command line: the text after the program name, and a quoted
// path taken without its quotes.
#include "platform/text/windows_command_line.h"

#include <gtest/gtest.h>

#include "platform/text/wide_text.h"

namespace bbneat {
namespace {

std::string Narrow(std::u16string_view text) { return Wtf8FromUtf16(text); }

TEST(WindowsCommandLineTest, DropsOnlyTheProgramName) {
  struct Case {
    std::u16string commandLine;
    std::string after;
  };
  const Case cases[] = {
      {u"bbneat", ""},
      {u"bbneat neat.ans", " neat.ans"},
      {u"bbneat   neat.ans  ", "   neat.ans  "},
      {u"bbneat\tneat.ans", "\tneat.ans"},
      {u"\"C:\\My Tools\\bbneat.exe\" neat.ans", " neat.ans"},
      {u"C:\\\"My Tools\"\\bbneat.exe neat.ans", " neat.ans"},
      {u"\"bbneat\"neat.ans x", " x"},  // the name goes on past its quotes
      {u"\"C:\\unclosed quote", ""},
      {u"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(TextAfterProgramName(c.commandLine)), c.after) << Narrow(c.commandLine);
  }
}

TEST(WindowsCommandLineTest, TakesAWrappedPathWithoutItsQuotes) {
  struct Case {
    std::u16string text;
    std::string taken;
  };
  const Case cases[] = {
      {u" \"C:\\My Board\\misc\\neat.ans\"", " C:\\My Board\\misc\\neat.ans"},
      {u"   \"neat.ans\"  ", "   neat.ans  "},
      {u" \"\"", " "},
      // Anything but one wrapping pair stays, and no file name can hold it.
      {u" neat.ans", " neat.ans"},
      {u" \"neat.ans", " \"neat.ans"},
      {u" neat.ans\"", " neat.ans\""},
      {u" \"", " \""},
      {u" C:\\\"My Board\"\\neat.ans", " C:\\\"My Board\"\\neat.ans"},
      {u" \"a\" \"b\"", " \"a\" \"b\""},
      {u" \"a\"b", " \"a\"b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(WithoutWrappingQuotes(c.text)), c.taken) << Narrow(c.text);
  }
}

// A screen written to a disk, a partition or a volume itself would land on
// its boot sector; a file on one, a share or a character device is fine,
// and a pipe is told by its name before it is opened.
TEST(WindowsCommandLineTest, TellsDevicesFromFilesByThePathAlone) {
  using enum NamedDevice;
  struct Case {
    std::u16string path;
    NamedDevice named;
  };
  const Case cases[] = {
      {u"\\\\.\\PhysicalDrive0", raw},
      {u"\\\\.\\physicaldrive12", raw},
      {u"\\\\.\\PhysicalDrive0\\", raw},
      {u"\\\\.\\PhysicalDrive0\\\\", raw},
      {u"\\\\.\\Y:", raw},
      {u"\\\\?\\C:", raw},
      {u"\\\\?\\Volume{12345678-1234-1234-1234-123456789abc}", raw},
      {u"\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition0", raw},
      {u"\\\\.\\CdRom0", raw},
      {u"\\\\.\\COM", raw},
      {u"\\\\.\\COMX", raw},
      {u"\\\\?\\C:\\BOARD\\MISC\\NEAT.ANS", none},
      {u"\\\\?\\Volume{12345678-1234-1234-1234-123456789abc}\\NEAT.ANS", none},
      {u"\\\\?\\UNC\\server\\share\\NEAT.ANS", none},
      {u"\\\\.\\C:\\BOARD\\NEAT.ANS", none},
      {u"C:\\BOARD\\MISC\\NEAT.ANS", none},
      {u"\\\\server\\share\\NEAT.ANS", none},
      {u"\\\\.\\pipe\\board", pipe},
      {u"\\\\?\\PIPE\\board\\night", pipe},
      {u"\\\\.\\pipe\\", pipeRoot},
      {u"\\\\.\\pipe", pipeRoot},
      {u"\\\\?\\Pipe\\\\", pipeRoot},
      {u"\\\\.\\NUL", character},
      {u"\\\\.\\CON", character},
      {u"\\\\.\\COM1", character},
      {u"\\\\.\\COM10", character},
      {u"\\\\.\\com256\\", character},
      {u"\\\\.\\lpt9", character},
      {u"\\\\.\\LPT10", character},
      {u"\\\\.\\CONOUT$", character},
      {u"\\\\.\\conin$", character},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceNamedBy(c.path), c.named) << Narrow(c.path);
  }
}

}  // namespace
}  // namespace bbneat
