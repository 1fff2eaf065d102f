#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ports/platform.h"

namespace platform {

// What the sync server's form lets the user type, whoever draws it: three fields (the address,
// the user name and the password), one of them focused, each with a caret that moves by whole
// characters. The password is kept for the submit alone; a view shows it as dots.
class ServerForm {
public:
    enum class Field { url, user, password };
    static constexpr std::size_t field_count = 3;
    // The longest text a field takes: a pasted page of text is not an address.
    static constexpr std::size_t max_length = 1024;

    ServerForm() = default;
    // The address and user filled in, the password empty; the first empty field has the focus.
    explicit ServerForm(const SyncServer& preset);

    Field focused() const { return focused_; }
    void focus(Field field);
    // Tab and Shift+Tab: round the fields.
    void next();
    void previous();

    const std::string& text(Field field) const { return texts_.at(index(field)); }
    // Where the caret stands in the focused field, in bytes.
    std::size_t caret() const { return caret_; }
    // Types or pastes at the caret; line breaks and other control characters are dropped, and
    // what would pass max_length is not taken.
    void type(std::string_view text);
    void backspace();
    void erase_forward();
    void left();
    void right();
    void home() { caret_ = 0; }
    void end() { caret_ = text(focused_).size(); }

    // A field's whole text at once, as a page's own form hands it in; cleaned as typing is.
    void set(Field field, std::string_view text);

    SyncServer server() const;
    // The password as a view shows it: a dot a character.
    static std::string dots(std::string_view password);

private:
    static std::size_t index(Field f) { return static_cast<std::size_t>(f); }
    std::string& focused_text() { return texts_.at(index(focused_)); }

    std::array<std::string, field_count> texts_;
    Field focused_ = Field::url;
    std::size_t caret_ = 0;
};

}  // namespace platform
