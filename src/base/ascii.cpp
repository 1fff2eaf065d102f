/*
 * Shifts only bytes between 'A' and 'Z'; the string form maps a copy bytewise.
 */
#include "base/ascii.h"

namespace base {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = ascii_lower(c);
    }
    return out;
}

}  // namespace base
