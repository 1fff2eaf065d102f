#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/reminder_notifier.h"

namespace platform {

// The ports a device answers itself (the click, links, the system, the log, and the notification
// service where it has one); a DeviceSession provides the rest.
struct DevicePorts {
    std::unique_ptr<Sound> sound;
    std::unique_ptr<Links> links;
    std::unique_ptr<System> system;
    std::unique_ptr<DebugLog> log;
    std::unique_ptr<ReminderNotifier> notifier;  // none: due reminders are cards
};

}  // namespace platform
