#pragma once
// The programs' message catalogs, one per language, kept as Qt Linguist files in i18n/ (k54_en.ts: the
// English of the described Russian texts; k54_ru.ts: the Russian of k54ctl's English texts). The window
// reads them through Qt's translation system; the Qt-free programs and the core read the same files,
// compiled into a table at build time (cmake/CatalogTable.cmake), so that k54ctl never links Qt.
#include <string_view>

#include "base/Language.h"

namespace k54 {

// A text in the language: its translation where that language's catalog has one, else the text itself
// (a text already in the language, or one that is never translated: names, numbers, units of files).
std::string_view translated(Language language, std::string_view source);

// Whether the language's catalog holds a translation of the text.
bool hasTranslation(Language language, std::string_view source);

}  // namespace k54
