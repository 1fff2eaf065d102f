#pragma once

#include <filesystem>
#include <functional>

#include "loop/sync_driver.h"
#include "ports/platform.h"

namespace app {

// The transport to a WebDAV address, with the password kept for it (or BW_SYNC_PASSWORD).
loop::RemoteMaker sync_server(const std::filesystem::path& data_dir);
// Keeps a password the user gave in the form, where sync_server finds it.
std::function<bool(const platform::SyncServer&)> password_keeper(
    const std::filesystem::path& data_dir);

}  // namespace app
