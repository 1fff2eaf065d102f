/*
 * Draws the shared title header and turns numbers, dates and saved texts into strings fit for a
 * screen.
 */
#include "shell/drawing.h"

#include <cmath>

#include "base/decimal.h"
#include "base/utf8.h"
#include "shell/text_width.h"

namespace shell {

void draw_title_header(platform::Canvas& canvas, const shell::AppGlobals& globals) {
    canvas.text(platform::Font::title, layout::title_at, platform::Align::centre,
                platform::Colour::black, "Quendra " + globals.title);
}

std::string whole(double value) {
    // Infinities and NaN have no digits to show, so they read as 0.
    if (!std::isfinite(value)) {
        return "0";
    }
    std::string out = base::rounded_text(value);
    return out == "-0" ? "0" : out;
}

std::string date_text(const platform::CalendarDate& date) {
    return std::to_string(date.day) + "/" + std::to_string(date.month) + "/" +
           std::to_string(date.year);
}

std::string one_line(std::string_view text, platform::Font font, double max_width) {
    std::string out;
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            break;
        }
        const int n = base::utf8_sequence(text, i);
        const bool control = n == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
        const bool shown = n > 0 && !control;
        const std::string_view piece = shown ? text.substr(i, static_cast<std::size_t>(n)) : "?";
        width += text_width(font, piece);
        if (width > max_width) {
            break;
        }
        out.append(piece);
        // A bad byte or control character advances by one byte, so each gets its own '?' and the
        // loop always moves on. A piece is measured before it is appended: a text exactly
        // max_width wide still fits, and a character is never cut in half.
        i += shown ? static_cast<std::size_t>(n) : 1;
    }
    return out;
}

}  // namespace shell
