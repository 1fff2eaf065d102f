#pragma once

#include <filesystem>

#include "app/record_transfer.h"
#include "device/reminder_notifier.h"

namespace app {

// --deliver-reminders: takes every reminder due at now out of data_dir's reminders file under the
// folder's lock, lets the folder go, then hands them to notifier, oldest first, and puts back
// those that were not shown. Exit 0 when all due ones were shown or none was due, or when the app
// holds the folder (it shows them itself); 1 when one could not be shown (it goes back in the
// file, with those after it; one the service answered too late for is not), or the file could not
// be read or rewritten.
TransferOutcome deliver_reminders(const std::filesystem::path& data_dir, double now,
                                  platform::ReminderNotifier& notifier);

}  // namespace app
