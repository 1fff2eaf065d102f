#pragma once

#include <string>
#include <string_view>

namespace base {

// Lower case for the letters A to Z only: names, codes and keys compare the same in every locale,
// and the bytes of other scripts pass through untouched.
char ascii_lower(char c);
std::string ascii_lower(std::string_view text);

}  // namespace base
