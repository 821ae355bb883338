#pragma once
// K54_PORT, K54_BAUD and K54_ADDRESS: the port, speed and address a script gives once, for every
// command that takes them; an option on the command line wins over its variable.
#include <functional>
#include <optional>
#include <string>

#include "k54ctl/Options.h"

namespace k54::ctl {

// A variable's value; nothing when it is unset or empty.
using Environment = std::function<std::optional<std::string>(const char* name)>;

// Which of the options the command has, and which the command line gave.
struct OptionsGiven {
    bool hasPort = false, portGiven = false;  // portGiven: --port or --device
    bool hasBaud = false, baudGiven = false;
    bool hasAddress = false, addressGiven = false;
};

// The variables taken into `line` where the command has the option and the command line did not give
// it; the text of a usage error when a variable's value is no port, speed or address.
std::optional<std::string> takeEnvironment(LineOptions& line, const OptionsGiven& given,
                                           const Environment& environment);

}  // namespace k54::ctl
