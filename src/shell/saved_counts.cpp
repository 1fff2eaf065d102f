/*
 * Reads each count with -1 as the default, so a missing number fails the same range test as a
 * damaged one and takes the fallback.
 */
#include "shell/saved_counts.h"

#include <cmath>
#include <string>

#include "save/save_keys.h"

namespace shell {

namespace {

constexpr double max_day_count = 1e9;
constexpr double max_rep_total = 1e12;

bool whole_in_range(double value, double max) {
    // NaN fails the first test and infinity the second; 2.5 fails the last, as its floor is 2.
    return value >= 0 && value <= max && std::floor(value) == value;
}

}  // namespace

double read_day_count(const save::SaveFile& file) {
    const double saved = file.read_number(save::keys::day.section, save::keys::day.name, -1);
    if (whole_in_range(saved, max_day_count)) {
        return saved;
    }
    long long n = 0;
    // With dates at indices 0, 1 and 3, this stops at 2, the first gap.
    while (file.has(save::keys::date_section, save::keys::log_key(n))) {
        ++n;
    }
    return static_cast<double>(n);
}

double read_rep_total(const save::SaveFile& file) {
    const double saved = file.read_number(save::keys::total.section, save::keys::total.name, -1);
    return whole_in_range(saved, max_rep_total) ? saved : 0;
}

}  // namespace shell
