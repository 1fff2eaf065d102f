#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

// A language the app speaks: its code (as the catalogues and --lang name it), its name in its
// own words, and the voice that speaks it.
struct Language {
    std::string_view code;
    std::string_view own_name;
    std::string_view voice;
};

// English first: the source text, and what an unknown language gives.
inline constexpr std::array<Language, 9> languages{{
    {"en", "English", "en"},
    {"de", "Deutsch", "de"},
    {"fr", "Français", "fr"},
    {"es", "Español", "es"},
    {"it", "Italiano", "it"},
    {"pt_BR", "Português (Brasil)", "pt-br"},
    {"nl", "Nederlands", "nl"},
    {"pl", "Polski", "pl"},
    {"ru", "Русский", "ru"},
}};

inline constexpr std::string_view english = "en";

// The language of a code such as "de", "de_AT.UTF-8", "pt-BR" or "fr_CA@euro", matched by its
// language part; Portuguese of any country is the Brazilian catalogue's. None for "C", "POSIX",
// an empty or an unknown code.
std::optional<Language> find_language(std::string_view code);

// The language the usual locale variables choose, read as gettext reads them: LANGUAGE (a list
// separated by colons, the first known one winning) unless the locale is C or POSIX, then the first
// of LC_ALL, LC_MESSAGES and LANG that is set. English when none names a known language.
struct LocaleVariables {
    const char* language = nullptr;
    const char* lc_all = nullptr;
    const char* lc_messages = nullptr;
    const char* lang = nullptr;
};
Language language_from_locale(const LocaleVariables& variables);

// The first known language of a browser's list of preferences (BCP 47 tags); English if none.
Language language_from_preferences(const std::vector<std::string_view>& tags);

// The code as a web page names its language: "pt-BR" for "pt_BR".
std::string web_tag(std::string_view code);

// The language after code in the order of the list, back to English after the last: what a press
// on the options screen's language button gives.
Language next_language(std::string_view code);

}  // namespace lang
