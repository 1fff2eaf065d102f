#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ports/platform.h"
#include "shell/app_globals.h"
#include "shell/layout.h"

namespace shell {

// "Quendra " and the app's subject, centred at the top of the screens that carry it.
void draw_title_header(platform::Canvas& canvas, const shell::AppGlobals& globals);

// A number as screens show it: a whole number without decimals.
std::string whole(double value);
inline std::string whole(long long value) {
    return std::to_string(value);
}

// The date text of a date-time: day/month/year, no leading zeros.
std::string date_text(const platform::CalendarDate& date);

// A text from the save file made safe to show on one row: its first line only, bytes that are not
// UTF-8 and control characters shown as '?', cut where it would be drawn wider than max_width.
std::string one_line(std::string_view text, platform::Font font, double max_width);

}  // namespace shell
