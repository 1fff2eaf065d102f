#include "app/reminder_delivery.h"

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/atomic_file.h"
#include "device/reminder_file.h"
#include "save/data_folder_lock.h"

namespace app {

namespace {

std::string count_text(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " reminder" : " reminders");
}

// Puts back the reminders that were not shown: under the folder's lock when it can be had soon,
// else (the app was opened meanwhile) at the end of the file, where the app reads them.
bool put_back(const std::filesystem::path& data_dir, platform::ReminderFile& file,
              const std::vector<platform::Reminder>& unshown) {
    if (unshown.empty()) {
        return true;
    }
    constexpr int lock_attempts = 10;
    for (int attempt = 0; attempt < lock_attempts; ++attempt) {
        const save::DataFolderLock lock(data_dir);
        if (!lock.leave_alone()) {
            return file.put_back(unshown);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return file.append(unshown);
}

}  // namespace

TransferOutcome deliver_reminders(const std::filesystem::path& data_dir, double now,
                                  platform::ReminderNotifier& notifier) {
    const std::filesystem::path path = data_dir / platform::FileNotifications::file_name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return {0, "no reminder is due"};
    }
    platform::ReminderFile file(path);
    platform::ReminderFile::Taken taken;
    {
        // Held only to take the due ones out: a notification service may take seconds to
        // answer, and the app opened meanwhile must find the folder free.
        const save::DataFolderLock lock(data_dir);
        if (lock.leave_alone()) {
            return {0, "Back Workout is open on the data folder " + data_dir.string() +
                           "; it shows its reminders itself"};
        }
        base::remove_leftover_temporaries(data_dir);
        taken = file.take_out_due(now);
    }
    if (file.read_error()) {
        return {1, "cannot read " + path.string() + " (" + file.read_error().message() +
                       "); no reminder is shown from it"};
    }
    if (!taken.stored) {
        return {1, "cannot rewrite " + path.string() + "; no reminder is shown"};
    }
    std::size_t shown = 0;
    bool late = false;
    while (shown < taken.due.size()) {
        if (notifier.show(taken.due[shown])) {
            ++shown;
            continue;
        }
        // Taken out already, it counts as shown: showing it again might show it twice.
        late = notifier.may_have_shown();
        shown += late ? 1 : 0;
        break;
    }
    const std::vector<platform::Reminder> unshown(
        taken.due.begin() + static_cast<std::ptrdiff_t>(shown), taken.due.end());
    if (!put_back(data_dir, file, unshown)) {
        return {1, "could not show " + count_text(unshown.size()) + " nor put them back in " +
                       path.string()};
    }
    const std::string left = count_text(unshown.size()) + " left in " + path.string();
    if (late) {
        return {1, "the notification service answered too late; the reminder counts as shown" +
                       (unshown.empty() ? std::string() : "; " + left + " for a later run")};
    }
    if (!unshown.empty()) {
        return {1, "no notification service answered on the session bus; " + left +
                       " for the app to show"};
    }
    return {0, taken.due.empty() ? "no reminder is due" : "showed " + count_text(shown)};
}

}  // namespace app
