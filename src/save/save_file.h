#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "save/ini_document.h"

namespace save {

// The one persistent store, savedata.ini. A handler opens it, reads and writes, and closes it. The
// parsed document stays in memory between opens (the record pages read it every frame); the disk is
// touched only by the first open and by a close that follows a write, and then atomically.
class SaveFile {
public:
    explicit SaveFile(std::filesystem::path path);
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    void open();
    // A missing section or key, or a value that is not a finite number, gives the default.
    double read_number(std::string_view section, std::string_view key, double fallback) const;
    std::string read_text(std::string_view section, std::string_view key,
                          std::string_view fallback) const;
    // Whether the key is there at all, whatever its value.
    bool has(std::string_view section, std::string_view key) const;
    // Whole numbers are written as plain digits, others in the shortest form that reads back
    // exactly. A value that is not finite would read back as nothing: the key keeps what it held.
    void write_number(std::string_view section, std::string_view key, double value);
    void write_text(std::string_view section, std::string_view key, std::string_view value);
    // Stores what was written since the open. Returns false when the store failed; the app goes on
    // with its variables either way.
    bool close();
    // Removes the file and the copy kept aside of an unreadable one; a missing file is no error.
    // Only while the file is not open. Returns false when something is still there; the next open
    // reads whatever is left.
    bool remove();

    // A real file with ten thousand logged days is about 300 KB; anything this large is not ours.
    static constexpr std::uintmax_t max_size = 8U << 20U;
    // Where an unreadable file is kept when a write replaces it.
    std::filesystem::path kept_aside_path() const;

    const std::filesystem::path& path() const { return path_; }

private:
    void load();
    bool keep_aside() const;

    std::filesystem::path path_;
    IniDocument doc_;
    bool loaded_ = false;
    // The file on disk could not be read as ours; it is kept aside before the first write replaces
    // it.
    bool damaged_ = false;
    bool open_ = false;
    bool dirty_ = false;
};

}  // namespace save
