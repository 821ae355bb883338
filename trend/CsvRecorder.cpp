/*
 * Writes polls to a CSV file. csvField quotes single fields, and CsvRecorder opens the file,
 * writes the header in the chosen dialect, then appends one flushed row per record call. The
 * separator chosen at construction is used in the header, between fields and in deciding what to
 * quote.
 */
#include "trend/CsvRecorder.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace k54 {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Strips only spaces, at both ends. For "  1,5 ", first is 2 and the last non-space is at 4, so
// the length is 3 and the result is "1,5". Text of spaces alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

}  // namespace

std::string csvField(std::string_view text, char separator) {
    // The trailing '\0' ends the set, so only the first four characters are searched for.
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    if (text.find_first_of(special) == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

CsvRecorder::CsvRecorder(const std::filesystem::path& file, UtcOffsetAt offsetAt, CsvDialect dialect)
    : out_(file, std::ios::binary | std::ios::trunc),
      offsetAt_(std::move(offsetAt)),
      separator_(dialect == CsvDialect::excel ? ';' : ',') {
    std::string header(kCsvHeader);
    // The header's commas become the chosen separator, and the byte order mark goes before the
    // header so it is the file's first bytes.
    std::replace(header.begin(), header.end(), ',', separator_);
    if (dialect == CsvDialect::excel) header.insert(0, kUtf8ByteOrderMark);
    // The system's reason goes with the failure: the operator must learn why, not only that.
    if (!out_ || !writeLine(header))
        throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(), "cannot write " + file.string());
}

bool CsvRecorder::record(const MeasurementPoll& poll) {
    const std::string time = isoTimestamp(poll.time, offsetAt_(poll.time));
    // A poll without an answer gets the no-answer text and no unit. Answered values are trimmed
    // before quoting.
    const std::string value = poll.answered ? csvField(trimmed(poll.text), separator_) : std::string(kNoAnswer);
    const std::string unit = poll.answered ? csvField(poll.unit, separator_) : std::string{};
    if (!writeLine(time + separator_ + value + separator_ + unit)) return false;
    ++rows_;
    return true;
}

bool CsvRecorder::writeLine(const std::string& line) {
    // Once the stream has failed it stays failed, so every later row also returns false.
    out_ << line << '\n' << std::flush;  // handed to the system with each row: a crash of the program loses none
    return static_cast<bool>(out_);
}

}  // namespace k54
