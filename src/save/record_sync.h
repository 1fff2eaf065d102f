#pragma once

// Sync through a place every device reaches (a folder that another program keeps in step, later a
// WebDAV collection): each device keeps its record there in a file of its own, which only it
// writes, and merges every other device's file into its record. With one writer a file there is
// no race to lose.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "save/comfort_log.h"
#include "save/save_file.h"

namespace save {

// What a sync reads and writes, and nothing else: the names there, one file by name, and the
// device's own file.
class SyncPlace {
public:
    virtual ~SyncPlace() = default;
    struct Listing {
        std::vector<std::string> names;
        std::error_code error;
    };
    virtual Listing list() = 0;
    virtual base::FileText read(std::string_view name) = 0;
    // Replaces the device's own file, atomically and private.
    virtual std::error_code write_own(std::string_view name, std::string_view text) = 0;
    // How the user knows the place: a folder's path.
    virtual std::string where() const = 0;
};

// A folder on this device: only its plain files count, none of its subfolders.
class FolderPlace final : public SyncPlace {
public:
    explicit FolderPlace(std::filesystem::path folder) : folder_(std::move(folder)) {}
    Listing list() override;
    base::FileText read(std::string_view name) override;
    std::error_code write_own(std::string_view name, std::string_view text) override;
    std::string where() const override { return folder_.string(); }

private:
    std::filesystem::path folder_;
};

// A device's file there: back-workout-DEVICE.ini.
std::string device_file_name(std::string_view device);
bool is_device_file_name(std::string_view name);

// A device's comfort ratings there: back-workout-DEVICE.comfort, beside its record.
std::string comfort_file_name(std::string_view device);
bool is_comfort_file_name(std::string_view name);

struct SyncOutcome {
    // The place could not be listed, read or written; the record is as it was or as merged.
    std::error_code unreachable;
    // What is there but is not a device's file of the app, or is one that does not read as a
    // record: left alone.
    std::vector<std::string> foreign;
    std::vector<std::string> damaged;
    // Device files merged that brought something new.
    int merged = 0;
};

// Merges every other device's file in place into the record (open or not, the file is opened and
// closed here), then writes the record as this device's file when that differs. The record gains
// origins from the first sync on.
SyncOutcome sync_record(SaveFile& record, SyncPlace& place, std::string_view device, double now);

// The same for the comfort ratings: every other device's ratings merged into the log, then the
// log written as this device's file when that differs. A rating is known by its day and device,
// so every device ends with every rating. The error of a place that could not be reached.
std::error_code sync_comfort(ComfortLog& log, SyncPlace& place, std::string_view device);

}  // namespace save
