#pragma once

// The real adapter, as the rest of the app sees it. Only app/ includes this; no SDL type appears
// here.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_list.h"
#include "platform/open_dialog.h"

namespace shell {
class Runtime;
}

namespace platform::sdl {

struct WindowOptions {
    std::filesystem::path data_dir;    // savedata.ini and the simulations' files
    std::filesystem::path assets_dir;  // images/, fonts/, sounds/
    std::optional<std::uint64_t> seed;
};

// Registers scenes and long-lived screens on a new runtime, before it launches.
using Wiring = std::function<void(shell::Runtime&)>;

// Opens the window and runs the app at 30 frames per second until the window is closed. Returns the
// process exit code.
int run_window(const WindowOptions& options, const Wiring& wire);

// Draws one frame's display list with the software renderer at 640 x 960, with the cards of the
// open dialogs (oldest first) over it as the window draws them, and writes it as a PNG. Returns
// false and sets error when it cannot.
bool save_screenshot(const DisplayList& frame, const std::vector<OpenDialog>& dialogs,
                     const std::filesystem::path& assets_dir, const std::filesystem::path& out,
                     std::string& error);

// The per-user folder SDL gives for the app's data.
std::filesystem::path default_data_dir();

}  // namespace platform::sdl
