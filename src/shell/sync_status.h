#pragma once

#include <string>

namespace shell {

// How the sync through a folder stands, for the options screen: the loop's sync keeps it.
struct SyncStatus {
    // Why the folder could not be reached or written at the last try; empty when it could.
    std::string problem;
    // The WebDAV address synced through, as it may be shown (no password); empty with none.
    std::string where;
    // The options screen chose a folder (or none): sync at once.
    bool changed = false;
    // Moves on whenever the user gives a server's address anew, so that the next sync reaches it
    // with the password just kept, even at the same address and user.
    int account = 0;
};

}  // namespace shell
