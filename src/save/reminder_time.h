#pragma once

// When the reminder comes once the user has chosen a time: at that time on the next chosen
// weekday, never on a day already trained. Without a choice it comes as ever, two days after each
// workout at the same time.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace save {

struct ReminderTime {
    int minutes = 18 * 60;       // after local midnight
    std::array<bool, 7> days{};  // Monday first
    bool any_day() const;
};
constexpr int minutes_per_day = 24 * 60;

// As the options keep it: "HH:MM" and seven 0s and 1s from Monday; nothing for no choice or one
// that does not read so (then reminders come as ever).
std::optional<ReminderTime> parse_reminder_time(std::string_view time, std::string_view days);
std::string time_text(int minutes);
std::string days_text(const std::array<bool, 7>& days);

// The day of the next reminder, counted in calendar days: the first chosen weekday from today on
// whose time is still to come (now_minutes past midnight), and not today once today was trained.
// weekday: today's, 0 Monday to 6 Sunday. Nothing when no weekday is chosen.
std::optional<long long> next_reminder_day(const ReminderTime& choice, long long today, int weekday,
                                           int now_minutes, bool trained_today);

}  // namespace save
