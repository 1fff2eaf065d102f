#pragma once

#include <string>

namespace shell {

// How the sync through a folder stands, for the options screen: the loop's sync keeps it.
struct SyncStatus {
    // Why the folder could not be reached or written at the last try; empty when it could.
    std::string problem;
    // The options screen chose a folder (or none): sync at once.
    bool changed = false;
};

}  // namespace shell
