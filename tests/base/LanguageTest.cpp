// The language the programs speak and the catalogs they read.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace k54
