/*
 * Converts a reminder choice between text and a weekly schedule, and finds the next day it falls
 * due. A time is held as minutes after midnight, so "07:05" becomes 425 and time_text gives
 * "07:05" again. Position i of the days text is the weekday that next_reminder_day numbers i.
 */
#include "save/reminder_time.h"

#include <algorithm>
#include <cstdio>

namespace save {

bool ReminderTime::any_day() const {
    return std::find(days.begin(), days.end(), true) != days.end();
}

std::optional<ReminderTime> parse_reminder_time(std::string_view time, std::string_view days) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The sizes are tested before any character is indexed.
    if (time.size() != 5 || time[2] != ':' || !digit(time[0]) || !digit(time[1]) ||
        !digit(time[3]) || !digit(time[4]) || days.size() != 7) {
        return std::nullopt;
    }
    const int hours = (time[0] - '0') * 10 + (time[1] - '0');
    const int minutes = (time[3] - '0') * 10 + (time[4] - '0');
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    ReminderTime out;
    out.minutes = hours * 60 + minutes;
    for (std::size_t i = 0; i < 7; ++i) {
        if (days[i] != '0' && days[i] != '1') {
            return std::nullopt;
        }
        out.days.at(i) = days[i] == '1';
    }
    return out;
}

std::string time_text(int minutes) {
    // Expects minutes from 0 up; whole days drop out, so 1500 gives "01:00".
    const int h = minutes / 60 % 24;
    const int m = minutes % 60;
    return {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10), ':',
            static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10)};
}

std::string days_text(const std::array<bool, 7>& days) {
    std::string out;
    for (const bool on : days) {
        out += on ? '1' : '0';
    }
    return out;
}

std::optional<long long> next_reminder_day(const ReminderTime& choice, long long today, int weekday,
                                           int now_minutes, bool trained_today) {
    // Runs to 7, not 6, so that a sole chosen weekday whose time has passed today is found a week
    // on.
    for (int k = 0; k <= 7; ++k) {
        if (!choice.days.at(static_cast<std::size_t>((weekday + k) % 7))) {
            continue;
        }
        // The chosen minute itself already counts as past.
        if (k == 0 && (trained_today || now_minutes >= choice.minutes)) {
            continue;
        }
        return today + k;
    }
    return std::nullopt;
}

}  // namespace save
