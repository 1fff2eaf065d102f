#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// Numbers in the files the app keeps. Reading takes the whole text in std::from_chars' form (no
// blanks, no '+', no hexadecimal) or nothing; writing gives the shortest text that reads back to
// the same value. Where the standard library has the floating-point conversions these are them;
// where it lacks them (the browser build's) the portable forms below stand in: exact conversions
// of their own, without the C library's, which would bring long double and printf along.
std::optional<double> parse_decimal(std::string_view text);
std::string decimal_text(double value);
// A number as the app writes it in files and transcripts alike, date-times above all: a whole
// number as plain digits, anything else as decimal_text.
std::string number_text(double value);
// As printf's "%.0f" (rounded half to even, every digit exact), without printf: the browser build
// leaves printf's floating point out.
std::string rounded_text(double value);

namespace portable {
std::optional<double> parse_decimal(std::string_view text);
std::string decimal_text(double value);
}  // namespace portable

}  // namespace base
