#include "base/Catalog.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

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

}  // namespace

std::string_view translated(Language language, std::string_view source) {
    const Entry* entry = entryOf(language, source);
    return entry == nullptr ? source : entry->second;
}

bool hasTranslation(Language language, std::string_view source) {
    return entryOf(language, source) != nullptr;
}

}  // namespace k54
