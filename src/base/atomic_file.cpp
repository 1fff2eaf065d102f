/*
 * Writes, copies and reads files through raw descriptors. A replace fills a private temporary
 * beside the target, syncs it, renames it over the target and then syncs the folder; the order
 * matters, because a rename that reached the disk before the data could leave a cut-short file
 * under the target's name. Copies use the same exclusive creation, with numbered names in place of
 * random ones. Helpers that return a descriptor report failure through errno, so it must be read
 * before another call changes it. Cleanup recognises temporaries by the writer's name pattern, so
 * the two must change together.
 */
#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace base {

namespace {

namespace fs = std::filesystem;

// Temporary files are named target + marker + six random letters.
constexpr std::string_view temp_marker = ".tmp-";
// Shared by random_letters and is_temporary: a new length would leave temporaries of the old
// length unrecognised.
constexpr std::size_t temp_letters = 6;
constexpr int name_attempts = 100;

std::error_code last_error() {
    return {errno, std::generic_category()};
}

// Closes on every path out, so no early return leaks the descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // The source is left at -1, so just one object closes the descriptor.
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Swapping hands the old descriptor to other, whose destructor closes it.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing reports the last write error on some file systems, so it is checked.
    std::error_code close() {
        // Cleared before the call, so the destructor cannot close the same number again, even when
        // close reports an error. The descriptor must be valid: closing -1 comes back as an error.
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? std::error_code{} : last_error();
    }

private:
    int fd_;
};

// A write may take fewer bytes than asked, so the rest is offered again: if 4 of 10 bytes go out,
// the next call gets the remaining 6. Empty data succeeds without a call.
std::error_code write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return last_error();
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Returns the byte count, 0 at the end of the file, or -1 with errno set; a read interrupted by a
// signal is retried.
ssize_t read_some(int fd, char* buf, std::size_t size) {
    ssize_t got = 0;
    do {
        got = ::read(fd, buf, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// A new file of our own: O_EXCL and O_NOFOLLOW, so a file or a link already at the name is never
// written through. The mode is set after the umask has had its say.
Descriptor create_private(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         private_file_mode));
    if (fd.valid() && ::fchmod(fd.get(), private_file_mode) != 0) {
        const std::error_code error = last_error();
        ::unlink(path.c_str());
        // unlink may overwrite errno, and callers read it to tell a taken name (EEXIST) from a
        // real failure.
        errno = error.value();
        return Descriptor(-1);
    }
    return fd;
}

// Six picks from 62 characters give about 57 billion names, so a clash is rare. The alphabet must
// stay within what isalnum accepts, as is_temporary tests for that.
std::string random_letters() {
    constexpr std::string_view letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::string out;
    for (std::size_t i = 0; i < temp_letters; ++i) {
        out += letters[device() % letters.size()];
    }
    return out;
}

// Writes content to fd and makes it durable; the steps a test may stop after come in order.
std::error_code fill(Descriptor& fd, std::string_view content,
                     const std::optional<WriteStep>& crash_after) {
    const auto interrupted = std::make_error_code(std::errc::interrupted);
    if (crash_after == WriteStep::opened) {
        return interrupted;
    }
    // Split only so that a test can stop between the halves: 5 bytes go out as 2, then 3.
    const std::string_view first = content.substr(0, content.size() / 2);
    if (auto e = write_all(fd.get(), first)) {
        return e;
    }
    if (crash_after == WriteStep::half_written) {
        return interrupted;
    }
    if (auto e = write_all(fd.get(), content.substr(first.size()))) {
        return e;
    }
    if (crash_after == WriteStep::written) {
        return interrupted;
    }
    if (::fsync(fd.get()) != 0) {
        return last_error();
    }
    // A failed close counts as a failed write, so the caller never renames a file whose data may
    // be incomplete.
    return fd.close();
}

// The number of a kept copy's name: 0 for the plain name, n for name + ".n", nothing otherwise.
std::optional<int> copy_number(std::string_view name, std::string_view base) {
    if (!name.starts_with(base)) {
        return std::nullopt;
    }
    name.remove_prefix(base.size());
    if (name.empty()) {
        return 0;
    }
    // A leading zero is refused because copy_name never writes one. With base "a.bak", "a.bak.12"
    // gives 12, while "a.bak.", "a.bak.0" and "a.bak.012" give nothing.
    if (name.size() < 2 || name.front() != '.' || name[1] == '0') {
        return std::nullopt;
    }
    name.remove_prefix(1);
    int n = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // Trailing characters, negative numbers and numbers too large for an int are refused as well.
    if (ec != std::errc{} || ptr != name.data() + name.size() || n <= 0) {
        return std::nullopt;
    }
    return n;
}

fs::path copy_name(const fs::path& source, std::string_view suffix, int n) {
    std::string name = source.string() + std::string(suffix);
    if (n > 0) {
        name += "." + std::to_string(n);
    }
    return name;
}

}  // namespace

