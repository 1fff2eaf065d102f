#pragma once

#include <filesystem>

namespace app {

// Where the app's assets are, seen from the folder that holds the executable: "assets" beside it in
// a build tree, or "../share/back-workout" once installed. The build tree wins when both exist, so
// a build never draws with an older installed copy. With neither, the installed place is returned,
// so that a message about it names where they should be.
std::filesystem::path locate_assets(const std::filesystem::path& exe_dir);

// True when dir holds built artwork (its image manifest).
bool has_assets(const std::filesystem::path& dir);

}  // namespace app
