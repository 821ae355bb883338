#pragma once
// The language the programs speak: the system's user interface language (Russian for a Russian one,
// English for any other), unless the operator chose one (--lang, or the window's saved choice).
#include <optional>
#include <string_view>

namespace k54 {

enum class Language { Russian, English };

// The language of a locale name such as "ru_RU.UTF-8" or "en_GB": Russian for "ru", English otherwise
// (the C and POSIX locales included).
Language languageOfLocale(std::string_view locale);

// The system's user interface language: on Windows the user's display language; elsewhere the first of
// LC_ALL, LC_MESSAGES and LANG that is set, as the C library takes them.
Language systemLanguage();

// "ru" or "en", as --lang takes them and the window saves them; nothing for another text.
std::optional<Language> parseLanguage(std::string_view code);
std::string_view languageCode(Language language);

}  // namespace k54
