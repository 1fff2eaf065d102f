#pragma once

#include <string>

#include "platform/platform.h"
#include "save/app_globals.h"
#include "shell/layout.h"

namespace shell {

// "Quendra " and the app's subject, centred at the top of the screens that carry it.
void draw_title_header(platform::Canvas& canvas, const save::AppGlobals& globals);

// A number as screens show it: a whole number without decimals.
std::string whole(double value);

// The date text of a date-time: day/month/year, no leading zeros.
std::string date_text(const platform::CalendarDate& date);

}  // namespace shell
