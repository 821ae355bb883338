#pragma once
// The programs' message catalogs, one per language, kept as Qt Linguist files in i18n/ (k54_en.ts: the
// English of the described Russian texts; k54_ru.ts: the Russian of k54ctl's English texts). The window
// reads them through Qt's translation system; the Qt-free programs and the core read the same files,
// compiled into a table at build time (cmake/CatalogTable.cmake), so that k54ctl never links Qt.
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/Language.h"

namespace k54 {

// A text in the language: its translation where that language's catalog has one, else the text itself
// (a text already in the language, or one that is never translated: names, numbers, units of files).
std::string_view translated(Language language, std::string_view source);

// A message in the language, whole or built from the catalog's patterns: a source with placeholders
// %1 ... %9 ("cannot open %1: %2") takes the text whose literal parts it matches, each placeholder's part
// translated again the same way and put where the translation has it. The most specific pattern (the
// most literal text) wins; a text no entry matches stays as it is.
std::string translatedMessage(Language language, std::string_view text);

// The language's catalog whole: each source text with its translation ("" where it has none yet).
std::span<const std::pair<std::string_view, std::string_view>> catalogEntries(Language language);

// Whether the language's catalog holds a translation of the text.
bool hasTranslation(Language language, std::string_view source);

}  // namespace k54
