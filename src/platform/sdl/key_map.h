#pragma once

#include <SDL.h>

#include <optional>

#include "ports/key.h"

namespace platform::sdl {

// The app's key for an SDL key press, keypad keys as their main ones; nothing for a key the app
// does not answer. A held key repeats only where that moves (Tab, arrows, digits, Backspace): a
// held Return, Space or Escape acts once.
std::optional<Key> key_of(const SDL_KeyboardEvent& event);

}  // namespace platform::sdl
