#pragma once

#include <filesystem>

#include "device/device_ports.h"

namespace platform::sdl {

// The window's own ports: the click and the voice through the mixer (silent without an audio
// device), links in the desktop's browser, the system's screen saver and platform name, and SDL's
// log.
DevicePorts sdl_device(const std::filesystem::path& assets_dir);

}  // namespace platform::sdl
