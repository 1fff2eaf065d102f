#pragma once

#include "platform/sdl/window.h"

namespace app {

// Opens the window and runs the app in it at 30 frames per second until it is closed. The picture
// is drawn again only when it changed, so an idle window costs next to nothing. Returns the process
// exit code; throws when the window cannot be opened.
int run_window(const platform::sdl::WindowOptions& options);

}  // namespace app
