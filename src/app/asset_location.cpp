/*
 * Chooses the asset folder by probing the disk for an image manifest, and never creates anything.
 */
#include "app/asset_location.h"

#include <system_error>

namespace fs = std::filesystem;

namespace app {

bool has_assets(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "images" / "manifest.txt", ec);
}

fs::path locate_assets(const fs::path& exe_dir) {
    fs::path beside = exe_dir / "assets";
    if (has_assets(beside)) {
        return beside;
    }
    // From /usr/bin this gives /usr/share/back-workout.
    return (exe_dir.parent_path() / "share" / "back-workout").lexically_normal();
}

}  // namespace app
