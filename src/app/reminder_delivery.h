#pragma once

#include <filesystem>

#include "app/record_transfer.h"
#include "device/reminder_notifier.h"

namespace app {

// --deliver-reminders: hands every reminder due at now in data_dir's reminders file to notifier,
// oldest first, and takes the shown ones out of the file, under the folder's lock. Exit 0 when all
// due ones were shown or none was due, or when the app holds the folder (it shows them itself);
// 1 when one could not be shown (it stays in the file, with those after it) or the file could not
// be rewritten.
TransferOutcome deliver_reminders(const std::filesystem::path& data_dir, double now,
                                  platform::ReminderNotifier& notifier);

}  // namespace app
