/*
 * Looks up translations by their English text, in catalogues added at run time and in those built
 * in, and falls back to the English when nothing fits. Every lookup goes through find(), a binary
 * search, so entries must be sorted by their English. The current language is one variable shared
 * by the whole program and without a lock; use() sets it, and tr() and tr_plural() read it. fill()
 * is separate and puts values into a pattern once it has been chosen.
 */
#include "lang/catalogue.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lang/language.h"
#include "lang/plural.h"

namespace lang {

namespace {

// A counted text is keyed by its singular, and its text then holds all the forms with
// form_separator between them.
struct Entry {
    std::string_view english;
    std::string_view text;
};

struct Catalogue {
    std::string_view code;
    const Entry* begin;
    const Entry* end;
};

#if BW_BUILTIN_CATALOGUES
#include "lang/catalogues.inc"
#else
// The browser's build reads them from files (add_catalogue), so that its code carries none.
inline constexpr std::array<Catalogue, 0> catalogues{};
#endif

// Catalogues read from files, each owning its text; the entries point into it.
struct LoadedCatalogue {
    std::string code;
    std::string text;
    std::vector<Entry> entries;
};
std::vector<std::unique_ptr<LoadedCatalogue>>& loaded() {
    // Held by pointer so that the vector can grow without moving a catalogue: a short text may sit
    // inside its string object, and the entries' views would be left pointing at the old place.
    static std::vector<std::unique_ptr<LoadedCatalogue>> all;
    return all;
}

// The entries of a language, sorted by their English texts; none for English or a language with
// no catalogue.
std::pair<const Entry*, const Entry*> entries_of(std::string_view code) {
    // Added catalogues are searched first, so one of them takes the place of a built-in one for
    // the same code.
    for (const auto& c : loaded()) {
        if (c->code == code) {
            return {c->entries.data(), c->entries.data() + c->entries.size()};
        }
    }
    for (const Catalogue& c : catalogues) {
        if (c.code == code) {
            return {c.begin, c.end};
        }
    }
    return {nullptr, nullptr};
}

std::string_view current_code = english;

// Separates a counted text's forms in its translation.
constexpr char form_separator = '\x1f';

// The translation of a text, or none.
std::optional<std::string_view> find(std::string_view code, std::string_view english_text) {
    const auto [begin, end] = entries_of(code);
    if (begin == end) {
        return std::nullopt;
    }
    const Entry* found =
        std::lower_bound(begin, end, english_text,
                         [](const Entry& e, std::string_view text) { return e.english < text; });
    if (found == end || found->english != english_text) {
        return std::nullopt;
    }
    return found->text;
}

}  // namespace

std::string_view translate(std::string_view code, std::string_view english_text) {
    if (english_text.empty()) {
        return english_text;  // the header's key
    }
    const std::optional<std::string_view> text = find(code, english_text);
    // A counted text asked without its count: its first form.
    return text ? text->substr(0, text->find(form_separator)) : english_text;
}

std::string_view translate_plural(std::string_view code, Plural counted, long long n) {
    // Negating the lowest long long would overflow, so one is added before the sign changes and
    // again after it: -5 gives -(-4) + 1, which is 5. The form therefore follows the size of n,
    // and -1 counts as 1.
    const unsigned long count =
        n < 0 ? static_cast<unsigned long>(-(n + 1)) + 1 : static_cast<unsigned long>(n);
    const std::string_view english_form = count == 1 ? counted.singular : counted.plural;
    const std::optional<std::string_view> forms = find(code, counted.singular);
    // The header is stored under the empty text, and without its plural rule there is no telling
    // which form suits the count.
    const std::optional<std::string_view> header = find(code, "");
    if (!forms || !header) {
        return english_form;
    }
    const std::optional<unsigned long> form = plural_form(*header, count);
    if (!form) {
        return english_form;
    }
    // Drops one form and its separator per step: for form 2 of three, the first and second go, and
    // the rest has no separator left, so substr takes all of it.
    std::string_view rest = *forms;
    for (unsigned long i = 0; i < *form; ++i) {
        const std::size_t separator = rest.find(form_separator);
        if (separator == std::string_view::npos) {
            return english_form;  // fewer forms than the header names
        }
        rest.remove_prefix(separator + 1);
    }
    return rest.substr(0, rest.find(form_separator));
}

std::string_view tr_plural(Plural counted, long long n) {
    return translate_plural(current_code, counted, n);
}

std::string_view tr_plural(std::string_view singular, std::string_view plural, long long n) {
    return tr_plural(Plural{singular, plural}, n);
}

std::string_view tr(std::string_view english_text) {
    return current_code == english ? english_text : translate(current_code, english_text);
}

void use(std::string_view code) {
    const std::optional<Language> l = find_language(code);
    // find_language() also accepts longer tags, such as a code with a country, so the comparison
    // lets only an exact code through.
    current_code = l && l->code == code ? l->code : english;
}

bool add_catalogue(std::string_view code, std::string_view text) {
    const std::optional<Language> l = find_language(code);
    if (!l || l->code != code || l->code == english) {
        return false;
    }
    auto c = std::make_unique<LoadedCatalogue>();
    c->code = std::string(code);
    c->text = std::string(text);
    std::vector<std::string_view> parts;
    // Cuts the catalogue's own copy, not the argument, as the entries keep views of these parts
    // after the call.
    std::string_view rest = c->text;
    while (!rest.empty()) {
        const std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) {
            return false;  // cut short
        }
        parts.push_back(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    // Parts go in pairs, English then translation, so an odd count means that one has lost its
    // partner.
    if (parts.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        c->entries.push_back({parts[i], parts[i + 1]});
    }
    const auto by_english = [](const Entry& a, const Entry& b) { return a.english < b.english; };
    // find() needs this exact byte order, so it is made here whatever order the file came in.
    std::sort(c->entries.begin(), c->entries.end(), by_english);
    auto& all = loaded();
    // The older catalogue goes only once the new one has been read in full, so a refused text
    // leaves it in use.
    std::erase_if(all, [&](const auto& old) { return old->code == code; });
    all.push_back(std::move(c));
    return true;
}

std::string_view current() {
    return current_code;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Tested before the placeholders, so "{{1}" comes out as "{1}" and takes no value.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        if (c == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
            pattern[i + 2] == '}') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // With two values, "{3}" fails this test and is copied character by character like any
            // other text.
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
