/*
 * Edits the form's texts through one caret, a byte offset that belongs to whichever field has the
 * focus. Changing the focus puts the caret at the end of the newly focused text. Typing, pasting
 * and setting a whole field all go through type(), which cleans and cuts the text before it is
 * inserted.
 */
#include "device/server_form.h"

#include "base/utf8.h"

namespace platform {

namespace {

// In UTF-8 a byte of the form 10xxxxxx carries on a character and never starts one. Caret moves,
// the cut in type() and dots() all find character boundaries by it.
bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

}  // namespace

ServerForm::ServerForm(const SyncServer& preset) : texts_{preset.url, preset.user, {}} {
    focused_ = preset.url.empty()    ? Field::url
               : preset.user.empty() ? Field::user
                                     : Field::password;
    end();
}

void ServerForm::focus(Field field) {
    focused_ = field;
    end();
}

void ServerForm::next() {
    focus(static_cast<Field>((index(focused_) + 1) % field_count));
}

void ServerForm::previous() {
    // Adding field_count before taking one away keeps the unsigned sum from going below zero: from
    // url, (0 + 3 - 1) % 3 is 2, the password.
    focus(static_cast<Field>((index(focused_) + field_count - 1) % field_count));
}

void ServerForm::type(std::string_view text) {
    // Valid characters only, and none that would break the line the password is kept on.
    const std::string clean = base::repaired_utf8(text);
    std::string taken;
    for (const char c : clean) {
        if (static_cast<unsigned char>(c) >= 0x20U && c != 0x7F) {
            taken += c;
        }
    }
    std::string& field = focused_text();
    if (field.size() + taken.size() > max_length) {
        std::size_t room = max_length - field.size();
        // Backs up until the first byte left out starts a character, so none is split: with room
        // for 2 bytes and a three-byte character, room falls to 0.
        while (room > 0 && room < taken.size() && continuation(taken[room])) {
            --room;
        }
        taken.resize(room);
    }
    field.insert(caret_, taken);
    caret_ += taken.size();
}

void ServerForm::backspace() {
    if (caret_ == 0) {
        return;
    }
    const std::size_t from = caret_;
    left();
    focused_text().erase(caret_, from - caret_);
}

void ServerForm::erase_forward() {
    const std::size_t from = caret_;
    right();
    focused_text().erase(from, caret_ - from);
    caret_ = from;
}

void ServerForm::left() {
    const std::string& field = text(focused_);
    while (caret_ > 0) {
        --caret_;
        if (!continuation(field[caret_])) {
            break;
        }
    }
}

void ServerForm::right() {
    const std::string& field = text(focused_);
    if (caret_ < field.size()) {
        ++caret_;
        while (caret_ < field.size() && continuation(field[caret_])) {
            ++caret_;
        }
    }
}

void ServerForm::set(Field field, std::string_view text) {
    focused_ = field;
    texts_.at(index(field)).clear();
    // type() inserts at the caret, and an offset kept from the old text could lie past the end of
    // the emptied one.
    caret_ = 0;
    type(text);
}

SyncServer ServerForm::server() const {
    return {texts_[0], texts_[1], texts_[2]};
}

std::string ServerForm::dots(std::string_view password) {
    std::string out;
    for (const char c : password) {
        if (!continuation(c)) {
            out += "\u2022";
        }
    }
    return out;
}

}  // namespace platform
