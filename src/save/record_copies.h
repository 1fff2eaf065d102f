#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/calendar_date.h"
#include "save/ini_document.h"

namespace save {

// Why a text is no save file: lines that are not text, or no [save1] section.
enum class RecordFault { none, not_text, no_main_section };
RecordFault record_fault(const IniDocument& doc);

// Replaces the record at path with text, atomically, keeping the file it replaces (when there is
// one) as path + ".replaced" (then .replaced.1, ...). When the old file cannot be kept, nothing
// changes.
struct Replaced {
    std::filesystem::path kept;  // empty when there was no file to keep
    std::error_code error;
    bool keeping_failed = false;  // the error came while keeping the old file
};
Replaced replace_record(const std::filesystem::path& path, std::string_view text);

// The copies the app keeps of the record by itself, one a day, in a folder beside it: for
// savedata.ini, backups/savedata-YYYY-MM-DD.ini, the date being that day's.
struct DailyCopy {
    std::filesystem::path path;
    std::string date;  // YYYY-MM-DD
};
inline constexpr std::string_view backups_folder_name = "backups";
inline constexpr std::size_t daily_copies_kept = 7;

std::filesystem::path backups_folder(const std::filesystem::path& record);
std::filesystem::path daily_copy_path(const std::filesystem::path& record, base::CalendarDate day);
// The copies there, the one kept longest ago first (by modification time, then by the date in the
// name). Only names of that form count; anything else in the folder is not ours.
std::vector<DailyCopy> daily_copies(const std::filesystem::path& record);
// Keeps text as the copy of day, unless that day has one already, then removes all but the
// daily_copies_kept kept last. The folder is made private when it is missing.
std::error_code keep_daily_copy(const std::filesystem::path& record, base::CalendarDate day,
                                std::string_view text);
// The copy kept last that reads as a save file (as a restore checks one).
std::optional<DailyCopy> newest_good_copy(const std::filesystem::path& record);

}  // namespace save
