#pragma once

#include <filesystem>
#include <system_error>

namespace save {

// One instance of the app at a time on a data folder: two writing one record would each overwrite
// the other's workouts. The lock is a file in the folder, held for the object's whole life and let
// go by the system when the process ends, however it ends.
class DataFolderLock {
public:
    static constexpr const char* file_name = "back-workout.lock";

    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another instance holds the folder: this one must leave it alone.
    bool taken_by_another() const;
    // This instance must leave the folder alone: another one holds it, or something that is not
    // the app's own lock file (a folder, a link, a read-only or someone else's file) stands at the
    // lock's name, where every instance would fail to lock alike.
    bool leave_alone() const;
    // Why the lock is not held. A folder where no lock can be had (read-only, no lock support)
    // does not keep the app from running: its writes fail and say so on their own.
    const std::error_code& error() const { return error_; }

private:
    void refuse(std::error_code why);

    [[maybe_unused]] int fd_ = -1;  // no lock in the browser build
    bool blocked_ = false;
    std::error_code error_;
};

}  // namespace save
