// The standard descriptors as the run needs them before any file is opened.
#pragma once

namespace bbneat {

// A launcher (cron, a daemon) may start the program with a standard
// descriptor closed. The next file opened would take its number, and the
// console's text would go into that file: the history, say. Each one found
// closed is opened on the null device, as daemons do.
void FillClosedStandardDescriptors();

}  // namespace bbneat
