#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// Length of the UTF-8 sequence that starts at text[i], 0 when it is not valid, or -1 when the text
// ends inside a sequence that was valid so far (a file cut short).
int utf8_sequence(std::string_view text, std::size_t i);

// The text with each byte that starts no valid sequence (and a sequence cut short at the end)
// replaced by U+FFFD; valid text comes back as it was.
std::string repaired_utf8(std::string_view text);

}  // namespace base
