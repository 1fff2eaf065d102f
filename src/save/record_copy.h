#pragma once

// The record as the user holds it outside the app: a copy of the file, a restore from one, and the
// day log as CSV. The command line and the screens share these, so both take the same files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/calendar_date.h"
#include "save/record_copies.h"  // replace_record
#include "save/save_file.h"

namespace save {

// Why text cannot replace the record, or nothing when it reads as a save file: every line is text
// and it has the main section.
std::optional<std::string> why_not_a_record(std::string_view text);

// The day log (index, date text, planned reps) and the totals, as CSV.
std::string record_csv(SaveFile& file);

// The names a backup and an export go out under, by the local date they are made on.
std::string backup_file_name(const base::CalendarDate& date);
std::string export_file_name(const base::CalendarDate& date);
// The date a backup's name carries; nothing for any other name, or for a date no calendar has.
std::optional<base::CalendarDate> backup_date(std::string_view file_name);

}  // namespace save
