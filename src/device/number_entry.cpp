/*
 * Holds a whole number as the text typed so far; each digit is tried on a copy and kept only if
 * the value stays within the highest.
 */
#include "device/number_entry.h"

#include <charconv>

namespace {

// The entry holds digits only, a few of them.
long long digits_value(const std::string& text) {
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

namespace platform {

// A highest outside 0 to 998 becomes the limit, 999.
NumberEntry::NumberEntry(long long preset, long long highest)
    : highest_(highest >= 0 && highest < limit ? highest : limit) {
    if (preset >= 0 && preset <= highest_) {
        text_ = std::to_string(preset);
        selected_ = true;
    }
}

bool NumberEntry::type_digit(int digit) {
    if (digit < 0 || digit > 9) {
        return false;
    }
    const bool replace = selected_ || text_ == "0";
    const std::string next = replace ? std::to_string(digit) : text_ + std::to_string(digit);
    // With a highest of 100 and "99" typed, a 5 would make 995 and is refused, leaving text and
    // selection as they were.
    if (digits_value(next) > highest_) {
        return false;
    }
    text_ = next;
    selected_ = false;
    return true;
}

void NumberEntry::backspace() {
    if (selected_) {
        text_.clear();
        selected_ = false;
    } else if (!text_.empty()) {
        text_.pop_back();
    }
}

std::optional<long long> NumberEntry::value() const {
    if (text_.empty()) {
        return std::nullopt;
    }
    return digits_value(text_);
}

}  // namespace platform
