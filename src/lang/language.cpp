/*
 * Chooses one of the app's languages from a locale name, the environment's locale variables or a
 * list of preferred tags. Each of these goes through find_language(), and the first entry of
 * languages is the answer when nothing matches.
 */
#include "lang/language.h"

#include <string>

#include "base/ascii.h"

namespace lang {

namespace {

bool set(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<Language> find_language(std::string_view code) {
    // The language part ends at the country, the character set or the modifier.
    const std::size_t end = code.find_first_of("_-.@");
    const std::string part = base::ascii_lower(code.substr(0, end));
    // Any tag with this language part, whatever its country, gets the entry at index 5, so
    // reordering languages would change the answer.
    if (part == "pt") {
        return languages[5];
    }
    for (const Language& l : languages) {
        if (l.code == part) {
            return l;
        }
    }
    return std::nullopt;
}

Language language_from_locale(const LocaleVariables& v) {
    // An empty variable counts as unset, so LC_ALL="" still lets LC_MESSAGES or LANG decide.
    const char* locale = set(v.lc_all) ? v.lc_all : set(v.lc_messages) ? v.lc_messages : v.lang;
    const std::string_view chosen = set(locale) ? locale : "";
    // Only C and POSIX themselves: C.UTF-8 is a locale like any other, and keeps LANGUAGE.
    const bool c_locale = chosen == "C" || chosen == "POSIX";
    if (set(v.language) && !c_locale) {
        std::string_view list = v.language;
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            if (const auto l = find_language(list.substr(0, colon))) {
                return *l;
            }
            // The last item has no colon, and npos + 1 wraps to 0, which would start the same list
            // again without end.
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    return find_language(chosen).value_or(languages[0]);
}

Language language_from_preferences(const std::vector<std::string_view>& tags) {
    for (const std::string_view tag : tags) {
        if (const auto l = find_language(tag)) {
            return *l;
        }
    }
    return languages[0];
}

std::string web_tag(std::string_view code) {
    std::string out(code);
    for (char& c : out) {
        if (c == '_') {
            c = '-';
        }
    }
    return out;
}

Language next_language(std::string_view code) {
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].code == code) {
            // The remainder leads from the last language back to the first.
            return languages[(i + 1) % languages.size()];
        }
    }
    return languages[0];
}

}  // namespace lang
