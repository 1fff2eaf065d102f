#include "shell/drawing.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace shell {

void draw_title_header(platform::Canvas& canvas, const save::AppGlobals& globals) {
    canvas.text(platform::Font::title, layout::title_at, platform::Align::centre,
                platform::Colour::black, "Quendra " + globals.title);
}

std::string whole(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    std::array<char, 400> buf{};
    std::snprintf(buf.data(), buf.size(), "%.0f", value);
    std::string out(buf.data());
    return out == "-0" ? "0" : out;
}

std::string date_text(const platform::CalendarDate& date) {
    return std::to_string(date.day) + "/" + std::to_string(date.month) + "/" +
           std::to_string(date.year);
}

}  // namespace shell
