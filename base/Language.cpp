/*
 * Turns locale names, the system's interface language and the codes "ru" and "en" into a Language:
 * a locale or system language that is not Russian gives English, while a code other than those two
 * gives nothing.
 */
#include "base/Language.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace k54 {

Language languageOfLocale(std::string_view locale) {
    return locale.starts_with("ru") ? Language::Russian : Language::English;
}

Language systemLanguage() {
#ifdef _WIN32
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_RUSSIAN ? Language::Russian : Language::English;
#else
    // An empty variable is skipped like an unset one, so LANG=ru_RU with an empty LC_ALL still
    // gives Russian.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);  // NOLINT(concurrency-mt-unsafe): read once at start
        if (value != nullptr && *value != '\0') return languageOfLocale(value);
    }
    return Language::English;
#endif
}

std::optional<Language> parseLanguage(std::string_view code) {
    if (code == "ru") return Language::Russian;
    if (code == "en") return Language::English;
    return std::nullopt;
}

std::string_view languageCode(Language language) {
    return language == Language::Russian ? "ru" : "en";
}

}  // namespace k54
