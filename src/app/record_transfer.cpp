#include "app/record_transfer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/decimal.h"
#include "save/data_folder.h"
#include "save/data_folder_lock.h"
#include "save/device_id.h"
#include "save/record_copy.h"
#include "save/record_merge.h"
#include "save/save_file.h"
#include "save/save_keys.h"
#include "save/saved_counts.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* save_name = "savedata.ini";

TransferOutcome failure(int status, std::string line) {
    return {status, std::move(line)};
}

std::string number_field(double value) {
    // The 1e15 bound keeps the cast to long long in range. 12.0 comes out as 12, while 2.5 and
    // larger or non-finite values go to decimal_text.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return base::decimal_text(value);
}

struct Summary {
    double days = 0;
    double reps = 0;
};

Summary summary_of(save::SaveFile& file) {
    file.open();
    const Summary s{save::read_day_count(file), save::read_rep_total(file)};
    file.close();
    return s;
}

// One day and 250 reps give "1 training day, 250 reps"; zero takes the plural.
std::string counts_text(const Summary& s) {
    return number_field(s.days) + (s.days == 1 ? " training day, " : " training days, ") +
           number_field(s.reps) + (s.reps == 1 ? " rep" : " reps");
}

// The record's text, or the line that says why there is none to read.
std::optional<TransferOutcome> read_record(const fs::path& save_path, std::string& text) {
    base::FileText read = base::read_file(save_path, save::SaveFile::max_size);
    if (read.error == std::errc::no_such_file_or_directory) {
        return failure(1, "no record to read: " + save_path.string() + " does not exist");
    }
    if (read.error) {
        return failure(1, "cannot read " + save_path.string() + ": " + read.error.message());
    }
    text = std::move(read.text);
    return std::nullopt;
}

// The files in the data folder that only the app writes. Writing over one would lose the record,
// break the lock, make the device another to the merge, or put a stranger where a reset erases
// kept copies.
enum class OwnFile { none, record, lock, device_id, kept_copy };

// Follows links and also matches hard links. A path that does not exist gives false, so it never
// matches.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Compared by what the paths are: the same file, or the same name once links and ".." above it
// are resolved (so a name that is not there yet counts too).
OwnFile own_file(const fs::path& data_dir, const fs::path& file) {
    const fs::path save_path = data_dir / save_name;
    const fs::path lock_path = data_dir / save::DataFolderLock::file_name;
    std::error_code ec;
    std::error_code ec_dir;
    const fs::path entry_folder = fs::weakly_canonical(fs::absolute(file, ec).parent_path(), ec);
    const bool in_folder =
        !ec && entry_folder == fs::weakly_canonical(fs::absolute(data_dir, ec_dir), ec_dir) &&
        !ec_dir;
    const std::string name = file.filename().string();
    if ((in_folder && name == save_name) || same_file(file, save_path)) {
        return OwnFile::record;
    }
    if ((in_folder && name == save::DataFolderLock::file_name) || same_file(file, lock_path)) {
        return OwnFile::lock;
    }
    if ((in_folder && name == save::device_id_file) ||
        same_file(file, data_dir / save::device_id_file)) {
        return OwnFile::device_id;
    }
    for (const std::string_view suffix :
         {save::SaveFile::unreadable_suffix, save::SaveFile::replaced_suffix}) {
        if (in_folder && name.rfind(std::string(save_name) + std::string(suffix), 0) == 0) {
            return OwnFile::kept_copy;
        }
    }
    std::vector<fs::path> kept = save::SaveFile(save_path).kept_copies();
    for (save::DailyCopy& daily : save::daily_copies(save_path)) {
        kept.push_back(std::move(daily.path));
    }
    if (std::any_of(kept.begin(), kept.end(),
                    [&](const fs::path& copy) { return same_file(file, copy); })) {
        return OwnFile::kept_copy;
    }
    return OwnFile::none;
}

// Why an export or a backup must not write file: only a plain file, or a new one, outside the
// app's own is replaced. Through a link, what it leads to counts.
std::optional<std::string_view> unfit_target(const fs::path& data_dir, const fs::path& file) {
    switch (own_file(data_dir, file)) {
        case OwnFile::record: return "it is the record itself";
        case OwnFile::lock: return "it is the app's lock file";
        case OwnFile::device_id: return "it is the app's device id";
        case OwnFile::kept_copy: return "it is a copy the app keeps of the record";
        case OwnFile::none: break;
    }
    std::error_code ec;
    switch (fs::status(file, ec).type()) {
        case fs::file_type::directory: return "it is a folder";
        case fs::file_type::fifo: return "it is a FIFO";
        case fs::file_type::socket: return "it is a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "it is a device";
        case fs::file_type::unknown: return "it is no plain file";
        default: return std::nullopt;
    }
}

// What export and backup write, and the words around the counts in the line that says so.
struct Written {
    std::string content;
    // Views of string literals, which outlive the callback; a view of a local string would dangle
    // by the time write_out uses it.
    std::string_view before_counts;
    std::string_view before_file;
};

