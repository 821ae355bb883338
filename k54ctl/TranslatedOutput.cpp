/*
 * Collects output characters into line_ until a line end, then writes the line to beneath_
 * translated through translatedMessage, or as it is after a carriage return.
 */
#include "k54ctl/TranslatedOutput.h"

#include "base/Catalog.h"

namespace k54::ctl {

TranslatedOutput::~TranslatedOutput() {
    // An unfinished last line still goes out, translated, so text without a final newline is not
    // lost.
    pass(true);
    beneath_.flush();
}

bool TranslatedOutput::pass(bool translate) {
    if (line_.empty()) return static_cast<bool>(beneath_);
    beneath_ << (translate ? translatedMessage(language_, line_) : line_);
    line_.clear();
    return static_cast<bool>(beneath_);
}

TranslatedOutput::int_type TranslatedOutput::overflow(int_type c) {
    // An eof passed in writes nothing and reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n' || ch == '\r') {
        // The line end itself is written after the line; either failing reports eof to the stream.
        if (!pass(ch == '\n') || !(beneath_ << ch)) return traits_type::eof();
        return c;
    }
    line_ += ch;
    return c;
}

std::streamsize TranslatedOutput::xsputn(const char* text, std::streamsize count) {
    for (std::streamsize i = 0; i < count; ++i)
        if (traits_type::eq_int_type(overflow(traits_type::to_int_type(text[i])), traits_type::eof())) return i;
    return count;
}

int TranslatedOutput::sync() {
    // A flush translates the partial line too, so a question shows before its answer is read.
    return pass(true) && beneath_.flush() ? 0 : -1;
}

}  // namespace k54::ctl
