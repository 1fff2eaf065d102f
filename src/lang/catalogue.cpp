#include "lang/catalogue.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "lang/language.h"

namespace lang {

namespace {

struct Entry {
    std::string_view english;
    std::string_view text;
};

struct Catalogue {
    std::string_view code;
    const Entry* begin;
    const Entry* end;
};

#include "lang/catalogues.inc"

const Catalogue* catalogue_of(std::string_view code) {
    for (const Catalogue& c : catalogues) {
        if (c.code == code) {
            return &c;
        }
    }
    return nullptr;
}

const Catalogue* current_catalogue = nullptr;
std::string_view current_code = english;

}  // namespace

std::string_view translate(std::string_view code, std::string_view english_text) {
    const Catalogue* c = catalogue_of(code);
    if (c == nullptr) {
        return english_text;
    }
    // Each catalogue is sorted by its English texts.
    const Entry* found =
        std::lower_bound(c->begin, c->end, english_text,
                         [](const Entry& e, std::string_view text) { return e.english < text; });
    return found != c->end && found->english == english_text ? found->text : english_text;
}

std::string_view tr(std::string_view english_text) {
    return current_catalogue == nullptr ? english_text : translate(current_code, english_text);
}

void use(std::string_view code) {
    const std::optional<Language> l = find_language(code);
    current_code = l && l->code == code ? l->code : english;
    current_catalogue = catalogue_of(current_code);
}

std::string_view current() {
    return current_code;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        if (c == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
            pattern[i + 2] == '}') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < values.size()) {
                out.append(*std::next(values.begin(), static_cast<std::ptrdiff_t>(n)));
                i += 2;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace lang
