#pragma once
// load --strict: the file is written only as a whole. Refused, with nothing written, when any of its
// values would be ignored: an entry the file's reader set aside (a register image that disagrees with
// its parameter), or the address, speed or protocol, which differ from the instrument's and are left as
// they are without --with-address.
#include <string>
#include <vector>

#include "config/files/ConfigFile.h"
#include "k54ctl/ReachedInstrument.h"

namespace k54::ctl {

// Each ignored entry of the file said as a refusal; whether there were none.
bool noEntryIgnored(const std::string& name, const LoadedConfiguration& loaded, Console& console);
// kExitOk when no link row the load would leave differs from the instrument's (or --with-address
// writes them); else each said and kExitUsage; kExitLineFailure when the read failed.
int noLinkRowIgnored(ReachedInstrument& instrument, const RegisterImage& target);

}  // namespace k54::ctl
