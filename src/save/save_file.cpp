#include "save/save_file.h"

#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "base/atomic_file.h"
#include "base/decimal.h"
#include "save/device_id.h"
#include "save/record_copies.h"
#include "save/record_merge.h"

namespace save {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::optional<double> number_of(std::string_view text) {
    std::string_view s = trimmed(text);
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') {
        s.remove_prefix(1);
    }
    const std::optional<double> value = base::parse_decimal(s);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

SaveFile::SaveFile(std::filesystem::path path) : path_(std::move(path)) {}

std::vector<std::filesystem::path> SaveFile::kept_copies() const {
    std::vector<std::filesystem::path> all = base::kept_copies(path_, unreadable_suffix);
    for (auto& p : base::kept_copies(path_, replaced_suffix)) {
        all.push_back(std::move(p));
    }
    return all;
}

void SaveFile::load() {
    loaded_ = true;
    damaged_ = false;
    doc_ = IniDocument();
    base::FileText file = base::read_file(path_, max_size);
    if (file.error) {
        // A missing file is a new user. Anything else we could not read (too large, no
        // permission) may still be someone's record: it is kept before it is ever replaced.
        damaged_ = file.error != std::errc::no_such_file_or_directory &&
                   file.error != std::errc::is_a_directory;
        unreadable_ = damaged_;
        return;
    }
    doc_ = IniDocument::parse(file.text);
    damaged_ = doc_.unreadable_lines() > 0;
    unreadable_ = record_fault(doc_) != RecordFault::none;
}

void SaveFile::open() {
    if (!loaded_) {
        load();
    }
    open_ = true;
}

double SaveFile::read_number(std::string_view section, std::string_view key,
                             double fallback) const {
    const auto text = doc_.get(section, key);
    if (!text) {
        return fallback;
    }
    return number_of(*text).value_or(fallback);
}

std::string SaveFile::read_text(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    auto text = doc_.get(section, key);
    return text ? std::move(*text) : std::string(fallback);
}

bool SaveFile::has(std::string_view section, std::string_view key) const {
    return doc_.get(section, key).has_value();
}

std::vector<std::string> SaveFile::keys(std::string_view section) const {
    return doc_.keys(section);
}

void SaveFile::write_number(std::string_view section, std::string_view key, double value) {
    if (!std::isfinite(value)) {
        return;
    }
    doc_.set(section, key, base::number_text(value));
    pending_ = true;
    written_ = true;
}

void SaveFile::write_text(std::string_view section, std::string_view key, std::string_view value) {
    doc_.set(section, key, value);
    pending_ = true;
    written_ = true;
}

bool SaveFile::close() {
    open_ = false;
    // A close that only read leaves the disk alone, even with changes still waiting: the record
    // pages close every frame, and a store that keeps failing must not be tried 30 times a second.
    if (!std::exchange(written_, false)) {
        return !pending_;
    }
    return store();
}

bool SaveFile::flush() {
    return store();
}

void SaveFile::stamp_origins_as(DeviceSource device, Now now) {
    device_ = std::move(device);
    now_ = std::move(now);
}

void SaveFile::adopt(std::string_view text) {
    doc_ = IniDocument::parse(text);
    pending_ = true;
    written_ = true;
}

bool SaveFile::store() {
    if (!pending_) {
        return true;
    }
    if (now_ && device_ && has_origins(doc_)) {
        save::stamp_origins(doc_, device_(), now_(), false);
    }
    const std::string text = doc_.serialise();
    if (text.size() > max_size) {
        // The next open would refuse it: the old file is worth more than one that never reads.
        return failed(std::make_error_code(std::errc::file_too_large));
    }
    keep_todays_copy();
    if (damaged_) {
        // Never replace what could not be kept.
        if (const base::KeptCopy kept = base::keep_copy(path_, unreadable_suffix); kept.error) {
            return failed(kept.error);
        }
        damaged_ = false;
        if (on_crowded_) {
            if (const std::size_t count = kept_copies().size(); count > crowded_copies) {
                const std::filesystem::path folder = path_.parent_path();
                on_crowded_({folder.empty() ? "." : folder, count});
            }
        }
    }
    if (const base::FileResult written = base::write_atomically(path_, text); !written) {
        return failed(written.error);
    }
    pending_ = false;
    unreadable_ = false;
    ++stores_;
    return true;
}

bool SaveFile::failed(const std::error_code& error) {
    last_error_ = error;
    if (on_failure_) {
        on_failure_({path_, error});
    }
    return false;
}

void SaveFile::keep_daily_copies(DateSource today, FailureHandler on_failure) {
    today_ = std::move(today);
    on_copy_failure_ = std::move(on_failure);
}

void SaveFile::keep_todays_copy() {
    // A file that is not ours is kept aside already; as a daily copy it would push good ones out.
    if (!today_ || damaged_) {
        return;
    }
    const base::CalendarDate today = today_();
    if (copied_on_ == today) {
        return;
    }
    copied_on_ = today;
    const base::FileText file = base::read_file(path_, max_size);
    std::error_code error = file.error;
    if (error == std::errc::no_such_file_or_directory) {
        return;  // no record yet, nothing to keep
    }
    if (!error) {
        error = keep_daily_copy(path_, today, file.text);
    }
    if (error && on_copy_failure_) {
        on_copy_failure_({daily_copy_path(path_, today), error});
    }
}

bool SaveFile::remove() {
    std::error_code ec;
    bool ok = std::filesystem::remove(path_, ec) || !ec;
    for (const auto& kept : kept_copies()) {
        ok = (std::filesystem::remove(kept, ec) || !ec) && ok;
    }
    for (const auto& daily : daily_copies(path_)) {
        ok = (std::filesystem::remove(daily.path, ec) || !ec) && ok;
    }
    // What is booked after a reset is a new device's to the merge (see device_id.h).
    ok = renew_device_id(path_.parent_path().empty() ? "." : path_.parent_path()) && ok;
    // The folder goes too once it is empty; anything else the user put there stays.
    if (const std::filesystem::path folder = backups_folder(path_);
        std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) {
        std::filesystem::remove(folder, ec);
    }
    forget();
    copied_on_.reset();
    return ok;
}

void SaveFile::forget() {
    doc_ = IniDocument();
    loaded_ = false;
    damaged_ = false;
    unreadable_ = false;
    pending_ = false;
    written_ = false;
}

}  // namespace save
