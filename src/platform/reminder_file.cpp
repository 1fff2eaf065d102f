/*
 * Keeps reminders as lines of four escaped fields. Both add and take_due load the whole file,
 * change the list in memory and write it back through replace_file, so a line that parse skips
 * disappears at the next write.
 */
#include "platform/reminder_file.h"

#include <algorithm>
#include <cmath>

#include "platform/line_fields.h"
#include "save/decimal.h"

namespace platform {

namespace {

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
        // For a last line without a line break this goes past the end of the text, which ends the
        // loop.
        start = end + 1;
        // Without this, a file with CRLF line ends would leave a stray character on the tag.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string> f = split_fields(line);
        if (f.size() != field_count) {
            continue;
        }
        const std::optional<double> fire = save::parse_decimal(f[0]);
        // A NaN or positive infinity would never compare as due and would stay in the file for
        // good.
        if (!fire || !std::isfinite(*fire)) {
            continue;
        }
        out.push_back({*fire, f[1], f[2], f[3]});
    }
    return out;
}

std::string ReminderFile::serialise(const std::vector<Reminder>& reminders) {
    std::string out;
    for (const Reminder& r : reminders) {
        out += join_fields({save::number_text(r.fire_time), r.title, r.text, r.tag});
        out += '\n';
    }
    return out;
}

std::vector<Reminder> ReminderFile::load() const {
    return parse(read_whole_file(path_));
}

bool ReminderFile::add(const Reminder& reminder) {
    std::vector<Reminder> all = load();
    all.push_back(reminder);
    return replace_file(path_, serialise(all));
}

std::vector<Reminder> ReminderFile::take_due(double now) {
    std::vector<Reminder> all = load();
    std::vector<Reminder> due;
    std::vector<Reminder> later;
    for (Reminder& r : all) {
        (r.fire_time <= now ? due : later).push_back(std::move(r));
    }
    // With nothing due, the file is left unwritten.
    if (due.empty()) {
        return due;
    }
    replace_file(path_, serialise(later));
    // The stable sort keeps reminders with equal times in file order.
    std::stable_sort(due.begin(), due.end(), [](const Reminder& a, const Reminder& b) {
        return a.fire_time < b.fire_time;
    });
    return due;
}

}  // namespace platform