FileResult sync_folder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    Descriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return {last_error()};
    }
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        return {last_error()};
    }
    return {};
}

FileResult write_atomically(const fs::path& target, std::string_view content,
                            std::optional<WriteStep> crash_after) {
    std::string temp;
    Descriptor fd(-1);
    for (int attempt = 0; attempt < name_attempts && !fd.valid(); ++attempt) {
        temp = target.string() + std::string(temp_marker) + random_letters();
        fd = create_private(temp);
        // Only a taken name is worth another try; a missing folder or a denied permission would
        // fail the same way each time.
        if (!fd.valid() && errno != EEXIST) {
            break;
        }
    }
    if (!fd.valid()) {
        return {last_error()};
    }
    if (auto e = fill(fd, content, crash_after)) {
        // When a test asked for a stop, the temporary stays behind, as it would after a real
        // crash.
        if (!crash_after) {
            ::unlink(temp.c_str());
        }
        return {e};
    }
    if (crash_after == WriteStep::synced) {
        return {std::make_error_code(std::errc::interrupted)};
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const std::error_code e = last_error();
        ::unlink(temp.c_str());
        return {e};
    }
    if (crash_after == WriteStep::renamed) {
        return {std::make_error_code(std::errc::interrupted)};
    }
    // An error from here on comes with the new content already in place under the target's name,
    // so failure does not always mean that the old file is still there.
    return sync_folder(target.parent_path());
}

FileResult append_private(const fs::path& path, std::string_view content) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                         private_file_mode));
    if (!fd.valid()) {
        return {last_error()};
    }
    // A new file got the umask's say; an old one may have been left readable by others.
    if (::fchmod(fd.get(), private_file_mode) != 0) {
        return {last_error()};
    }
    // Appends in place with no temporary and no fsync: a failure part way leaves the bytes already
    // added, and success does not promise that they would survive a power cut.
    if (auto e = write_all(fd.get(), content)) {
        return {e};
    }
    return {fd.close()};
}

KeptCopy keep_copy(const fs::path& source, std::string_view suffix) {
    // Opened once, before the search for a name. Taken names are skipped before anything is read,
    // and any later failure returns, so the source never needs rewinding.
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in.valid()) {
        return {{}, last_error()};
    }
    // No cap on the names: a folder full of old copies must not stop the record being saved.
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        // n = 0 tries source + suffix, n = 1 adds ".1", and so on. Creation itself tests whether
        // the name is free, so no other process can take it between a check and the open.
        const fs::path kept = copy_name(source, suffix, n);
        Descriptor out = create_private(kept);
        if (!out.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return {{}, last_error()};
        }
        std::error_code error;
        std::array<char, 1U << 16U> buf{};
        for (;;) {
            const ssize_t got = read_some(in.get(), buf.data(), buf.size());
            if (got <= 0) {
                error = got < 0 ? last_error() : std::error_code{};
                break;
            }
            error = write_all(out.get(), {buf.data(), static_cast<std::size_t>(got)});
            if (error) {
                break;
            }
        }
        if (!error && ::fsync(out.get()) != 0) {
            error = last_error();
        }
        // The copy is closed whatever happened, but a close error is kept only when nothing failed
        // earlier, so the first cause is reported.
        if (const std::error_code closed = out.close(); !error) {
            error = closed;
        }
        if (!error) {
            error = sync_folder(kept.parent_path()).error;
        }
        // An incomplete or unsynced copy is removed, so a returned path names a finished one.
        if (error) {
            ::unlink(kept.c_str());
            return {{}, error};
        }
        return {kept, {}};
    }
    return {{}, std::make_error_code(std::errc::file_exists)};
}

