#pragma once

#include "save/save_file.h"

namespace save {

// The two running counts of the save file, read so that a hand-damaged value cannot make the app
// overwrite its own day log or show nonsense, and written so that the reader always takes them
// back. Both readers expect the file to be open.

// The largest counts the readers take; the writers hold the counts there.
constexpr double max_day_count = 1e9;
constexpr double max_rep_total = 1e12;

// The saved `Day` when it is a whole number from 0 to max_day_count, max_day_count when it is
// larger. Otherwise (negative, fractional, not a number, missing) the count is recovered from the
// day log: the first index with no date, so that the next logged day never lands on a logged one.
double read_day_count(const SaveFile& file);

// The whole part of the saved `Total` when it is from 0 to max_rep_total, max_rep_total when it
// is larger, else 0.
double read_rep_total(const SaveFile& file);

// A count as the readers give it (a whole number within its cap), as the app-wide variables hold
// it.
constexpr long long saved_count(double count) {
    return static_cast<long long>(count);
}

// The total after a set of reps, held at max_rep_total.
double rep_total_after(double total, long long reps);

// Where the next training day is logged: the first index from count on that the log does not hold
// yet (a hand-edited `Day` may point at a logged one), and the `Day` to write after it.
struct LogEntry {
    long long index = 0;
    double next_count = 0;
};
LogEntry next_log_entry(const SaveFile& file, double count);

}  // namespace save
