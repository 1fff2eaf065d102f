/*
 * Judges whether a parsed text is a save file, replaces the record while keeping the old one, and
 * looks after a folder of dated copies beside it. Writing a daily copy also thins the folder out,
 * and both that and the search for a good copy rely on the oldest-first order of daily_copies().
 */
#include "save/record_copies.h"

#include <algorithm>
#include <utility>

#include "base/atomic_file.h"
#include "save/data_folder.h"
#include "save/save_file.h"
#include "save/save_keys.h"

namespace save {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t date_length = 10;  // YYYY-MM-DD

// Checks the shape only: 2024-99-99 passes, as the date serves as a label and a tie-breaker here,
// not as a day to reckon with.
bool is_date_text(std::string_view s) {
    if (s.size() != date_length) {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? s[i] != '-' : (s[i] < '0' || s[i] > '9')) {
            return false;
        }
    }
    return true;
}

// "savedata-" and ".ini" for savedata.ini.
std::string name_before_date(const fs::path& record) {
    return record.stem().string() + "-";
}

}  // namespace

RecordFault record_fault(const IniDocument& doc) {
    if (doc.unreadable_lines() > 0) {
        return RecordFault::not_text;
    }
    // keys() is empty both for a missing section and for a bare header, so a header without keys
    // counts as no section.
    if (doc.keys(keys::main_section).empty()) {
        return RecordFault::no_main_section;
    }
    return RecordFault::none;
}

Replaced replace_record(const fs::path& path, std::string_view text) {
    Replaced out;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // something to keep.
    if (fs::exists(fs::symlink_status(path, ec))) {
        const base::KeptCopy kept = base::keep_copy(path, SaveFile::replaced_suffix);
        if (kept.error) {
            out.error = kept.error;
            out.keeping_failed = true;
            return out;
        }
        out.kept = kept.path;
    }
    // When this write fails, kept still names the copy made above.
    out.error = base::write_atomically(path, text).error;
    return out;
}

fs::path backups_folder(const fs::path& record) {
    return record.parent_path() / backups_folder_name;
}

fs::path daily_copy_path(const fs::path& record, base::CalendarDate day) {
    return backups_folder(record) /
           (name_before_date(record) + base::iso_date_text(day) + record.extension().string());
}

std::vector<DailyCopy> daily_copies(const fs::path& record) {
    const std::string before = name_before_date(record);
    const std::string after = record.extension().string();
    std::vector<std::pair<fs::file_time_type, DailyCopy>> found;
    std::error_code ec;
    // A folder that is missing or cannot be opened sets ec and gives no entries, so the list comes
    // out empty.
    for (const auto& entry : fs::directory_iterator(backups_folder(record), ec)) {
        const std::string name = entry.path().filename().string();
        // For savedata.ini the length must be 9 + 10 + 4 = 23, which also makes the substr below
        // take exactly the date.
        if (name.size() != before.size() + date_length + after.size() ||
            !name.starts_with(before) || !name.ends_with(after)) {
            continue;
        }
        const std::string date = name.substr(before.size(), date_length);
        if (is_date_text(date) && entry.is_regular_file(ec)) {
            std::error_code time_ec;
            const fs::file_time_type written = entry.last_write_time(time_ec);
            // A copy whose time cannot be read sorts as the oldest, so it is the first to go and
            // the last to be tried.
            found.push_back({time_ec ? fs::file_time_type::min() : written, {entry.path(), date}});
        }
    }
    // By when each was kept, not by the date in its name: a clock once set ahead leaves copies
    // dated in the future, which must not push out the ones kept since.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.date < b.second.date;
    });
    std::vector<DailyCopy> out;
    out.reserve(found.size());
    for (auto& [written, copy] : found) {
        out.push_back(std::move(copy));
    }
    return out;
}

std::error_code keep_daily_copy(const fs::path& record, base::CalendarDate day,
                                std::string_view text) {
    const fs::path copy = daily_copy_path(record, day);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(copy, ec))) {
        return {};  // that day's copy was kept by an earlier run
    }
    if (const std::error_code made = make_data_folder(copy.parent_path())) {
        return made;
    }
    if (const base::FileResult written = base::write_atomically(copy, text); !written) {
        return written.error;
    }
    std::vector<DailyCopy> all = daily_copies(record);
    std::error_code first_error;
    // With nine copies and seven kept, 0 and 1 go. Adding on the left avoids size() - 7, which
    // would wrap round for a shorter list.
    for (std::size_t i = 0; i + daily_copies_kept < all.size(); ++i) {
        // A copy already gone returns false without an error. After a real failure the loop goes
        // on, and the first error is the one reported.
        if (!fs::remove(all[i].path, ec) && ec && !first_error) {
            first_error = ec;
        }
    }
    return first_error;
}

std::optional<DailyCopy> newest_good_copy(const fs::path& record) {
    const std::vector<DailyCopy> all = daily_copies(record);
    // Walks from the copy kept last back to the oldest, passing over those that cannot be read or
    // hold no record.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const base::FileText read = base::read_file(it->path, SaveFile::max_size);
        if (!read.error && record_fault(IniDocument::parse(read.text)) == RecordFault::none) {
            return *it;
        }
    }
    return std::nullopt;
}

}  // namespace save
