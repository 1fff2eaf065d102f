#include "base/calendar_date.h"

#include <charconv>

namespace base {

namespace {

// As printf's %0Nd: the sign, then the digits with zeros in front up to N characters in all.
void append_padded(std::string& out, int value, std::size_t width) {
    char digits[16];
    const unsigned magnitude =
        value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    const auto length = static_cast<std::size_t>(end - digits) + (value < 0 ? 1 : 0);
    if (value < 0) {
        out += '-';
    }
    if (length < width) {
        out.append(width - length, '0');
    }
    out.append(digits, end);
}

}  // namespace

std::string iso_date_text(const CalendarDate& date) {
    std::string text;
    append_padded(text, date.year, 4);
    text += '-';
    append_padded(text, date.month, 2);
    text += '-';
    append_padded(text, date.day, 2);
    return text;
}

}  // namespace base
