/*
 * Keeps booked reminders as lines of a text file. Changes go through store, which replaces the
 * whole file, except append, which only adds lines to it. When take_due cannot rewrite the file,
 * shown_ remembers what was handed out, and load leaves those out until a store succeeds.
 */
#include "device/reminder_file.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include "base/atomic_file.h"
#include "base/decimal.h"
#include "base/line_fields.h"
#include "base/utf8.h"

namespace platform {

namespace {

// Time, title, text and tag, in the order serialise writes them; parse skips a line with any other
// number.
constexpr std::size_t field_count = 4;

}  // namespace

std::vector<Reminder> ReminderFile::parse(std::string_view text) {
    std::vector<Reminder> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string> f = base::split_fields(line);
        if (f.size() != field_count) {
            continue;
        }
        const std::optional<double> fire = base::parse_decimal(f[0]);
        // A NaN would compare false with every time, so it would never come due and would upset
        // the sorting.
        if (!fire || !std::isfinite(*fire)) {
            continue;
        }
        out.push_back({*fire, base::repaired_utf8(f[1]), base::repaired_utf8(f[2]),
                       base::repaired_utf8(f[3])});
    }
    return out;
}

std::string ReminderFile::serialise(const std::vector<Reminder>& reminders) {
    std::string out;
    for (const Reminder& r : reminders) {
        out += base::join_fields({base::number_text(r.fire_time), r.title, r.text, r.tag});
        out += '\n';
    }
    return out;
}

std::vector<Reminder> ReminderFile::load() const {
    base::FileText read = base::read_own_file(path_, max_size);
    // A missing file is the normal empty state, not an error.
    read_error_ =
        read.error == std::errc::no_such_file_or_directory ? std::error_code{} : read.error;
    // std::exchange sits last so that told_ is set only when the message really goes out, and then
    // once.
    if (read_error_ && tell_ && !std::exchange(told_, true)) {
        tell_("the reminders file " + path_.string() + " cannot be read (" + read_error_.message() +
              "); it counts as empty");
    }
    std::vector<Reminder> all = parse(read_error_ ? std::string() : read.text);
    // Erases one match for each entry, so an equal reminder booked again is still given.
    for (const Reminder& shown : shown_) {
        const auto it = std::find(all.begin(), all.end(), shown);
        if (it != all.end()) {
            all.erase(it);
        }
    }
    return all;
}

bool ReminderFile::store(const std::vector<Reminder>& reminders) {
    if (!base::write_atomically(path_, serialise(reminders))) {
        return false;
    }
    shown_.clear();  // the file no longer holds them
    return true;
}

bool ReminderFile::add(const Reminder& reminder) {
    std::vector<Reminder> all = load();
    all.push_back(reminder);
    return store(all);
}

bool ReminderFile::clear() {
    std::error_code error;
    if (!std::filesystem::exists(path_, error) && shown_.empty()) {
        return !error;
    }
    return store({});
}

std::vector<Reminder> ReminderFile::take_due(double now) {
    std::vector<Reminder> all = load();
    std::vector<Reminder> due;
    std::vector<Reminder> later;
    for (Reminder& r : all) {
        (r.fire_time <= now ? due : later).push_back(std::move(r));
    }
    if (due.empty()) {
        return due;
    }
    if (!store(later)) {
        // The file still holds these; without this note the next load would give them again, on
        // each poll.
        shown_.insert(shown_.end(), due.begin(), due.end());
    }
    std::stable_sort(due.begin(), due.end(), [](const Reminder& a, const Reminder& b) {
        return a.fire_time < b.fire_time;
    });
    return due;
}

// Unlike take_due, hands out nothing when the file cannot be rewritten: the reminders stay booked
// there and the false tells the caller.
ReminderFile::Taken ReminderFile::take_out_due(double now) {
    Taken taken;
    std::vector<Reminder> later;
    for (Reminder& r : load()) {
        (r.fire_time <= now ? taken.due : later).push_back(std::move(r));
    }
    if (taken.due.empty()) {
        return taken;
    }
    if (!store(later)) {
        return {{}, false};
    }
    std::stable_sort(taken.due.begin(), taken.due.end(), [](const Reminder& a, const Reminder& b) {
        return a.fire_time < b.fire_time;
    });
    return taken;
}

bool ReminderFile::put_back(const std::vector<Reminder>& reminders) {
    if (reminders.empty()) {
        return true;
    }
    // The returned ones go in front, so that among equal times the stable sort gives them first.
    std::vector<Reminder> all = reminders;
    for (Reminder& r : load()) {
        all.push_back(std::move(r));
    }
    return store(all);
}

// Does not read the file or clear shown_, since the old lines stay in it.
bool ReminderFile::append(const std::vector<Reminder>& reminders) {
    return reminders.empty() ||
           static_cast<bool>(base::append_private(path_, serialise(reminders)));
}

}  // namespace platform
