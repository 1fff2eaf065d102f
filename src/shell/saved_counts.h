#pragma once

#include "save/save_file.h"

namespace shell {

// The two running counts of the save file, read so that a hand-damaged value cannot make the app
// overwrite its own day log or show nonsense. Both expect the file to be open.

// The saved `Day` when it is a whole number from 0 to 1e9. Otherwise (negative, fractional, huge,
// not a number, missing) the count is recovered from the day log: the first index with no date, so
// that the next logged day never lands on a logged one.
double read_day_count(const save::SaveFile& file);

// The saved `Total` when it is a whole number from 0 to 1e12, else 0.
double read_rep_total(const save::SaveFile& file);

}  // namespace shell
