#pragma once

#include "device/reminder_file.h"
#include "ports/platform.h"

namespace platform {

// A device's own notification service, where there is one: a due reminder goes there instead of
// onto a card over the app.
class ReminderNotifier {
public:
    virtual ~ReminderNotifier() = default;
    // False when no service took it; the caller then shows it some other way.
    virtual bool show(const Reminder& reminder) = 0;
    // After a show that failed: the service may have shown it all the same (it answered too
    // late), so showing it again could show it twice.
    virtual bool may_have_shown() const { return false; }
    // Whether the user opened one of the notifications shown since the last call, which asks for
    // the app's window.
    virtual bool take_opened() = 0;
    virtual Notifications::Reach reach() const { return Notifications::Reach::anywhere; }
    // Whether the user has yet to be asked to let the service show reminders with the app closed.
    virtual bool can_ask() const { return false; }
    // Asks the device itself (its permission, its background wake-ups); returns at once.
    virtual void ask() {}
};

}  // namespace platform
