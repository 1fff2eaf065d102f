#include "save/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

namespace save {

namespace {
constexpr mode_t private_folder_mode = 0700;
}  // namespace

std::error_code make_data_folder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        if (fs::exists(fs::symlink_status(p, ec)) || p == p.parent_path()) {
            break;
        }
        missing.push_back(p);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), private_folder_mode) != 0) {
            if (errno == EEXIST) {
                continue;  // made meanwhile by someone else: theirs to set
            }
            return {errno, std::generic_category()};
        }
        if (::chmod(it->c_str(), private_folder_mode) != 0) {
            return {errno, std::generic_category()};
        }
    }
    if (!fs::is_directory(folder, ec)) {
        return ec ? ec : std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

std::filesystem::path user_data_folder(const char* xdg_data_home,
                                       const std::filesystem::path& home) {
    std::filesystem::path base = home / ".local" / "share";
    if (xdg_data_home != nullptr && std::filesystem::path(xdg_data_home).is_absolute()) {
        base = xdg_data_home;
    }
    // With the closing separator, as the folder has always been written in messages.
    return base / "Quendra" / "BackWorkout" / "";
}

}  // namespace save
