#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ports/key.h"
#include "ports/platform.h"

namespace platform {

// What reached a device since the last frame and is the app's to handle. Presses on an open card
// and the keys it takes are the card's and do not appear here.
struct DeviceInput {
    std::vector<DialogAnswer> answers;
    // Presses (in layout units) and keys, in the order they came.
    std::vector<std::variant<Point, Key>> events;
    // The adapter's own focus moved to this live button (by its place in the keyboard's order),
    // before the events: a screen reader put it there.
    std::optional<std::size_t> focus;
    // Files the user chose or dropped to restore the record from, after the events.
    std::vector<ChosenFile> files;
    // The window or page came back into view since the last frame.
    bool shown = false;
    // A folder the user chose to sync the record through.
    std::optional<std::string> sync_folder;
};

}  // namespace platform
