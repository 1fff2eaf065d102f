#include "app/reminder_delivery.h"

#include <string>
#include <system_error>

#include "base/atomic_file.h"
#include "device/reminder_file.h"
#include "save/data_folder_lock.h"

namespace app {

namespace {

std::string count_text(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " reminder" : " reminders");
}

}  // namespace

TransferOutcome deliver_reminders(const std::filesystem::path& data_dir, double now,
                                  platform::ReminderNotifier& notifier) {
    const std::filesystem::path path = data_dir / platform::FileNotifications::file_name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return {0, "no reminder is due"};
    }
    const save::DataFolderLock lock(data_dir);
    if (lock.leave_alone()) {
        return {0, "Back Workout is open on the data folder " + data_dir.string() +
                       "; it shows its reminders itself"};
    }
    base::remove_leftover_temporaries(data_dir);
    platform::ReminderFile file(path);
    const platform::ReminderFile::Delivery d =
        file.deliver_due(now, [&](const platform::Reminder& r) { return notifier.show(r); });
    if (file.read_error()) {
        return {1, "cannot read " + path.string() + " (" + file.read_error().message() +
                       "); no reminder is shown from it"};
    }
    if (!d.stored) {
        return {1, "showed " + count_text(d.shown) + " but cannot rewrite " + path.string() +
                       "; they will be shown again"};
    }
    if (d.shown < d.due) {
        return {1, "no notification service answered on the session bus; " +
                       count_text(d.due - d.shown) + " left in " + path.string() +
                       " for the app to show"};
    }
    return {0, d.due == 0 ? "no reminder is due" : "showed " + count_text(d.shown)};
}

}  // namespace app
