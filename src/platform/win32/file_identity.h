// A file's identity and path as Windows tells them of an open handle: volume
// serial number, file index, length and time of the last write, and the
// path the file is reached by.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/file_system.h"

namespace bbneat {

// The identity of the file a handle reaches. A handle that Wine makes of a
// Unix descriptor (a standard output that the Linux shell redirected) has
// no volume to tell of, and GetFileInformationByHandle fails for it; the
// file's index, length and time are still read from the native
// information classes, with no volume: SameFile then asks for the length
// and the time to match as well.
std::optional<FileIdentity> IdentityOf(HANDLE handle);

// The path of the file a handle reaches, in the program's own form
// (C:\BOARD\HISTORY.DAT, \\server\share\...), or nothing where Windows
// cannot tell one.
std::optional<std::string> PathOf(HANDLE handle);

}  // namespace bbneat
