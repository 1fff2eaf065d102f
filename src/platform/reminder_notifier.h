#pragma once

#include "platform/reminder_file.h"

namespace platform {

// A desktop's own notification service, where there is one: a due reminder goes there instead of
// onto a card over the app.
class ReminderNotifier {
public:
    virtual ~ReminderNotifier() = default;
    // False when no service took it; the caller then shows it some other way.
    virtual bool show(const Reminder& reminder) = 0;
    // Whether the user opened one of the notifications shown since the last call, which asks for
    // the app's window.
    virtual bool take_opened() = 0;
};

}  // namespace platform
