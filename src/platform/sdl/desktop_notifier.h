#pragma once

// Reminders as the desktop's own notifications, through the freedesktop notification service on
// the session bus. No D-Bus type appears here.

#include <memory>
#include <string>

#include "device/reminder_notifier.h"

namespace platform::sdl {

// The name of the installed desktop entry and icon, which a notification names so that the
// desktop shows the app's icon and can start the app from it.
inline constexpr const char* desktop_app_id = "com.quendra.BackWorkout";

class DesktopNotifier final : public ReminderNotifier {
public:
    // Connects to the session bus; without one every show fails.
    DesktopNotifier();
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    bool show(const Reminder& reminder) override;
    bool may_have_shown() const override { return late_; }
    bool take_opened() override;
    // Why the last show failed, or why there is no bus.
    const std::string& error() const { return error_; }

private:
    struct Bus;
    std::unique_ptr<Bus> bus_;
    std::string error_;
    bool late_ = false;
};

}  // namespace platform::sdl
