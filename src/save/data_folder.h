#pragma once

#include <filesystem>
#include <string_view>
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

// Where the XDG user folders are named: user-dirs.dirs under XDG_CONFIG_HOME when that is an
// absolute path, else under HOME's .config.
std::filesystem::path user_dirs_file(const char* xdg_config_home,
                                     const std::filesystem::path& home);

// The user's documents folder from the text of user-dirs.dirs: its last XDG_DOCUMENTS_DIR line that
// names "$HOME/..." or an absolute path, quoted as the file has it; home's Documents when no line
// does (none, a relative path, no quotes). Only named here, never made.
std::filesystem::path documents_folder(std::string_view user_dirs,
                                       const std::filesystem::path& home);

}  // namespace save
