#pragma once
// The window's language. The window's texts go through Qt's translation system: the described Russian
// texts are the source, and the English catalog (i18n/k54_en.ts, compiled by qt_add_translations) is
// installed when the language is English; Qt's own texts (Yes, No, the file dialog) follow from Qt's
// catalogs. The language is the system's unless --lang or the operator's saved choice names one.
#include <QString>
#include <QTranslator>
#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/Language.h"

namespace k54 {

// A text of the window as it is shown: its translation in the installed catalog, else the text itself.
QString shownText(std::string_view text);

// The operator's saved choice (QSettings "language": "ru" or "en"), if any.
std::optional<Language> savedLanguage();
void saveLanguage(Language language);

// The language to speak: --lang first, then the saved choice, then the system's.
Language chosenLanguage(std::optional<Language> fromCommandLine);

// The window's context menu offers both languages; a choice is saved and takes effect at the next start.
void offerLanguageChoice(QWidget& window, Language current);

// Installs the catalogs of the language into the application (the window's and Qt's own); they stay
// installed while the returned objects live.
std::vector<std::unique_ptr<QTranslator>> installCatalogs(Language language);

}  // namespace k54
