// The language the programs speak and the catalogs they read.
#include <gtest/gtest.h>

#include <set>

#include "base/Catalog.h"
#include "base/Language.h"

namespace k54 {
namespace {

TEST(Language, ALocaleIsRussianOnlyForRussian) {
    const std::pair<const char*, Language> cases[] = {
        {"ru_RU.UTF-8", Language::Russian}, {"ru_UA", Language::Russian},   {"ru", Language::Russian},
        {"en_US.UTF-8", Language::English}, {"C.UTF-8", Language::English}, {"POSIX", Language::English},
        {"de_DE.UTF-8", Language::English}, {"", Language::English},        {"uk_UA.UTF-8", Language::English},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(languageOfLocale(locale), language) << locale;
}

TEST(Language, TheOptionTakesRuOrEnOnly) {
    EXPECT_EQ(parseLanguage("ru"), Language::Russian);
    EXPECT_EQ(parseLanguage("en"), Language::English);
    for (const char* other : {"", "RU", "de", "en_US", "russian"}) EXPECT_FALSE(parseLanguage(other)) << other;
    for (const Language language : {Language::Russian, Language::English})
        EXPECT_EQ(parseLanguage(languageCode(language)), language);
}

TEST(Catalog, ATextInTheCatalogIsTranslatedAndAnyOtherStaysAsItIs) {
    EXPECT_EQ(translated(Language::English, "Подключить"), "Connect");
    EXPECT_EQ(translated(Language::English, "Конфигуратор КЭР-5400-02(03)"), "КЭР-5400-02(03) configurator");
    EXPECT_EQ(translated(Language::English, "Поиск на Com%1d. Ждите!"), "Searching on Com%1d. Please wait!");
    EXPECT_TRUE(hasTranslation(Language::English, "Подключить"));
    for (const char* untranslated : {"", "COM4", "19200", "Подключи", "Подключить "}) {
        EXPECT_EQ(translated(Language::English, untranslated), untranslated);
        EXPECT_FALSE(hasTranslation(Language::English, untranslated));
    }
    // The Russian catalog never holds a described Russian text: Russian is their source.
    EXPECT_EQ(translated(Language::Russian, "Подключить"), "Подключить");
}

// A translation keeps its source's placeholders, each once or more, and adds none: a part the pattern
// takes must reach the message, and a placeholder with no part would be shown as it is.
TEST(Catalog, EveryTranslationKeepsItsSourcesPlaceholders) {
    const auto placeholders = [](std::string_view text) {
        std::set<char> found;
        for (std::size_t at = 0; at + 1 < text.size(); ++at)
            if (text[at] == '%' && text[at + 1] >= '1' && text[at + 1] <= '9') found.insert(text[at + 1]);
        return found;
    };
    const auto russian = catalogEntries(Language::Russian);
    EXPECT_GE(russian.size(), 40u);
    for (const auto& [source, translation] : russian) {
        EXPECT_FALSE(translation.empty()) << source;
        EXPECT_EQ(placeholders(source), placeholders(translation)) << source << " -> " << translation;
    }
}

// k54ctl's messages are built at run time ("writing " + key + ": " + why): the Russian catalog's patterns
// match them part by part, each part translated again.
TEST(Catalog, AMessageIsBuiltFromThePatternsItsPartsMatch) {
    const std::pair<const char*, const char*> cases[] = {
        {"nothing written", "ничего не записано"},
        {"k54ctl: nothing written", "k54ctl: ничего не записано"},
        {"k54ctl: unknown command 'x y'; the commands are: ports, scan",
         "k54ctl: неизвестная команда «x y»; команды: ports, scan"},
        {"k54ctl: writing US_1: no reply (time-out) from address 3 at 19200 baud on COM7. Check that the instrument "
         "has this address and speed (k54ctl scan finds them), the wiring (RS-485 A and B, the common ground) and "
         "that the instrument is powered.",
         "k54ctl: запись US_1: нет ответа (истекло время ожидания) от адреса 3 на скорости 19200 бод на COM7. "
         "Проверьте, что у прибора этот адрес и эта скорость (их находит k54ctl scan), подключение (RS-485 A и B, "
         "общий провод) и что прибор включён."},
        // The more literal pattern wins over "k54ctl: %1".
        {"k54ctl: note: address differs (file 3, instrument 17); not compared without --with-address",
         "k54ctl: примечание: address различается (file 3, instrument 17); без --with-address не сравнивается"},
        // Nothing matches: as it is, also where a part would be empty or a literal is cut.
        {"US_1 = 50.0 Ом", "US_1 = 50.0 Ом"},
        {"k54ctl: ", "k54ctl: "},
        {"writing ", "writing "},
        {"unknown command 'x'", "unknown command 'x'"},
        {"", ""},
    };
    for (const auto& [english, russian] : cases) EXPECT_EQ(translatedMessage(Language::Russian, english), russian);
    // English is the source of these: nothing changes.
    EXPECT_EQ(translatedMessage(Language::English, "k54ctl: nothing written"), "k54ctl: nothing written");
}

}  // namespace
}  // namespace k54
