#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "lang/catalogue.h"

namespace workout {

// The exercise of each set as the screens name it, set 1 first.
inline constexpr std::array<std::string_view, 3> exercise_names{
    lang::mark("Lower back"), lang::mark("Neck"), lang::mark("Upper back")};

// The name of set 1, 2 or 3, in the user's language; another number has none.
inline std::string_view exercise_name(long long set) {
    if (set < 1 || set > static_cast<long long>(exercise_names.size())) {
        return {};
    }
    return lang::tr(exercise_names[static_cast<std::size_t>(set - 1)]);
}

}  // namespace workout
