#pragma once
// Standard input, output and error as a program starts. A program started with one of them closed
// (`k54ctl read >&-`, a service manager) would otherwise hand that number to the next file it opens: a
// serial port opened as descriptor 1 receives everything printed as if it were a request.
#include <array>

namespace k54 {

// Which of descriptors 0, 1 and 2 were closed at the call.
using ClosedStandardDescriptors = std::array<bool, 3>;

// Opens /dev/null on each of descriptors 0 - 2 that is closed, so that no file opened later takes its
// number. Call it first in main, before anything opens a file. On Windows, where ports are no
// descriptors, it does nothing.
ClosedStandardDescriptors openClosedStandardDescriptors();

}  // namespace k54
