#pragma once

#include <iosfwd>
#include <string>

#include "ports/platform.h"
#include "save/save_file.h"

namespace loop {

// What the save file tells the user while the app runs, hooked to it for as long as this lives:
// once a run that the record cannot be stored (a user who is not told loses the workouts at exit)
// and once that old kept copies pile up. It also keeps the day's copy of the record, whose failure
// is only logged: the record matters more than its copy.
class SaveAlerts {
public:
    SaveAlerts(save::SaveFile& save, platform::Platform& platform);
    SaveAlerts(const SaveAlerts&) = delete;
    SaveAlerts& operator=(const SaveAlerts&) = delete;
    ~SaveAlerts();

private:
    save::SaveFile& save_;
    platform::Platform& platform_;
    bool told_store_failure_ = false;
    bool told_crowded_copies_ = false;
};

// What the user is told when the save file cannot be stored: why, and where the file should be.
std::string store_failure_message(const save::StoreFailure& failure);
// What the user is told when old kept copies of the save file pile up: where, and that they are
// the user's to remove.
std::string crowded_copies_message(const save::CrowdedCopies& crowded);
// Stores what failed closes left, at the end of a run; when that fails too, says so in one line
// on err, since those changes are lost.
bool store_at_exit(save::SaveFile& save, std::ostream& err);

}  // namespace loop
