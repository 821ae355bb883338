#pragma once
// k54ctl's text for people in the user's language: a stream buffer that passes each line to the stream
// beneath in the language, as the message catalog (i18n/k54_ru.ts) gives it; a line the catalog has no
// entry or pattern for goes out as it is. The commands write English; what is never translated (command
// names, options, keys, --json, CSV) has no entry. A line is translated when its end comes, or when the
// stream is flushed before it (a question waiting for its answer); a carriage return (a progress bar
// drawn again) passes what came before it as it is.
#include <ostream>
#include <streambuf>
#include <string>

#include "base/Language.h"

namespace k54::ctl {

class TranslatedOutput : public std::streambuf {
public:
    TranslatedOutput(std::ostream& beneath, Language language) : beneath_(beneath), language_(language) {}
    ~TranslatedOutput() override;
    TranslatedOutput(const TranslatedOutput&) = delete;
    TranslatedOutput& operator=(const TranslatedOutput&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Writes the line so far, translated or as it is; false when the stream beneath failed.
    bool pass(bool translate);

    std::ostream& beneath_;
    Language language_;
    std::string line_;
};

}  // namespace k54::ctl
