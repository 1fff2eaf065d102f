#pragma once

#include <optional>

#include "save/reminder_time.h"
#include "shell/shell.h"

namespace shell {

// The time the user chose for reminders, if any (save::option::reminder_time and _days).
std::optional<save::ReminderTime> chosen_reminder_time(const Shell& shell);
void choose_reminder_time(Shell& shell, const std::optional<save::ReminderTime>& choice);

// Books the one reminder: at the chosen time on the next chosen day (moved there, never on a day
// already trained), or without a choice two days after the workout at its time, as ever.
// trained: a workout was booked at now. Nothing while reminders are off.
void book_reminder(Shell& shell, double now, bool trained);
// Back from a chosen time to two days after each workout: the one booked for the chosen time
// goes, and the last workout's comes two days after it, if that is still to come.
void book_reminder_after_last_workout(Shell& shell, double now);

}  // namespace shell
