#pragma once

// Pictures of frames and the data folder, from the real adapter. No SDL type appears here.

#include <filesystem>
#include <string>
#include <vector>

#include "device/open_dialog.h"
#include "ports/display_list.h"

namespace platform::sdl {

// Draws one frame's display list with the software renderer at 640 x 960, with what the window
// draws over it (the ad banner once one was added, the card of the newest open dialog), and writes
// it as a PNG. Returns false and sets error when it cannot.
bool save_screenshot(const DisplayList& frame, const std::vector<OpenDialog>& dialogs, bool banner,
                     const std::filesystem::path& assets_dir, const std::filesystem::path& out,
                     std::string& error);

// The per-user folder for the app's data: on Linux ~/.local/share/Quendra/BackWorkout/ by the XDG
// rules, named but not made.
std::filesystem::path default_data_dir();

// A message in a window of its own, for when the app cannot start; needs no running SDL.
void show_message_window(const std::string& title, const std::string& text);

}  // namespace platform::sdl
