#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace lang {

// Marks an English text for the catalogues where it stands in a table, to be translated where it
// is drawn; it is the text itself.
constexpr std::string_view mark(std::string_view english) {
    return english;
}

// A text said of a count, in its English singular and plural (gettext's msgid and msgid_plural):
// mark_plural("Rest for {1} second.", "Rest for {1} seconds.") where it stands in a table. A
// language has as many forms as its catalogue's Plural-Forms header names, and the header's
// expression picks the one for a count; a form used for 1 alone may leave out the number.
struct Plural {
    std::string_view singular;
    std::string_view plural;
};
constexpr Plural mark_plural(std::string_view singular, std::string_view plural) {
    return {singular, plural};
}

// The text in the language the app speaks now (English until use() says otherwise); the English
// text itself where the catalogue has none. The result lives as long as the program.
std::string_view tr(std::string_view english);
// The same in a given language.
std::string_view translate(std::string_view code, std::string_view english);

// The form of a counted text for n in the language the app speaks now, and in a given one; the
// English singular for 1 and plural for any other count where the catalogue has none. Its numbers
// still go in with fill(): tr_plural("{1} rep", "{1} reps", n) picks the sentence, not the digits.
std::string_view tr_plural(std::string_view singular, std::string_view plural, long long n);
std::string_view tr_plural(Plural text, long long n);
std::string_view translate_plural(std::string_view code, Plural text, long long n);

// Adds a catalogue read from a file of the asset tools (CODE.cat: each English text and its
// translation, every one ended by a NUL byte, sorted by the English; first the empty text and the
// catalogue's header with its Plural-Forms; a counted text's forms are separated by the byte 0x1F),
// for a build whose
// translations are not built in: the browser fetches only the language it shows. False for text
// that is not such a file; a language added twice keeps the newer.
bool add_catalogue(std::string_view code, std::string_view text);

// The language tr() speaks from now on: a code of lang::languages; any other code is English. One
// language at a time for the whole program, as the app shows one.
void use(std::string_view code);
std::string_view current();

// The pattern with {1} to {9} replaced by the values, in any order a translation puts them; "{{"
// stands for a brace. A number without a value stays as it is.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace lang
