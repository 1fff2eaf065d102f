#include "save/saved_counts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "save/save_keys.h"

namespace save {

namespace {

bool whole_in_range(double value, double max) {
    return value >= 0 && value <= max && std::floor(value) == value;
}

bool logged(const SaveFile& file, long long index) {
    const std::string key = keys::log_key(index);
    return file.has(keys::date_section, key) || file.has(keys::dailytotal_section, key);
}

}  // namespace

double read_day_count(const SaveFile& file) {
    const double saved = file.read_number(keys::day.section, keys::day.name, -1);
    // Read as 0 or the log's length, a count beyond the cap would drop with the next day.
    if (saved > max_day_count) {
        return max_day_count;
    }
    if (whole_in_range(saved, max_day_count)) {
        return saved;
    }
    long long n = 0;
    while (file.has(keys::date_section, keys::log_key(n))) {
        ++n;
    }
    return static_cast<double>(n);
}

double read_rep_total(const SaveFile& file) {
    const double saved = std::floor(file.read_number(keys::total.section, keys::total.name, -1));
    if (saved > max_rep_total) {
        return max_rep_total;  // so that the next set writes no small total over it
    }
    return whole_in_range(saved, max_rep_total) ? saved : 0;
}

double rep_total_after(double total, long long reps) {
    return std::clamp(total + static_cast<double>(reps), 0.0, max_rep_total);
}

LogEntry next_log_entry(const SaveFile& file, double count) {
    auto index = static_cast<long long>(count);
    while (logged(file, index)) {
        ++index;
    }
    return {index, std::min(static_cast<double>(index) + 1, max_day_count)};
}

}  // namespace save
