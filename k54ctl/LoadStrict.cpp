/*
 * Holds the two refusal checks of `load --strict`. The first says every notice the file's reader
 * raised. The second reads the instrument's current configuration and says each row the comparison
 * leaves out where the file's value differs. Each refusal is said through `complain`, so it also
 * reaches the JSON errors.
 */
#include "k54ctl/LoadStrict.h"

#include "config/files/ParamKeys.h"
#include "k54ctl/Comparison.h"
#include "k54ctl/ExitStatus.h"
#include "k54ctl/ParameterText.h"

namespace k54::ctl {

bool noEntryIgnored(const std::string& name, const LoadedConfiguration& loaded, Console& console) {
    // Every notice is said before the answer is given; the loop does not stop at the first.
    for (const ConfigNotice& notice : loaded.notices)
        complain(console, kExitUsage, "--strict: " + name + ": " + describeNotice(notice));
    return loaded.notices.empty();
}

int noLinkRowIgnored(ReachedInstrument& instrument, const RegisterImage& target) {
    // A failed read ends the check as a line failure, before anything is compared.
    RegisterImage current{};
    if (instrument.link().readConfiguration(current) != 0)
        return instrument.exchangeFailed("reading the configuration");
    const Comparison comparison = compareConfigurations(target, current, false);
    // Each left-out row is said with its value in the file and in the instrument. A single
    // "nothing written" then ends the check.
    for (const Difference& d : comparison.leftOut)
        complain(instrument.console(), kExitUsage,
                 "--strict: " + std::string(keyOfRow(d.row)) + " is " + valueText(d.row, d.from) + " in the file, " +
                     valueText(d.row, d.to) + " in the instrument, and is not written without --with-address");
    if (comparison.leftOut.empty()) return kExitOk;
    return complain(instrument.console(), kExitUsage, "nothing written");
}

}  // namespace k54::ctl
