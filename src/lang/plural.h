#pragma once

#include <optional>
#include <string_view>

namespace lang {

// The form a catalogue's Plural-Forms header gives the count n: the value of its C expression
// "plural=...;" (n, whole numbers, ! * / % + - < > <= >= == != && || ?: and parentheses), as
// gettext computes it. None for a header without one, or one that does not read as such.
std::optional<unsigned long> plural_form(std::string_view header, unsigned long n);
// The number of forms the header's "nplurals=N;" names; none without it.
std::optional<unsigned long> plural_count(std::string_view header);

}  // namespace lang
