#pragma once
// How a run of k54ctl ends for the shell or script that started it.
#include <string>

#include "k54ctl/Console.h"

namespace k54::ctl {

// The command's status, unless what it produced could not be written to standard output (a full disk, a
// standard output closed at the start) or a signal asked it to end (128 + the signal's number, as a shell
// reports a program a signal ended: 130 for Ctrl-C, 143 for SIGTERM, 129 for SIGHUP, 141 for SIGPIPE);
// each said on standard error. Output lost after a command that changed the instrument (`changes`) and
// succeeded is kExitOutputLost; otherwise it is kExitUsage.
int endStatus(int status, Console& console, bool changes);

// A line that must outlive a lost standard output (where a backup is: the way back): on standard output,
// and on standard error too when standard output cannot take it.
void sayKept(Console& console, const std::string& line);

}  // namespace k54::ctl