std::vector<fs::path> kept_copies(const fs::path& source, std::string_view suffix) {
    const std::string base = source.filename().string() + std::string(suffix);
    std::vector<std::pair<int, fs::path>> found;
    std::error_code ec;
    const fs::path folder = source.parent_path().empty() ? "." : source.parent_path();
    // A folder that cannot be opened gives an empty loop, and so an empty list rather than an
    // error.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (const auto n = copy_number(entry.path().filename().string(), base)) {
            found.emplace_back(*n, copy_name(source, suffix, *n));
        }
    }
    // Sorted by number, not by text, so ".10" comes after ".2"; the plain name counts as 0 and
    // comes first.
    std::sort(found.begin(), found.end());
    std::vector<fs::path> out;
    out.reserve(found.size());
    for (auto& [n, path] : found) {
        out.push_back(std::move(path));
    }
    return out;
}

namespace {

// Whether name is a temporary of write_atomically's, and of target_name when one is given.
bool is_temporary(std::string_view name, std::string_view target_name) {
    // The last marker is the one that counts, so a target whose own name contains it still
    // matches: "a.tmp-b.tmp-Xy12Zz" belongs to "a.tmp-b".
    const auto at = name.rfind(temp_marker);
    return at != std::string_view::npos && at > 0 &&
           (target_name.empty() || name.substr(0, at) == target_name) &&
           name.size() == at + temp_marker.size() + temp_letters &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + temp_marker.size()),
                       name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// An empty target_name matches the temporaries of every target. Links are passed over explicitly,
// since is_regular_file looks at what a link points to. Errors are ignored, so a file that cannot
// be removed simply stays.
void remove_temporaries(const fs::path& folder, std::string_view target_name) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
        if (is_temporary(entry.path().filename().string(), target_name) &&
            entry.is_regular_file(ec) && !entry.is_symlink(ec)) {
            fs::remove(entry.path(), ec);
        }
    }
}

}  // namespace

void remove_leftover_temporaries(const fs::path& folder) {
    remove_temporaries(folder, {});
}

void remove_leftover_temporaries_of(const fs::path& target) {
    const std::string name = target.filename().string();
    // Without this check an empty name, as from a path ending in a slash, would remove every
    // target's temporaries.
    if (!name.empty()) {
        remove_temporaries(target.parent_path(), name);
    }
}

namespace {

FileText read_opened(const fs::path& path, std::uintmax_t max_size, int flags) {
    // Non-blocking, so that a pipe someone put at the name cannot hang the app.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags));
    if (!fd.valid()) {
        return {{}, last_error()};
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the name is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) {
        return {{}, last_error()};
    }
    if (S_ISDIR(st.st_mode)) {
        return {{}, std::make_error_code(std::errc::is_a_directory)};
    }
    if (!S_ISREG(st.st_mode)) {
        return {{}, std::make_error_code(std::errc::invalid_argument)};
    }
    if (static_cast<std::uintmax_t>(st.st_size) > max_size) {
        return {{}, std::make_error_code(std::errc::file_too_large)};
    }
    std::string text;
    std::array<char, 1U << 16U> buf{};
    for (;;) {
        const ssize_t got = read_some(fd.get(), buf.data(), buf.size());
        if (got < 0) {
            return {{}, last_error()};
        }
        if (got == 0) {
            return {std::move(text), {}};
        }
        text.append(buf.data(), static_cast<std::size_t>(got));
        // Checked again because the file may grow after fstat. Exactly max_size bytes are
        // accepted, and text passes the limit by at most one buffer before it is dropped.
        if (text.size() > max_size) {
            return {{}, std::make_error_code(std::errc::file_too_large)};
        }
    }
}

}  // namespace

FileText read_file(const fs::path& path, std::uintmax_t max_size) {
    return read_opened(path, max_size, 0);
}

FileText read_own_file(const fs::path& path, std::uintmax_t max_size) {
    // O_NOFOLLOW concerns the last part of the path only; links among the parent folders are still
    // followed.
    return read_opened(path, max_size, O_NOFOLLOW);
}

}  // namespace base
