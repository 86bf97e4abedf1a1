// The run sequence: from the command line to the screen file and the banner,
// with the one error trap that turns every failure into the usage screen.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/system.h"

namespace bbneat {

// A failure the trap does not catch (clearing the console before it is armed,
// showing the usage screen, or closing files at the end after it) is told on
// standard error through the console.
// Gives the exit status: 0 but where the sysop's switches ask it to tell.
int RunBbneat(Console& console, FileSystem& files, const Invocation& invocation);

}  // namespace bbneat
