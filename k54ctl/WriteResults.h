#pragma once
// What a write did to each parameter, as the JSON results of load, factory and password give it
// (docs/k54ctl-json.md). Each puts its fields into the console's JSON result; nothing without --json.
#include <optional>
#include <string>
#include <vector>

#include "config/instrument/Backup.h"
#include "config/instrument/FactoryWrite.h"
#include "config/instrument/Restore.h"
#include "k54ctl/Console.h"

namespace k54::ctl {

// load: the rows it wrote, sent without a reply and did not write, with the file's values; the link
// rows it left out without --with-address; the backup; the read-back's outcome.
void putLoadResult(Console& console, const RegisterImage& target, const RestoreReport& report, bool withAddress);
// load --dry-run: the rows that would be written and those left out without --with-address.
void putDryRunResult(Console& console, const RegisterImage& current, const RegisterImage& target, bool withAddress);
// factory: each row written, refused, sent without a reply or not written, with its factory value.
void putFactoryResult(Console& console, const FactoryWriteReport& report, const BackupOutcome& backup);
// The backup's path, as soon as it is there.
void putBackup(Console& console, const BackupOutcome& backup);
// password: "written", "sent-no-reply" or "refused"; never the digits.
void putPasswordResult(Console& console, bool reset, uint8_t modbusResult);

}  // namespace k54::ctl
