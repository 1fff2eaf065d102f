/*
 * Turns the stored options and the training record into a scheduled workout reminder. Time takes
 * two forms here: a date-time counted in days, whose fraction is the time of day, and a whole day
 * number, on which the next reminder day is sought. A chosen time goes from the options through
 * chosen_reminder_time to a day, and local_time_on turns that day back into a date-time. Without a
 * choice the date comes from the workout, or from the next training day in the record. Storing a
 * choice books nothing by itself.
 */
#include "shell/reminder_booking.h"

#include <array>
#include <string>
#include <string_view>

#include "base/calendar_date.h"
#include "base/local_time.h"
#include "lang/catalogue.h"
#include "save/options.h"
#include "save/save_keys.h"
#include "save/save_session.h"
#include "shell/drawing.h"

namespace shell {

namespace {

constexpr std::string_view reminder_title = lang::mark("Time to Workout!");
constexpr std::string_view reminder_tag = "daily_reward";
// Counted from the workout. book_reminder_after_last_workout adds one less, since it starts from
// the training day after it.
constexpr int reminder_days = 2;

constexpr std::array<std::string_view, 16> reminder_lines{
    lang::mark("Fail to prepare is prepare to fail."),
    lang::mark("When it starts to hurt, thats when the set starts."),
    lang::mark("Ain’t nothing to it but to do it."),
    lang::mark("Strength Within, Pride Throughout."),
    lang::mark("Winners Train, Losers Complain."),
    lang::mark("A winner never whines."),
    lang::mark("You don’t demand respect, you earn it."),
    lang::mark("Good is not enough if better is possible."),
    lang::mark("Character is who you are when no one’s watching."),
    lang::mark("I had the goal to be the best from day one."),
    lang::mark("No pain, no gain!"),
    lang::mark("Be proud, but never satisfied."),
    lang::mark("Build your body, build your character."),
    lang::mark("When the going gets tough the tough gets going."),
    lang::mark("You want results, then train like it."),
    lang::mark("The best way to predict your future is to create it."),
};

// The days read when none are stored, and those written back when the choice is cleared.
constexpr std::string_view every_day = "1111111";

// Monday is 0 and Sunday 6. Adding 7 keeps days before 1970 from going negative: day 0 gives 3,
// and day -1 gives (-1 + 7 + 3) % 7 = 2, a Wednesday.
int weekday_of(long long day) {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((day % 7) + 7 + 3) % 7);
}

// Whether the day log holds a workout on the local day of date_time.
bool trained_on(const Shell& shell, double date_time) {
    // The log is compared as text, so its entries match only in the form date_text gives.
    const std::string today = date_text(shell.platform.clock.local_date(date_time));
    const save::SaveSession file(shell.save);
    for (const std::string& key : file.file().keys(save::keys::date_section)) {
        if (file.file().read_text(save::keys::date_section, key, "") == today) {
            return true;
        }
    }
    return false;
}

// The local date-time of that day at minutes past midnight; where that time does not exist (a
// daylight-saving change), the first one after it that does.
std::optional<double> local_time_on(long long day, int minutes) {
    const std::string date = base::iso_date_text(base::date_of_day(day));
    // Half-hour steps, at most two hours on and never into the next day: if 02:30 (150) is skipped
    // by the clocks, 180 is tried next and gives 03:00.
    for (int m = minutes; m < save::minutes_per_day && m <= minutes + 120; m += 30) {
        if (const auto t = base::parse_local(date + "T" + save::time_text(m) + ":00")) {
            return t;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<save::ReminderTime> chosen_reminder_time(const Shell& shell) {
    return save::parse_reminder_time(shell.options.text(save::option::reminder_time, ""),
                                     shell.options.text(save::option::reminder_days, every_day));
}

void choose_reminder_time(Shell& shell, const std::optional<save::ReminderTime>& choice) {
    shell.options.set_text(save::option::reminder_time,
                           choice ? save::time_text(choice->minutes) : std::string());
    shell.options.set_text(save::option::reminder_days,
                           choice ? save::days_text(choice->days) : std::string(every_day));
}

void book_reminder(Shell& shell, double now, bool trained) {
    platform::Platform& p = shell.platform;
    if (!shell.options.flag(save::option::reminders)) {
        return;
    }
    const std::optional<save::ReminderTime> choice = chosen_reminder_time(shell);
    if (!choice) {
        // Without a chosen time only a workout books; otherwise the function returns without
        // touching what is booked.
        if (trained) {
            p.notifications.schedule(
                p.clock.add_days(now, reminder_days), lang::tr(reminder_title),
                lang::tr(reminder_lines.at(p.random.choose(reminder_lines.size()))), reminder_tag);
        }
        return;
    }
    // One reminder only: the one booked before moves.
    p.notifications.cancel_all();
    const long long today = base::day_number(p.clock.local_date(now));
    const std::optional<double> midnight = local_time_on(today, 0);
    // The difference is a fraction of a day: 0.75 past midnight gives 1080 minutes, which is
    // 18:00.
    const int now_minutes =
        midnight ? static_cast<int>((now - *midnight) * save::minutes_per_day) : 0;
    // The log is read only when the caller has not already said that today is trained.
    const std::optional<long long> day = save::next_reminder_day(
        *choice, today, weekday_of(today), now_minutes, trained || trained_on(shell, now));
    // The old booking is already cancelled here, so with no day found none remains.
    if (!day) {
        return;
    }
    if (const std::optional<double> at = local_time_on(*day, choice->minutes)) {
        p.notifications.schedule(
            *at, lang::tr(reminder_title),
            lang::tr(reminder_lines.at(p.random.choose(reminder_lines.size()))), reminder_tag);
    }
}

void book_reminder_after_last_workout(Shell& shell, double now) {
    platform::Platform& p = shell.platform;
    if (!shell.options.flag(save::option::reminders)) {
        return;
    }
    p.notifications.cancel_all();
    double next_training = 0;
    {
        const save::SaveSession file(shell.save);
        next_training = file.number(save::keys::nextworkout, 0);
    }
    // A workout books the next training day one day on: the reminder comes a day after that.
    if (next_training <= 0) {
        return;
    }
    // After a workout on day 10 the record holds day 11, and the reminder falls on day 12.
    const double at = p.clock.add_days(next_training, reminder_days - 1);
    // A last workout too long ago gives a time already past, and nothing is booked.
    if (at > now) {
        p.notifications.schedule(
            at, lang::tr(reminder_title),
            lang::tr(reminder_lines.at(p.random.choose(reminder_lines.size()))), reminder_tag);
    }
}

}  // namespace shell
