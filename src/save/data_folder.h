#pragma once

#include <filesystem>
#include <system_error>

namespace save {

// Makes the folder and any missing folders above it, each 0700 whatever the umask: a training
// record is personal. Folders that are there already are left as they are. Gives the reason when
// the folder cannot be made or is not a folder.
std::error_code make_data_folder(const std::filesystem::path& folder);

}  // namespace save
