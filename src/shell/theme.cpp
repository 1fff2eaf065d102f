/*
 * Matches the theme text kept in the options to an entry of theme_choices, and turns that into the
 * colours to draw in.
 */
#include "shell/theme.h"

#include <string>

namespace shell {

std::size_t theme_choice(const save::Options& options) {
    const std::string value = options.text(save::option::theme, save::option::theme_system);
    for (std::size_t i = 0; i < theme_choices.size(); ++i) {
        if (theme_choices[i].value == value) {
            return i;
        }
    }
    // A value that matches no entry counts as the first, so the device's theme is shown.
    return 0;
}

platform::Theme shown_theme(const save::Options& options, const platform::System& system) {
    const std::string_view value = theme_choices.at(theme_choice(options)).value;
    if (value == save::option::theme_light) {
        return platform::Theme::light;
    }
    if (value == save::option::theme_dark) {
        return platform::Theme::dark;
    }
    return system.theme();
}

}  // namespace shell
