#pragma once
// A command run for a program (--json): its text for people is set aside, its result goes to standard
// output as JSON lines (JsonResult), and its diagnostics still go to standard error.
#include <functional>
#include <string>

#include "k54ctl/Console.h"

namespace k54::ctl {

int runForPrograms(const std::string& command, Console& console, const std::function<int(Console&)>& run);

}  // namespace k54::ctl
