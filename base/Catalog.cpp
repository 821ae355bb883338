#include "base/Catalog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace k54 {
namespace {

using Entry = std::pair<std::string_view, std::string_view>;

template <std::size_t N>
constexpr std::array<Entry, N> sortedBySource(std::array<Entry, N> entries) {
    std::ranges::sort(entries, {}, &Entry::first);
    return entries;
}

// The catalogs as tables sorted by source text (generated from i18n/k54_*.ts).
#include "k54/CatalogEnglish.inc"
#include "k54/CatalogRussian.inc"

std::span<const Entry> catalogOf(Language language) {
    return language == Language::English ? std::span<const Entry>(kEnglish) : std::span<const Entry>(kRussian);
}

const Entry* entryOf(Language language, std::string_view source) {
    const std::span<const Entry> catalog = catalogOf(language);
    const auto found = std::ranges::lower_bound(catalog, source, {}, &Entry::first);
    if (found == catalog.end() || found->first != source || found->second.empty()) return nullptr;
    return &*found;
}

// A pattern's pieces: literal text, then (for each placeholder) its number and the literal after it.
struct Pattern {
    std::string_view head;
    std::vector<std::pair<int, std::string_view>> parts;  // placeholder number, the literal that follows
    std::size_t literalLength = 0;
};

bool isPlaceholder(std::string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] == '%' && text[at + 1] >= '1' && text[at + 1] <= '9';
}

// The pattern of a source with placeholders; nothing for a source without any, or with two placeholders
// side by side (their parts could not be told apart).
std::optional<Pattern> patternOf(std::string_view source) {
    Pattern pattern;
    std::size_t at = 0;
    while (at < source.size() && !isPlaceholder(source, at)) ++at;
    if (at == source.size()) return std::nullopt;
    pattern.head = source.substr(0, at);
    pattern.literalLength = at;
    while (at < source.size()) {
        const int number = source[at + 1] - '0';
        std::size_t end = at + 2;
        while (end < source.size() && !isPlaceholder(source, end)) ++end;
        const std::string_view literal = source.substr(at + 2, end - at - 2);
        if (literal.empty() && end < source.size()) return std::nullopt;
        pattern.parts.emplace_back(number, literal);
        pattern.literalLength += literal.size();
        at = end;
    }
    return pattern;
}

// The text's part for each placeholder, in the pattern's order; nothing when the text does not match.
// A part is never empty; a literal in the middle is taken at its first place after the part begins.
std::optional<std::vector<std::string_view>> partsOf(const Pattern& pattern, std::string_view text) {
    if (!text.starts_with(pattern.head)) return std::nullopt;
    std::string_view rest = text.substr(pattern.head.size());
    std::vector<std::string_view> parts;
    for (std::size_t i = 0; i < pattern.parts.size(); ++i) {
        const std::string_view literal = pattern.parts[i].second;
        const bool last = i + 1 == pattern.parts.size();
        std::size_t end = std::string_view::npos;
        if (last) {
            if (rest.size() <= literal.size() || !rest.ends_with(literal)) return std::nullopt;
            end = rest.size() - literal.size();
        } else {
            end = rest.find(literal, 1);
            if (end == std::string_view::npos) return std::nullopt;
        }
        parts.push_back(rest.substr(0, end));
        rest = rest.substr(end + literal.size());
    }
    return parts;
}

constexpr int kDeepestPattern = 6;  // a part's part's ...: more is no message of these programs

std::string messageIn(Language language, std::string_view text, int depth) {
    if (const Entry* entry = entryOf(language, text)) return std::string(entry->second);
    if (depth == 0 || text.empty()) return std::string(text);
    const Entry* best = nullptr;
    std::size_t bestLength = 0;
    std::vector<std::pair<int, std::string_view>> bestParts;
    for (const Entry& entry : catalogOf(language)) {
        if (entry.second.empty() || entry.first.find('%') == std::string_view::npos) continue;
        const auto pattern = patternOf(entry.first);
        if (!pattern || (best != nullptr && pattern->literalLength <= bestLength)) continue;
        const auto parts = partsOf(*pattern, text);
        if (!parts) continue;
        best = &entry;
        bestLength = pattern->literalLength;
        bestParts.clear();
        for (std::size_t i = 0; i < parts->size(); ++i) bestParts.emplace_back(pattern->parts[i].first, (*parts)[i]);
    }
    if (best == nullptr) return std::string(text);
    std::string message;
    const std::string_view translation = best->second;
    for (std::size_t at = 0; at < translation.size(); ++at) {
        if (!isPlaceholder(translation, at)) {
            message += translation[at];
            continue;
        }
        const int number = translation[at + 1] - '0';
        const auto part = std::ranges::find(bestParts, number, &std::pair<int, std::string_view>::first);
        if (part != bestParts.end()) message += messageIn(language, part->second, depth - 1);
        ++at;
    }
    return message;
}

}  // namespace

std::span<const Entry> catalogEntries(Language language) {
    return catalogOf(language);
}

std::string translatedMessage(Language language, std::string_view text) {
    return messageIn(language, text, kDeepestPattern);
}

std::string_view translated(Language language, std::string_view source) {
    const Entry* entry = entryOf(language, source);
    return entry == nullptr ? source : entry->second;
}

bool hasTranslation(Language language, std::string_view source) {
    return entryOf(language, source) != nullptr;
}

}  // namespace k54
