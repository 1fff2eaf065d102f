#include "save/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/atomic_file.h"

namespace save {

#ifdef __EMSCRIPTEN__
// A browser tab has its own storage and no second instance on it to keep out.
DataFolderLock::DataFolderLock(const std::filesystem::path&) {}
#else
namespace {

// Only a plain file of our own that we may write can be locked by every instance alike; anything
// else would have each of them fail to lock and all of them run.
bool own_lock_file(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) != 0;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / file_name;
    struct stat st {};
    // Not even opened: a device node could answer an open.
    if (::lstat(path.c_str(), &st) == 0 && !own_lock_file(st)) {
        refuse(std::make_error_code(std::errc::file_exists));
        return;
    }
    // Opening for writing lets the lock work on network file systems too; the file itself stays
    // empty, and a link put in its place is not followed.
    for (int attempt = 0; attempt < 2 && fd_ < 0; ++attempt) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0 || errno != ENOENT) {
            break;
        }
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     base::private_file_mode);
        if (fd_ >= 0) {
            ::fchmod(fd_, base::private_file_mode);  // past the umask
        } else if (errno != EEXIST) {
            break;
        }
        // EEXIST: another instance made it meanwhile; the next round opens that one.
    }
    if (fd_ < 0) {
        const std::error_code why{errno, std::generic_category()};
        // Something stands at the name that we cannot open (a read-only file, a link made
        // meanwhile); a folder where no file can be made at all only means no lock.
        if (errno != EROFS && ::lstat(path.c_str(), &st) == 0) {
            refuse(why);
        } else {
            error_ = why;
        }
        return;
    }
    if (::fstat(fd_, &st) != 0 || !own_lock_file(st)) {
        refuse(std::make_error_code(std::errc::file_exists));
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
    ::fchmod(fd_, base::private_file_mode);  // one an older build left with other modes
}

void DataFolderLock::refuse(std::error_code why) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    blocked_ = true;
    error_ = why;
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

bool DataFolderLock::leave_alone() const {
    return blocked_ || taken_by_another();
}

}  // namespace save
