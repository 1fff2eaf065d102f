#pragma once

#include <optional>

namespace platform {

// The keys the app answers, whatever keyboard or page they come from; an adapter maps its own key
// codes to these and hands them in.
enum class Key {
    tab,
    back_tab,  // Shift+Tab
    enter,
    space,
    escape,
    left,
    right,
    up,
    down,
    backspace,
    digit_0,
    digit_1,
    digit_2,
    digit_3,
    digit_4,
    digit_5,
    digit_6,
    digit_7,
    digit_8,
    digit_9,
};

constexpr std::optional<int> digit_of(Key key) {
    if (key >= Key::digit_0 && key <= Key::digit_9) {
        return static_cast<int>(key) - static_cast<int>(Key::digit_0);
    }
    return std::nullopt;
}

}  // namespace platform
