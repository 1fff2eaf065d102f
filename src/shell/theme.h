#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "lang/catalogue.h"
#include "ports/platform.h"
#include "save/options.h"

namespace shell {

// A choice of the options screen's Theme line: what options.ini keeps, and the words shown.
struct ThemeChoice {
    std::string_view value;
    std::string_view words;
};
// In the order a press on the line moves through them; the first is the default.
inline constexpr std::array<ThemeChoice, 3> theme_choices{{
    {save::option::theme_system, lang::mark("System default")},
    {save::option::theme_light, lang::mark("Light")},
    {save::option::theme_dark, lang::mark("Dark")},
}};

// The index in theme_choices of what the options hold.
std::size_t theme_choice(const save::Options& options);
// The colours the screens are drawn in: the user's choice, or the device's where that is the
// system's.
platform::Theme shown_theme(const save::Options& options, const platform::System& system);

}  // namespace shell
