/*
 * Writes a copy of the instrument's configuration to a per-user folder, under a name built from
 * the time and the address, without replacing an existing file. takeBackup first reads the
 * configuration through the link and writes only when that read returns 0. writeBackup creates the
 * folder, then tries numbered names until writeNewFile either writes the file or fails.
 */
#include "config/instrument/Backup.h"

#include <cstdlib>

#include "base/PathText.h"
#include "base/TextFormat.h"
#include "config/files/NewFile.h"

namespace k54 {
namespace {

// The name with a number before its extension: "...address-1-2.json".
std::filesystem::path numbered(const std::filesystem::path& folder, const std::string& name, int number) {
    // Number 1 keeps the plain name, 2 gives "name-2.json", and so on.
    if (number == 1) return folder / name;
    // Names from configurationFileName always end in ".json", so a dot is found.
    const auto dot = name.rfind('.');
    return folder / (name.substr(0, dot) + "-" + std::to_string(number) + name.substr(dot));
}

}  // namespace

std::optional<std::filesystem::path> defaultBackupFolder() {
#ifdef _WIN32
    if (const auto appData = environmentPath(L"APPDATA")) return *appData / "k54" / "backups";
#else
    // XDG_DATA_HOME comes first; without it, HOME/.local/share is used.
    if (const auto dataHome = environmentPath("XDG_DATA_HOME")) return *dataHome / "k54" / "backups";
    if (const auto home = environmentPath("HOME")) return *home / ".local" / "share" / "k54" / "backups";
#endif
    // With none of these variables set there is no folder, and writeBackup reports that instead of
    // writing.
    return std::nullopt;
}

std::string configurationFileName(const std::tm& time, int address) {
    return formatText("%04d-%02d-%02d_%02d-%02d-%02d_address-%d.json", time.tm_year + 1900, time.tm_mon + 1,
                      time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec, address);
}

BackupOutcome writeBackup(const std::optional<std::filesystem::path>& folder, const SavedConfiguration& configuration,
                          const std::tm& time, int address) {
    if (!folder) return {{}, "the user's data folder is not known"};
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) return {{}, utf8Text(*folder) + ": " + error.message()};
    const std::string name = configurationFileName(time, address);
    const std::string text = configurationFileText(configuration);
    // Only written or failed ends the loop; any other outcome tries the next number.
    for (int number = 1;; ++number) {
        const std::filesystem::path path = numbered(*folder, name, number);
        const NewFile file = writeNewFile(path, text);
        if (file.outcome == NewFile::Outcome::written) return {path, {}};
        if (file.outcome == NewFile::Outcome::failed) return {{}, utf8Text(path) + ": " + file.error};
    }
}

TakenBackup takeBackup(InstrumentLink& link, const std::optional<std::filesystem::path>& folder, const std::tm& time) {
    TakenBackup taken;
    // A nonzero Modbus result stays in modbusResult, and backup keeps its default because nothing
    // is written.
    taken.modbusResult = readSavedConfiguration(link, time, taken.current);
    if (taken.modbusResult == 0) taken.backup = writeBackup(folder, taken.current, time, link.address());
    return taken;
}

}  // namespace k54
