#pragma once

#include <filesystem>
#include <system_error>

namespace save {

// Makes the folder and any missing folders above it, each 0700 whatever the umask: a training
// record is personal. Folders that are there already are left as they are. Gives the reason when
// the folder cannot be made or is not a folder.
std::error_code make_data_folder(const std::filesystem::path& folder);

// The app's per-user data folder on a desktop by the XDG rules: under XDG_DATA_HOME when that is
// an absolute path (unset, empty or relative, it is ignored), else under HOME's .local/share. Only
// named here, never made: a command that just reads must leave no folder behind.
std::filesystem::path user_data_folder(const char* xdg_data_home,
                                       const std::filesystem::path& home);

}  // namespace save
