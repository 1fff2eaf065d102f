#pragma once

#include <optional>
#include <string>

namespace platform {

// What the whole-number dialog lets the user type: digits only, at most the limit, never empty when
// confirmed. Whatever is typed, the value handed to the app is a small whole number.
class NumberEntry {
public:
    static constexpr long long limit = 999;

    // A preset outside 0 to the highest starts the entry empty; highest is at most the limit.
    explicit NumberEntry(long long preset, long long highest = limit);

    // Appends a digit; refused (returns false) when the number would pass the limit. A leading zero
    // is replaced rather than kept. The untouched preset is selected, as in a text field: the first
    // digit replaces it and a backspace clears it.
    bool type_digit(int digit);
    void backspace();
    bool preset_selected() const { return selected_; }

    const std::string& text() const { return text_; }
    bool can_confirm() const { return !text_.empty(); }
    // The number typed; nothing while the entry is empty.
    std::optional<long long> value() const;

private:
    std::string text_;
    bool selected_ = false;
    long long highest_ = limit;
};

}  // namespace platform
