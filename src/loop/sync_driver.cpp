#include "loop/sync_driver.h"

#include "lang/catalogue.h"

namespace loop {

SyncDriver::SyncDriver(save::SaveFile& save, save::Options& options, shell::SyncStatus& status,
                       platform::Platform& platform, std::function<std::string()> device)
    : save_(save),
      options_(options),
      status_(status),
      platform_(platform),
      device_(std::move(device)) {}

void SyncDriver::tick() {
    if (options_.text(save::option::sync_folder, "").empty()) {
        status_.problem.clear();
        return;
    }
    const double now = platform_.clock.now();
    if (std::exchange(status_.changed, false) || save_.stores() != stores_seen_ ||
        now - last_ >= every || now < last_) {
        due_ = true;
    }
    if (due_) {
        sync_now();
    }
}

bool SyncDriver::sync_now() {
    const std::string folder = options_.text(save::option::sync_folder, "");
    if (folder.empty()) {
        return false;
    }
    due_ = false;
    last_ = platform_.clock.now();
    // A record that could not be read waits for the user's answer to the offer of a copy, or for
    // the first store that keeps it aside: a sync would write over it first.
    save_.open();
    const bool unreadable = save_.unreadable();
    save_.close();
    if (unreadable) {
        return true;
    }
    save::FolderPlace place{std::filesystem::path(folder)};
    const std::string device = device_();
    const save::SyncOutcome out = save::sync_record(save_, place, device, last_);
    stores_seen_ = save_.stores();
    save::ComfortLog comfort(save_.path().parent_path() / save::ComfortLog::file_name);
    const std::error_code comfort_error = save::sync_comfort(comfort, place, device);
    // Said on the options screen, and tried again at the next sync.
    const std::error_code unreachable = out.unreachable ? out.unreachable : comfort_error;
    status_.problem = unreachable ? unreachable.message() : std::string();
    std::string left;
    std::vector<std::string> alone = out.damaged;
    // Only what looks like ours is worth a word: a copy another program made of a device's file
    // (a conflict copy) holds workouts that are not merged.
    for (const std::string& name : out.foreign) {
        if (name.rfind("back-workout", 0) == 0) {
            alone.push_back(name);
        }
    }
    for (const std::string& name : alone) {
        if (said_.insert(folder + "/" + name).second) {
            left += (left.empty() ? "" : ", ") + name;
        }
    }
    if (!left.empty()) {
        platform_.dialogs.message_box(lang::fill(
            lang::tr("{1} in the sync folder is not a device's record and was left alone."),
            {left}));
    }
    return true;
}

}  // namespace loop
