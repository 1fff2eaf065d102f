/*
 * Replaces a file so that its name leads to either the whole old content or the whole new one. The
 * content goes to a temporary file beside the target, is synced, and is then renamed over it; the
 * folder is synced last. crash_after stops the work at a chosen step and leaves the disk as it
 * stands there, temporary file included.
 */
#include "save/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace save {

namespace {

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        // A write may take only part of the data: if 4 of 10 bytes go out, the next round offers
        // the remaining 6.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void sync_folder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool write_atomically(const std::filesystem::path& target, std::string_view content,
                      std::optional<WriteStep> crash_after) {
    const std::string temp = target.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    auto stop = [&](WriteStep step) { return crash_after == step; };
    if (stop(WriteStep::opened)) {
        ::close(fd);
        return false;
    }
    const std::string_view first = content.substr(0, content.size() / 2);
    bool ok = write_all(fd, first);
    if (ok && stop(WriteStep::half_written)) {
        ::close(fd);
        return false;
    }
    ok = ok && write_all(fd, content.substr(first.size()));
    if (ok && stop(WriteStep::written)) {
        ::close(fd);
        return false;
    }
    ok = ok && ::fsync(fd) == 0;
    // The close stands first so that it runs even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (stop(WriteStep::synced)) {
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (stop(WriteStep::renamed)) {
        return false;
    }
    sync_folder(target.parent_path());
    return true;
}

}  // namespace save
