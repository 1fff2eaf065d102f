#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace base {

// The steps of a durable replace. A test can stop a write after any of them, as a crash would.
enum class WriteStep { opened, half_written, written, synced, renamed };

// What a step on the disk came to: no error when it was done.
struct FileResult {
    std::error_code error;
    explicit operator bool() const { return !error; }
};

// Every file the app writes is the user's alone, whatever the umask.
constexpr unsigned private_file_mode = 0600;

// Replaces target with content so that a crash at any instant leaves either the old file or the new
// one: a temporary file of a unique name beside it (never following a link placed there), written,
// flushed and fsynced, renamed over it, then the folder fsynced. The file ends up 0600. Any step
// that fails is the result; a failure before the rename leaves the old file untouched.
FileResult write_atomically(const std::filesystem::path& target, std::string_view content,
                            std::optional<WriteStep> crash_after = std::nullopt);

// Makes a folder's entries (a rename, a new file) durable. A file system that cannot sync folders
// at all is no failure; anything else is, a folder that cannot be opened too.
FileResult sync_folder(const std::filesystem::path& folder);

// Adds content at the end of path, which is then 0600; a link at path is not followed.
FileResult append_private(const std::filesystem::path& path, std::string_view content);

// Copies source to the first free name of source + suffix, then + suffix + ".1", ".2" and so on,
// never replacing a file that is there (nor one a link points to), however many there are. The
// copy and its folder entry are on the disk when this returns.
struct KeptCopy {
    std::filesystem::path path;
    std::error_code error;
};
KeptCopy keep_copy(const std::filesystem::path& source, std::string_view suffix);
// The copies keep_copy has made of source with that suffix, in the order they were made.
std::vector<std::filesystem::path> kept_copies(const std::filesystem::path& source,
                                               std::string_view suffix);

// Temporary files a writer killed mid-write left in folder. Only for the one instance that holds
// the folder: another's write in progress would lose its temporary file.
void remove_leftover_temporaries(const std::filesystem::path& folder);
// Only those of target's own name, for a folder the app shares with others (the documents): a
// write of target that was killed leaves one there.
void remove_leftover_temporaries_of(const std::filesystem::path& target);

// The whole file, at most max_size bytes; an error when it cannot be read or is larger. Opened
// without blocking (a pipe at the name cannot hang the app) and only a regular file is read.
struct FileText {
    std::string text;
    std::error_code error;
};
FileText read_file(const std::filesystem::path& path, std::uintmax_t max_size);
// The same for the app's own files beside the record: a link at the name is refused too, as the
// app never makes one there and writes none through one.
FileText read_own_file(const std::filesystem::path& path, std::uintmax_t max_size);

}  // namespace base
