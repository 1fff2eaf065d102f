/*
 * Creates a private folder chain and works out where a user's data, settings and documents folders
 * lie. Only make_data_folder touches the disk; the other functions build paths from the values and
 * text passed in. documents_folder splits its text into lines and hands each to user_dir_line,
 * which gives nothing for a line it cannot use.
 */
#include "save/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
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
        // symlink_status does not follow links, so a dangling link counts as present and ends the
        // walk. The root is its own parent, which ends it too.
        if (fs::exists(fs::symlink_status(p, ec)) || p == p.parent_path()) {
            break;
        }
        missing.push_back(p);
    }
    // Outermost first, since mkdir makes one level only: with /a there and /a/b/c wanted, missing
    // holds /a/b/c, /a/b and is walked backwards.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), private_folder_mode) != 0) {
            // Also met when the path ends in a separator: "b/" and "b" are both in missing, and
            // the second mkdir finds the folder just made.
            if (errno == EEXIST) {
                continue;  // made meanwhile by someone else: theirs to set
            }
            return {errno, std::generic_category()};
        }
        // mkdir's mode is cut by the umask: 0300 would leave 0400, and the next level could not be
        // made inside.
        if (::chmod(it->c_str(), private_folder_mode) != 0) {
            return {errno, std::generic_category()};
        }
    }
    // EEXIST and the walk above accept anything at the name, even a plain file, so the type is
    // checked last. Links are followed here.
    if (!fs::is_directory(folder, ec)) {
        return ec ? ec : std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

std::filesystem::path user_data_folder(const char* xdg_data_home,
                                       const std::filesystem::path& home) {
    std::filesystem::path base = home / ".local" / "share";
    // The null test comes first because a path cannot be built from a null pointer.
    if (xdg_data_home != nullptr && std::filesystem::path(xdg_data_home).is_absolute()) {
        base = xdg_data_home;
    }
    // With the closing separator, as the folder has always been written in messages.
    return base / "Quendra" / "BackWorkout" / "";
}

std::filesystem::path user_dirs_file(const char* xdg_config_home,
                                     const std::filesystem::path& home) {
    std::filesystem::path base = home / ".config";
    if (xdg_config_home != nullptr && std::filesystem::path(xdg_config_home).is_absolute()) {
        base = xdg_config_home;
    }
    return base / "user-dirs.dirs";
}

namespace {

std::string_view without_blanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The folder one line of user-dirs.dirs sets for name, as the desktop's own readers take it: a
// double-quoted value, backslash escaping the next character, "$HOME" standing for home.
std::optional<std::filesystem::path> user_dir_line(std::string_view line, std::string_view name,
                                                   const std::filesystem::path& home) {
    line = without_blanks(line);
    if (line.substr(0, name.size()) != name) {
        return std::nullopt;
    }
    line = without_blanks(line.substr(name.size()));
    // Turns away longer names that merely begin with name, such as XDG_DOCUMENTS_DIR_OLD.
    if (line.empty() || line.front() != '=') {
        return std::nullopt;
    }
    line = without_blanks(line.substr(1));
    if (line.size() < 2 || line.front() != '"') {
        return std::nullopt;
    }
    std::string value;
    bool closed = false;
    // An escaped quote does not close the value, and text after the closing quote is ignored:
    // "a\"b" x gives a"b.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            value += line[++i];
        } else if (line[i] == '"') {
            closed = true;
            break;
        } else {
            value += line[i];
        }
    }
    constexpr std::string_view home_word = "$HOME";
    std::filesystem::path folder;
    if (!closed) {
        return std::nullopt;
    }
    // The word must end there: "$HOMEWORK/x" is not under home and, being relative, is refused
    // below.
    if (value.rfind(home_word, 0) == 0 &&
        (value.size() == home_word.size() || value[home_word.size()] == '/')) {
        const std::string rest = value.substr(home_word.size());
        // relative_path drops the leading slash; joined with it, "/Docs" would replace home
        // instead of extending it.
        folder = rest.find_first_not_of('/') == std::string::npos
                     ? home
                     : home / std::filesystem::path(rest).relative_path();
    } else if (!value.empty() && value.front() == '/') {
        folder = value;
    } else {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

std::filesystem::path documents_folder(std::string_view user_dirs,
                                       const std::filesystem::path& home) {
    std::filesystem::path folder = home / "Documents";
    while (!user_dirs.empty()) {
        const auto end = user_dirs.find('\n');
        const std::string_view line = user_dirs.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and the last line would be read forever.
        user_dirs = end == std::string_view::npos ? std::string_view() : user_dirs.substr(end + 1);
        if (auto named = user_dir_line(line, "XDG_DOCUMENTS_DIR", home)) {
            folder = std::move(*named);
        }
    }
    return folder;
}

}  // namespace save
