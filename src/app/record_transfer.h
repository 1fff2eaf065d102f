#pragma once

#include <filesystem>
#include <string>

namespace app {

// What a transfer came to: the exit code (0 done, 1 failed, 2 a file that cannot be used for it)
// and the one line that says what was done, or why not.
struct TransferOutcome {
    int status = 0;
    std::string line;
};

// Export and backup write only a plain file (or a new one), never one of the app's own in data_dir.
// The day log (index, date text, planned reps) and the totals of the record in data_dir, as CSV.
TransferOutcome export_record(const std::filesystem::path& data_dir,
                              const std::filesystem::path& file);
// A copy of the save file as it is.
TransferOutcome backup_record(const std::filesystem::path& data_dir,
                              const std::filesystem::path& file);
// Replaces the save file with file once it reads as a save file and is not the save file itself,
// keeping the old one aside. Not while an instance of the app holds the folder.
TransferOutcome restore_record(const std::filesystem::path& data_dir,
                               const std::filesystem::path& file);

// Merges file into the save file once it reads as a save file and is not the save file itself:
// every workout of both, once (see save/record_merge.h), the record before kept aside as a restore
// keeps it. Not while an instance of the app holds the folder.
TransferOutcome merge_record(const std::filesystem::path& data_dir,
                             const std::filesystem::path& file);

}  // namespace app
