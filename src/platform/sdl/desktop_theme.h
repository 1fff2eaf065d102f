#pragma once

// The desktop's colour scheme, from the freedesktop Settings portal on the session bus. No D-Bus
// type appears here.

#include <cstdint>
#include <memory>
#include <string>

#include "ports/platform.h"

namespace platform::sdl {

class DesktopTheme {
public:
    // Reads the setting once, waiting for the answer so that the first frame is drawn in it;
    // light where no portal answers. An empty address is the user's session bus.
    explicit DesktopTheme(const std::string& bus_address = {});
    ~DesktopTheme();
    DesktopTheme(const DesktopTheme&) = delete;
    DesktopTheme& operator=(const DesktopTheme&) = delete;

    // The scheme now: the portal's change signals that came since are taken in first.
    Theme current();

    // The portal's color-scheme value: 1 asks for dark; 0 (no preference), 2 (light) and anything
    // else are light.
    static Theme of_scheme(std::uint32_t value);

private:
    struct Bus;
    std::unique_ptr<Bus> bus_;
};

}  // namespace platform::sdl
