#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/calendar_date.h"
#include "save/ini_document.h"

namespace save {

// A store of the file that did not go through, and why.
struct StoreFailure {
    std::filesystem::path path;
    std::error_code error;
};

// Copies kept aside of the file that have piled up in its folder, counted when one more was made.
struct CrowdedCopies {
    std::filesystem::path folder;
    std::size_t count = 0;
};

// The one persistent store, savedata.ini. A handler opens it, reads and writes, and closes it. The
// parsed document stays in memory between opens (the record pages read it every frame); the disk is
// touched only by the first open and by a close that follows a write, and then atomically.
class SaveFile {
public:
    using FailureHandler = std::function<void(const StoreFailure&)>;
    using CrowdedHandler = std::function<void(const CrowdedCopies&)>;
    using DateSource = std::function<base::CalendarDate()>;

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
    // The keys of a section as the file holds them.
    std::vector<std::string> keys(std::string_view section) const;
    // Whole numbers are written as plain digits, others in the shortest form that reads back
    // exactly. A value that is not finite would read back as nothing: the key keeps what it held.
    void write_number(std::string_view section, std::string_view key, double value);
    void write_text(std::string_view section, std::string_view key, std::string_view value);
    // After a write, stores every change not yet on the disk. Returns false when the store failed
    // or changes are still waiting: they stay in memory, and the next close that follows a write
    // and the flush at the end of the run try again, so a later success loses nothing.
    bool close();
    // Tries once more to store changes that a failed close left; true when none are left. For the
    // end of a run.
    bool flush();
    bool pending() const { return pending_; }
    // Why the last store that failed did.
    const std::error_code& last_error() const { return last_error_; }
    // Removes the file and the copies kept aside of it, the daily ones too, and the device's id
    // beside it; a missing file is no error. Returns false when one of them could not be removed.
    // Only while the file is not open.
    bool remove();
    // Drops what was read and what waits to be stored, so that the next open reads the disk
    // again: for a file put in place from outside, as a restore does. Only while it is not open.
    void forget();

    // Before the first store of each day that today names, the file as it is on the disk is kept
    // as that day's copy (see record_copies.h), unless it could not be read as ours. A copy that
    // cannot be kept never holds up the store: the handler is told, and the store goes on.
    void keep_daily_copies(DateSource today, FailureHandler on_failure);
    // The file was there at the first open but is no save file as a restore checks one. Only
    // meaningful before the first write.
    bool unreadable() const { return unreadable_; }

    // Once the record has origins (it syncs, or a record was merged into it), each store first
    // marks what was written since the last as booked on this device at now (see record_merge.h).
    using Now = std::function<double()>;
    using DeviceSource = std::function<std::string()>;
    void stamp_origins_as(DeviceSource device, Now now);
    // The record as it would be stored now. Only while the file is open.
    std::string text() const { return doc_.serialise(); }
    // Takes text (a merge of the record) as the record, stored at the close. Only while open.
    void adopt(std::string_view text);
    // How many stores have gone through in this run.
    std::size_t stores() const { return stores_; }

    // Told of every store that fails, with the path and the reason.
    void on_store_failure(FailureHandler handler) { on_failure_ = std::move(handler); }
    // Told when a copy is kept aside while crowded_copies or more are there already. They are the
    // user's to remove: the app deletes none of them but at a reset.
    void on_crowded_copies(CrowdedHandler handler) { on_crowded_ = std::move(handler); }

    // A real file with ten thousand logged days is about 300 KB; anything larger than this is not
    // ours. The reader refuses such a file, so a store that would make one fails instead.
    static constexpr std::uintmax_t max_size = 8U << 20U;
    // An unreadable file is kept as savedata.ini.unreadable (then .unreadable.1, .2, ...) before
    // the first write replaces it; a restore keeps the file it replaces as savedata.ini.replaced.
    static constexpr std::string_view unreadable_suffix = ".unreadable";
    static constexpr std::string_view replaced_suffix = ".replaced";
    std::vector<std::filesystem::path> kept_copies() const;
    static constexpr std::size_t crowded_copies = 1000;

    const std::filesystem::path& path() const { return path_; }

private:
    void load();
    bool store();
    bool failed(const std::error_code& error);
    void keep_todays_copy();

    std::filesystem::path path_;
    IniDocument doc_;
    FailureHandler on_failure_;
    CrowdedHandler on_crowded_;
    DateSource today_;
    FailureHandler on_copy_failure_;
    // The day of the last store that the daily copy was seen to; one a day is enough.
    std::optional<base::CalendarDate> copied_on_;
    std::error_code last_error_;
    DeviceSource device_;
    Now now_;
    std::size_t stores_ = 0;
    bool loaded_ = false;
    // The file on disk could not be read as ours, in part or at all; it is kept aside before the
    // first write replaces it.
    bool damaged_ = false;
    bool unreadable_ = false;
    bool open_ = false;
    // Changes that are not on the disk yet.
    bool pending_ = false;
    // Something was written since the open.
    bool written_ = false;
};

}  // namespace save
