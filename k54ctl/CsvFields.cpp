/*
 * Splits one CSV line into fields and quotes fields for writing: commas separate fields, and a
 * double quote inside a quoted field is written twice.
 */
#include "k54ctl/CsvFields.h"

namespace k54::ctl {

std::optional<std::vector<std::string>> csvFields(const std::string& line) {
    std::string_view rest = line;
    // A CRLF line's trailing '\r' is not part of the last field.
    if (rest.ends_with('\r')) rest.remove_suffix(1);
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < rest.size() && rest[i + 1] == '"')
                field += rest[++i];
            else
                quoted = false;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (c == '"') {
            // A quote may open a field only at its start, so x"y is refused.
            if (!field.empty() || wasQuoted) return std::nullopt;
            quoted = wasQuoted = true;
        } else {
            if (wasQuoted) return std::nullopt;  // text after a quoted field's closing quote
            field += c;
        }
    }
    if (quoted) return std::nullopt;
    // The last field is always added, so an empty line gives one empty field and "a," gives two
    // fields.
    fields.push_back(std::move(field));
    return fields;
}

std::string csvField(const std::string& text) {
    // Plain text is left as is; "a,b" becomes "\"a,b\"".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string csvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i == 0 ? "" : ",") + csvField(fields[i]);
    return line;
}

}  // namespace k54::ctl
