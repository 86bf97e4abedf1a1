// What an open handle reaches, told by the handle itself and never by the
// name it was opened by: "\\.\PhysicalDrive0\" looks like a file on the
// disk and opens the disk.
#pragma once

#include <windows.h>

#include "platform/file_system.h"

namespace bbneat {

// A disk handle is a regular file only when it is a file: not a directory,
// not a volume or a disk (which answer a disk's length query, and have no
// name of a file on them). A character device is a console, the null
// device, a serial port (as a terminal) or a printer port; a pipe is a
// pipe. Anything else may not take a screen.
FileKind KindOf(HANDLE handle);

}  // namespace bbneat
