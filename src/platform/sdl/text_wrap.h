#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdl {

// Breaks a text into lines no wider than max_width, at blanks; a word wider than the line breaks
// after its '/'s when it has some (a path), else stands on a line of its own. Line breaks in the
// text are kept.
std::vector<std::string> wrap_text(std::string_view text, double max_width,
                                   const std::function<double(std::string_view)>& width_of);

}  // namespace platform::sdl