// Reads the record and writes what make gives of it to file, never over the record itself.
template <class Make>
TransferOutcome write_out(const fs::path& data_dir, const fs::path& file, const Make& make) {
    const fs::path save_path = data_dir / save_name;
    if (file.empty()) {
        return failure(2, "no file named to write to");
    }
    if (const auto why = unfit_target(data_dir, file)) {
        return failure(2, "will not write to " + file.string() + ": " + std::string(*why));
    }
    std::string text;
    // Read before the target is touched, so a missing or unreadable record leaves an earlier
    // export or backup as it was.
    if (auto why_not = read_record(save_path, text)) {
        return *why_not;
    }
    save::SaveFile record(save_path);
    const Written out = make(record, text);
    if (const base::FileResult written = base::write_atomically(file, out.content); !written) {
        return failure(1, "cannot write " + file.string() + ": " + written.error.message());
    }
    // For a backup this reads like "backed up the record: 12 training days, 300 reps to b.ini".
    return {0, std::string(out.before_counts) + counts_text(summary_of(record)) +
                   std::string(out.before_file) + file.string()};
}

}  // namespace

TransferOutcome export_record(const fs::path& data_dir, const fs::path& file) {
    return write_out(data_dir, file, [](save::SaveFile& record, const std::string&) {
        return Written{save::record_csv(record), "exported ", " to "};
    });
}

TransferOutcome backup_record(const fs::path& data_dir, const fs::path& file) {
    // The text write_out has already read goes out unchanged; the SaveFile is not needed here.
    return write_out(data_dir, file, [](save::SaveFile&, const std::string& text) {
        return Written{text, "backed up the record: ", " to "};
    });
}

namespace {

// Restore and merge: the file read and checked, the folder held; then put gives the record's new
// text from its old one (none when there was none), or nothing when nothing would change.
template <class Put>
TransferOutcome put_record(const fs::path& data_dir, const fs::path& file, std::string_view verb,
                           const Put& put) {
    if (file.empty()) {
        return failure(2, "no file named to " + std::string(verb) + " from");
    }
    if (own_file(data_dir, file) == OwnFile::record) {
        return failure(2, file.string() + " is the record itself; nothing was changed");
    }
    base::FileText read = base::read_file(file, save::SaveFile::max_size);
    if (read.error) {
        return failure(1, "cannot read " + file.string() + ": " + read.error.message());
    }
    if (const std::optional<std::string> why = save::why_not_a_record(read.text)) {
        return failure(2, file.string() + " is not a save file: " + *why + "; nothing was changed");
    }
    if (const std::error_code ec = save::make_data_folder(data_dir)) {
        return failure(1, "cannot make the data folder " + data_dir.string() + ": " + ec.message());
    }
    const save::DataFolderLock lock(data_dir);
    if (lock.leave_alone()) {
        return failure(1, "Back Workout is open on " + data_dir.string() + "; close it before " +
                              std::string(verb) + "ing. Nothing was changed");
    }
    const fs::path save_path = data_dir / save_name;
    base::FileText current = base::read_file(save_path, save::SaveFile::max_size);
    if (current.error && current.error != std::errc::no_such_file_or_directory) {
        return failure(1, "cannot read " + save_path.string() + ": " + current.error.message());
    }
    const std::optional<std::string> text =
        put(current.error ? std::string() : current.text, read.text);
    if (!text) {
        save::SaveFile record(save_path);
        return {0, file.string() + " holds nothing the record (" + counts_text(summary_of(record)) +
                       ") lacks; nothing was changed"};
    }
    const save::Replaced replaced = save::replace_record(save_path, *text);
    if (replaced.keeping_failed) {
        return failure(1, "cannot keep the current record aside: " + replaced.error.message() +
                              "; nothing was changed");
    }
    if (replaced.error) {
        return failure(1, "cannot replace " + save_path.string() + ": " + replaced.error.message());
    }
    const std::string kept_line =
        replaced.kept.empty() ? "; there was no record before"
                              : "; the one it replaced is kept as " + replaced.kept.string();
    save::SaveFile record(save_path);
    return {0, std::string(verb == "restore" ? "restored the record (" : "merged the record (") +
                   counts_text(summary_of(record)) + ") from " + file.string() + kept_line};
}

}  // namespace

TransferOutcome restore_record(const fs::path& data_dir, const fs::path& file) {
    TransferOutcome done =
        put_record(data_dir, file, "restore",
                   [](const std::string&, const std::string& theirs) -> std::optional<std::string> {
                       return theirs;
                   });
    if (done.status == 0) {
        // A record put back from a copy goes on as another device's (see device_id.h); one that
        // cannot be renewed only makes a later merge count less.
        save::renew_device_id(data_dir);
    }
    return done;
}

TransferOutcome merge_record(const fs::path& data_dir, const fs::path& file) {
    return put_record(
        data_dir, file, "merge",
        [](const std::string& ours, const std::string& theirs) -> std::optional<std::string> {
            std::string merged = save::merge_records(ours, theirs);
            if (merged == ours && !ours.empty()) {
                return std::nullopt;
            }
            return merged;
        });
}

}  // namespace app
