/*
 * Chooses the window's language, installs the catalogs that translate its texts, and passes each
 * text through Qt's translation. The language comes from the command line first, then the choice
 * saved in the user's QSettings under window/language, then the system's. offerLanguageChoice
 * saves a choice made in the context menu for the next start. installCatalogs must run before any
 * text is shown, and the translators it returns must be kept alive, because Qt holds only pointers
 * to them.
 */
#include "app/qt/Translation.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSettings>
#include <string>

namespace k54 {
namespace {

// The one context of the catalogs: the texts are the system's, not one class's.
constexpr const char* kContext = "k54";
const QString kLanguageKey = QStringLiteral("window/language");

QSettings programSettings() {
    return QSettings(QSettings::UserScope, QStringLiteral("k54"), QStringLiteral("k54"));
}

std::unique_ptr<QTranslator> loaded(const QString& file, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    // A catalog that cannot be found or read gives null instead of an error, so its texts stay in
    // the source language.
    if (!translator->load(file, folder)) return nullptr;
    return translator;
}

}  // namespace

QString shownText(std::string_view text) {
    const std::string source(text);
    // The copy gives translate the null-terminated string it needs, which a string_view does not
    // promise.
    return QCoreApplication::translate(kContext, source.c_str());
}

std::optional<Language> savedLanguage() {
    return parseLanguage(programSettings().value(kLanguageKey).toString().toStdString());
}

void saveLanguage(Language language) {
    const std::string_view code = languageCode(language);
    programSettings().setValue(kLanguageKey, QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size())));
}

Language chosenLanguage(std::optional<Language> fromCommandLine) {
    if (fromCommandLine) return *fromCommandLine;
    if (const auto saved = savedLanguage()) return *saved;
    return systemLanguage();
}

void offerLanguageChoice(QWidget& window, Language current) {
    auto* group = new QActionGroup(&window);
    for (const Language language : {Language::Russian, Language::English}) {
        // Each language named in itself, so that either can be found whatever the window speaks.
        auto* action =
            new QAction(language == Language::Russian ? QStringLiteral("Русский") : QStringLiteral("English"), group);
        action->setCheckable(true);
        action->setChecked(language == current);
        // current is captured when the menu is built, so the box appears whenever the choice
        // differs from the running language. For example, after a start in Russian, choosing
        // English saves it and shows the box; choosing Russian again saves it without a box.
        QObject::connect(action, &QAction::triggered, &window, [&window, language, current] {
            saveLanguage(language);
            if (language != current)
                QMessageBox::information(&window, window.windowTitle(),
                                         shownText("Язык сменится при следующем запуске программы"));
        });
        window.addAction(action);
    }
    window.setContextMenuPolicy(Qt::ActionsContextMenu);
}

std::vector<std::unique_ptr<QTranslator>> installCatalogs(Language language) {
    std::vector<std::unique_ptr<QTranslator>> installed;
    const QString code = language == Language::Russian ? QStringLiteral("ru") : QStringLiteral("en");
    // The window's own catalog (built into the program): English only, Russian is the source.
    if (language == Language::English) installed.push_back(loaded(QStringLiteral("k54_en"), QStringLiteral(":/i18n")));
    // Qt's own texts: its catalogs beside the program (Windows) or in Qt's folder.
    const QString here = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    auto qt = loaded(QStringLiteral("qtbase_") + code, here);
    // Qt's installed folder is tried only when no catalog lies beside the program.
    if (!qt) qt = loaded(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    installed.push_back(std::move(qt));
    // Drops the catalogs that failed to load, so only real translators are installed and returned;
    // in Russian with no Qt catalog found, the result is empty.
    std::erase(installed, nullptr);
    for (const auto& translator : installed) QCoreApplication::installTranslator(translator.get());
    return installed;
}

}  // namespace k54
