/*
 * Translates SDL key codes into the app's keys in two groups, those that press and those that move
 * or type. key_of() asks the pressing group first and drops its repeats there; the other group
 * lets repeats through.
 */
#include "platform/sdl/key_map.h"

namespace platform::sdl {

namespace {

// Needs a digit from 0 to 9, and Key's digits in consecutive order.
Key digit_key(int digit) {
    return static_cast<Key>(static_cast<int>(Key::digit_0) + digit);
}

std::optional<Key> pressing_key(SDL_Keycode code) {
    switch (code) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::enter;
        case SDLK_SPACE: return Key::space;
        case SDLK_ESCAPE: return Key::escape;
        default: return std::nullopt;
    }
}

std::optional<Key> moving_key(SDL_Keycode code, Uint16 mod) {
    if (code >= SDLK_0 && code <= SDLK_9) {
        return digit_key(static_cast<int>(code - SDLK_0));
    }
    // SDL numbers the keypad 1 to 9 and puts 0 after them, hence its own case below. Keypad 5 is
    // offset 4, plus 1.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
        return digit_key(static_cast<int>(code - SDLK_KP_1) + 1);
    }
    switch (code) {
        case SDLK_KP_0: return Key::digit_0;
        case SDLK_TAB: return (mod & KMOD_SHIFT) != 0 ? Key::back_tab : Key::tab;
        case SDLK_LEFT: return Key::left;
        case SDLK_RIGHT: return Key::right;
        case SDLK_UP: return Key::up;
        case SDLK_DOWN: return Key::down;
        case SDLK_BACKSPACE:
        case SDLK_KP_BACKSPACE: return Key::backspace;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<Key> key_of(const SDL_KeyboardEvent& event) {
    if (const std::optional<Key> key = pressing_key(event.keysym.sym)) {
        return event.repeat != 0 ? std::nullopt : key;
    }
    return moving_key(event.keysym.sym, event.keysym.mod);
}

}  // namespace platform::sdl
