/*
 * Turns a saved register image into a JSON configuration file and reads such a file back from
 * disk. configurationFileText zeroes the password register first and derives the rows from that
 * image. It then writes the header fields, one entry per row other than the password, and the raw
 * register array. saveConfigurationFile writes that text in one go, truncating the file.
 * loadConfigurationFile reads the bytes in chunks under a size cap and passes them to
 * readConfigurationText, turning any read failure into a single CannotRead problem with no
 * configuration.
 */
#include "config/files/ConfigFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/TextFormat.h"
#include "config/files/ParamKeys.h"
#include "config/files/ParamValueText.h"
#include "config/files/StrictJson.h"
#include "config/params/ListItems.h"

namespace k54 {
namespace {

// A JSON string, escaped by the JSON library.
std::string jsonString(std::string_view text) {
    // Dumping a Json string gives the quoted, escaped form, so callers append the result straight
    // after a key.
    return Json(std::string(text)).dump();
}

// One parameter's entry on one line: its value as the engineering number with the parameter's own
// decimals (exact, as the window shows it), a list's item text and the unit, where there are ones.
std::string entryText(const ParamTable& rows, int rowIndex) {
    const int32_t value = rows.at(static_cast<std::size_t>(rowIndex)).value;
    // The engineering text goes in unquoted, as a JSON number.
    std::string entry = "{\"value\": " + engineeringText(rowIndex, value);
    // The "text" member appears only where listItemText finds an item for this value.
    if (const auto item = listItemText(rowIndex, value)) entry += ", \"text\": " + jsonString(*item);
    if (const std::string_view unit = parameterUnit(rows, rowIndex); !unit.empty())
        entry += ", \"unit\": " + jsonString(unit);
    return entry + "}";
}

std::string registersText(const RegisterImage& image) {
    std::string text = "[";
    // Registers are written as plain decimals joined by ", ": an image 5, 0, 12 gives "[5, 0,
    // 12]".
    for (std::size_t k = 0; k < image.size(); ++k) text += (k == 0 ? "" : ", ") + std::to_string(image.at(k));
    return text + "]";
}

}  // namespace

RegisterImage withoutPassword(RegisterImage image) {
    // The image arrives by value, so only this copy loses the password.
    image.at(kParamTemplate.at(row::Psw).reg) = 0;
    return image;
}

std::string savedAtText(const std::tm& time) {
    // tm_year counts from 1900 and tm_mon from 0, so tm_mon 0 is written as month 01.
    return formatText("%04d-%02d-%02dT%02d:%02d:%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour,
                      time.tm_min, time.tm_sec);
}

std::string configurationFileText(const SavedConfiguration& configuration) {
    // The rows come from the password-free image, so the parameter entries and the "registers"
    // array agree.
    const RegisterImage image = withoutPassword(configuration.registers);
    const ParamTable rows = rowsOf(image);

    std::string text = "{\n";
    text += "  \"format\": " + jsonString(kFileFormat) + ",\n";
    text += "  \"version\": " + std::to_string(kFileVersion) + ",\n";
    text += "  \"model\": " + jsonString(kInstrumentModel) + ",\n";
    text += "  \"firmware\": " + jsonString(configuration.firmware) + ",\n";
    text += "  \"saved\": " + jsonString(configuration.savedAt) + ",\n";
    text += "  \"parameters\": {\n";
    // first keeps the comma off the first entry; every later entry starts with ",\n".
    bool first = true;
    for (int r = 0; r < kParamCount; ++r) {
        // The password row gets no entry at all, not even an empty one.
        if (isPasswordRow(r)) continue;
        text += (first ? "" : ",\n") + std::string("    ") + jsonString(keyOfRow(r)) + ": " + entryText(rows, r);
        first = false;
    }
    text += "\n  },\n";
    text += "  \"registers\": " + registersText(image) + "\n";
    return text + "}\n";
}

LoadedConfiguration loadConfigurationFile(const std::filesystem::path& path) {
    const auto cannotRead = [](std::string reason) {
        ConfigProblem problem = makeProblem(ProblemKind::CannotRead, "");
        problem.detail = std::move(reason);
        return LoadedConfiguration{std::nullopt, {std::move(problem)}, {}, std::nullopt, {}};
    };
    std::error_code error;
    // The error_code overload keeps a failed status check from throwing; it returns false and the
    // open below then decides.
    if (std::filesystem::is_directory(path, error)) return cannotRead("it is a folder");
    // Read as it comes, not sized first: a pipe, a FIFO or /dev/stdin has no size to ask for.
    std::ifstream file(path, std::ios::binary);
    // errno still holds the open's failure here, and strerror turns it into the reason text.
    if (!file) return cannotRead(std::strerror(errno));
    constexpr std::size_t kChunk = 4096;
    std::string text, chunk(kChunk, '\0');
    // A short final read sets failbit but still reports its bytes through gcount. With 5000 bytes,
    // the first pass takes 4096, the second takes 904 and fails, and the third sees gcount 0 and
    // ends.
    while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || file.gcount() > 0) {
        text.append(chunk, 0, static_cast<std::size_t>(file.gcount()));
        // Checked after every chunk, so reading stops as soon as the text passes the limit.
        if (text.size() > kLargestFile) return cannotRead("larger than " + std::to_string(kLargestFile) + " bytes");
    }
    // bad() separates a real I/O error from the failbit that the normal end of file leaves.
    if (file.bad()) return cannotRead(std::strerror(errno));
    return readConfigurationText(text);
}

std::optional<std::string> saveConfigurationFile(const std::filesystem::path& path,
                                                 const SavedConfiguration& configuration) {
    const std::string text = configurationFileText(configuration);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes, so a write or flush failure shows in the stream state only after close;
    // that is why the check comes after it.
    file.close();
    if (!file) return std::string(std::strerror(errno));
    // No value means the file was written.
    return std::nullopt;
}

}  // namespace k54
