// The standard handles as the run needs them before any file is opened.
#pragma once

namespace bbneat {

// A program started without a standard handle (or with one that names
// nothing) could see a file of the run given that handle's value, and the
// console's text would go into it. Each such handle is set to NUL.
void FillMissingStandardHandles();

}  // namespace bbneat
