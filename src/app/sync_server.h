#pragma once

#include <filesystem>

#include "loop/sync_driver.h"

namespace app {

// The transport to a WebDAV address, with the password kept for it (or BW_SYNC_PASSWORD).
loop::RemoteMaker sync_server(const std::filesystem::path& data_dir);

}  // namespace app
