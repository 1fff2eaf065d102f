#pragma once

// The browser adapter, as the rest of the app sees it. Only app/ includes this.

#include <functional>

namespace shell {
class Runtime;
}

namespace platform::web {

// Registers scenes and long-lived screens on a new runtime, before it launches.
using Wiring = std::function<void(shell::Runtime&)>;

// The data folder in the page's file system, kept in the browser's IndexedDB by the page script.
inline constexpr const char* data_dir = "/data";

// Starts the app on the page's canvas at 30 frames a second, driven by the browser's animation
// frames, once the page script has loaded the data folder. Returns at once; the browser runs it.
void run_page(Wiring wire);

}  // namespace platform::web
