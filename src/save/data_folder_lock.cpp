#include "save/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "save/atomic_file.h"

namespace save {

#ifdef __EMSCRIPTEN__
// A browser tab has its own storage and no second instance on it to keep out.
DataFolderLock::DataFolderLock(const std::filesystem::path&) {}
#else
DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / file_name;
    // Opening for writing lets the lock work on network file systems too; the file itself stays
    // empty, and a link put in its place is not followed.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, private_file_mode);
    if (fd_ < 0) {
        error_ = {errno, std::generic_category()};
        return;
    }
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error_ = errno == EWOULDBLOCK
                     ? std::make_error_code(std::errc::resource_unavailable_try_again)
                     : std::error_code{errno, std::generic_category()};
        ::close(fd_);
        fd_ = -1;
        return;
    }
    ::fchmod(fd_, private_file_mode);  // past the umask, once the file is ours
}
#endif

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool DataFolderLock::taken_by_another() const {
    return error_ == std::errc::resource_unavailable_try_again;
}

}  // namespace save
