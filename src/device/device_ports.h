#pragma once

#include <functional>
#include <memory>

#include "device/reminder_notifier.h"
#include "ports/platform.h"

namespace platform {

// The ports a device answers itself (the click and cues, links, the system, the log, and a voice,
// a vibrator, the notification service and its own clock where it has them); a DeviceSession
// provides the rest.
struct DevicePorts {
    std::unique_ptr<Sound> sound;
    std::unique_ptr<Speech> speech;      // none: the device stays silent
    std::unique_ptr<Vibrator> vibrator;  // none: the device never vibrates
    std::unique_ptr<Links> links;
    std::unique_ptr<System> system;
    std::unique_ptr<DebugLog> log;
    std::unique_ptr<ReminderNotifier> notifier;  // none: due reminders are cards
    std::unique_ptr<RecordFiles> record_files;   // none: no file goes out or comes in
    // Keeps a sync server's password where the device keeps secrets. None: the device asks for no
    // sync server.
    std::function<bool(const SyncServer&)> keep_password;
    // None: the system's. Shared, so that a test can move it while the device runs.
    std::shared_ptr<Clock> clock;
};

}  // namespace platform
