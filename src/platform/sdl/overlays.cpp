/*
 * Lays out the top card of the stack, draws it and finds what a press on it hits. draw() and
 * press() each compute layout() afresh from the card and the renderer's font measures, so the
 * rectangles seen and the rectangles pressed come from the same sums. A button's index in the
 * layout is the code handed to CardStack::activate, so the order of buttons has to be kept. A
 * renderer must be attached first: draw() and press() do nothing without one, while layout() uses
 * it unchecked.
 */
#include "platform/sdl/overlays.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "device/letterbox.h"
#include "lang/catalogue.h"
#include "platform/sdl/text_wrap.h"

namespace platform::sdl {

namespace {

using Kind = CardStack::Kind;

// These codes double as indices into the number card's buttons in layout().
constexpr std::size_t backspace_code = CardStack::delete_button;
constexpr std::size_t ok_code = CardStack::ok_button;
constexpr std::size_t cancel_code = CardStack::cancel_button;

constexpr float centre_x = layout_width / 2.0F;
constexpr float card_left = 60;
constexpr float card_width = 520;
constexpr float padding = 30;
// 520 - 2 * 30 = 460 units for wrapped text, form fields and stacked buttons.
constexpr float text_width = card_width - 2 * padding;
constexpr float gap = 20;
constexpr float entry_width = 260;
constexpr float entry_height = 70;
constexpr float key_width = 120;
constexpr float key_height = 68;
constexpr float key_gap = 16;
constexpr float button_width = 190;
constexpr float button_height = 70;
constexpr float button_gap = 30;
constexpr float top_margin = 20;
// The ad's Close button keeps its right edge and grows leftward for a longer word.
constexpr SDL_FRect ad_close{500, 30, 110, 60};
// The least room between a button's label and its edges.
constexpr float label_margin = 14;
// A card with more choices than fit a row stands them one under the other.
constexpr std::size_t row_choices = 2;
constexpr float column_gap = 14;
// The form's fields: a label, then a box to type in.
constexpr float field_label_gap = 6;
constexpr float field_height = 56;
constexpr float field_gap = 16;
constexpr float field_margin = 12;
constexpr float caret_width = 2;

// In the order of ServerForm::Field, because labels and fields are matched by index. The words are
// translated in layout(), each time it runs.
constexpr std::array<std::string_view, ServerForm::field_count> field_labels{
    lang::mark("Address"), lang::mark("User name"), lang::mark("Password")};

// Partly transparent, so the app's frame shows dimmed through it.
constexpr SDL_Color backdrop{0, 0, 0, 140};
constexpr SDL_Color ad_fill{34, 36, 46, 255};

// The interstitial's lines: the first as a label, the second as its title, the rest as text.
constexpr std::array<Face, 3> ad_faces{Face::label, Face::ui_bold, Face::ui};
// Fixed positions, not measured ones: the lines start at 360, 420, 480 and so on, and are not
// wrapped.
constexpr double ad_text_top = 360;
constexpr double ad_line_skip = 60;

// The views point into text, which must outlive them. There is always at least one line: "" gives
// one empty line, and "a\n" gives "a" and an empty one.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so rectangles
// that touch never both claim a point. An empty rectangle contains nothing.
bool inside(const SDL_FRect& r, Point p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

}  // namespace

// With a least width of 190, a label of 100 units needs 128 and gets 190, while one of 180 gets
// 208.
float Overlays::fitting_width(const CardStack::Button& b, float least) const {
    const auto label = static_cast<float>(renderer_->text_width(Face::ui_bold, b.label));
    return std::max(least, label + 2 * label_margin);
}

// Sets only the rectangles, left to right in the order given. The row must hold at least one
// button, as the gaps are counted with size() - 1.
void Overlays::place_row(std::vector<Button>& row, float y) const {
    // As wide as their labels need, at least the usual width, and within the card.
    std::vector<float> widths;
    float total = button_gap * static_cast<float>(row.size() - 1);
    for (const Button& b : row) {
        widths.push_back(fitting_width(b.button, button_width));
        total += widths.back();
    }
    const float room = card_width - 2 * padding;
    // Only the buttons shrink, the gaps keep their width. Two buttons of 260 make 550 with their
    // gap against a room of 460, so each is scaled by 430 / 520 to 215, and 215 + 30 + 215 fills
    // the 460.
    const float squeeze = total > room
                              ? (room - button_gap * static_cast<float>(row.size() - 1)) /
                                    (total - button_gap * static_cast<float>(row.size() - 1))
                              : 1;
    float x = centre_x - std::min(total, room) / 2;
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i].rect = {x, y, widths[i] * squeeze, button_height};
        x += widths[i] * squeeze + button_gap;
    }
}

// Works in two passes over the same parts: first the total height, which decides where the card's
// top goes, then a running y that places each part. A part added or resized in one pass needs the
// same change in the other, or the contents no longer match the card's frame.
Overlays::Layout Overlays::layout(const CardStack::Card& card) const {
    Layout out;
    const std::vector<CardStack::Button> buttons = card.buttons();
    if (card.kind == Kind::ad) {
        out.card = {0, 0, layout_width, layout_height};
        SDL_FRect close = ad_close;
        close.w = fitting_width(buttons.at(0), ad_close.w);
        // The right edge stays at 500 + 110 = 610. A label of 130 units makes the button 158 wide
        // and moves its left edge to 452.
        close.x = ad_close.x + ad_close.w - close.w;
        out.buttons.push_back({close, buttons.at(0)});
        return out;
    }
    Renderer& r = *renderer_;
    auto measure = [&r](Face face) {
        return [&r, face](std::string_view s) { return r.text_width(face, s); };
    };
    // Without a title there are no title lines, so title_h is 0 and the gap below it is dropped as
    // well.
    if (!card.title.empty()) {
        out.title_lines = wrap_text(card.title, text_width, measure(Face::ui_bold));
    }
    out.text_lines = wrap_text(card.text, text_width, measure(Face::ui));
    const auto title_h = static_cast<float>(static_cast<double>(out.title_lines.size()) *
                                            r.line_skip(Face::ui_bold));
    const auto text_h =
        static_cast<float>(static_cast<double>(out.text_lines.size()) * r.line_skip(Face::ui));

    // Only plain cards stack their buttons; the other kinds keep OK and Cancel, or whatever they
    // have, in a row.
    const bool column = card.kind == Kind::card && buttons.size() > row_choices;
    const auto label_h = static_cast<float>(r.line_skip(Face::ui));
    float height = padding + title_h + (title_h > 0 ? gap : 0) + text_h + gap;
    if (card.kind == Kind::number) {
        // 70 + 20 for the entry, 4 * 68 + 3 * 16 for the keys and 20 below them: 430 units.
        height += entry_height + gap + 4 * key_height + 3 * key_gap + gap;
    }
    if (card.kind == Kind::form) {
        // Each field brings its own gap; adding gap - field_gap turns the last one from 16 into
        // the usual 20 before the buttons.
        height += ServerForm::field_count * (label_h + field_label_gap + field_height + field_gap) +
                  gap - field_gap;
    }
    // Three stacked buttons take 3 * 84 - 14 + 30 = 268, a row takes 70 + 30 = 100.
    height += column ? static_cast<float>(buttons.size()) * (button_height + column_gap) -
                           column_gap + padding
                     : button_height + padding;
    // Centred, but a card too tall for that keeps its top at the margin and lets the excess go
    // downward.
    const float top = std::max(top_margin, (layout_height - height) / 2);
    out.card = {card_left, top, card_width, height};

    float y = top + padding;
    out.title_y = y;
    y += title_h + (title_h > 0 ? gap : 0);
    out.text_y = y;
    y += text_h + gap;

    if (card.kind == Kind::number) {
        out.entry = {centre_x - entry_width / 2, y, entry_width, entry_height};
        y += entry_height + gap;
        // The pad is 3 * 120 + 2 * 16 = 392 wide, so it begins 196 left of the centre.
        const float pad_left = centre_x - (3 * key_width + 2 * key_gap) / 2;
        // 1 2 3 / 4 5 6 / 7 8 9 / _ 0 backspace; a button's index is its code.
        out.buttons.resize(buttons.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            out.buttons[i].button = buttons[i];
        }
        // Digit 6 gives row 5 / 3 = 1 and column 5 % 3 = 2, the end of the second row.
        for (int d = 1; d <= 9; ++d) {
            const int row = (d - 1) / 3;
            const int col = (d - 1) % 3;
            out.buttons.at(static_cast<std::size_t>(d)).rect = {
                pad_left + static_cast<float>(col) * (key_width + key_gap),
                y + static_cast<float>(row) * (key_height + key_gap), key_width, key_height};
        }
        const float last_row = y + 3 * (key_height + key_gap);
        out.buttons.at(0).rect = {pad_left + key_width + key_gap, last_row, key_width, key_height};
        out.buttons.at(backspace_code).rect = {pad_left + 2 * (key_width + key_gap), last_row,
                                               key_width, key_height};
        y += 4 * key_height + 3 * key_gap + gap;
        // OK and Cancel are copied out so that place_row can fit them side by side, then written
        // back under their codes, which keeps index and code equal.
        std::vector<Button> row{out.buttons.at(ok_code), out.buttons.at(cancel_code)};
        place_row(row, y);
        out.buttons.at(ok_code) = row[0];
        out.buttons.at(cancel_code) = row[1];
        return out;
    }
    if (card.kind == Kind::form) {
        for (std::size_t i = 0; i < ServerForm::field_count; ++i) {
            Field f;
            f.label = lang::tr(field_labels.at(i));
            f.label_y = y;
            y += label_h + field_label_gap;
            f.box = {card_left + padding, y, text_width, field_height};
            y += field_height + field_gap;
            out.fields.push_back(std::move(f));
        }
        y += gap - field_gap;
    }
    for (const CardStack::Button& b : buttons) {
        out.buttons.push_back({{}, b});
    }
    // Stacked buttons span the full text width and are not fitted to their labels.
    if (column) {
        for (Button& b : out.buttons) {
            b.rect = {card_left + padding, y, text_width, button_height};
            y += button_height + column_gap;
        }
        return out;
    }
    place_row(out.buttons, y);
    return out;
}

// The first hit wins and ends the search, with fields tested before buttons.
void Overlays::press(Point at) {
    const CardStack::Card* top = stack_.top();
    if (top == nullptr || renderer_ == nullptr) {
        return;
    }
    const Layout l = layout(*top);
    for (std::size_t i = 0; i < l.fields.size(); ++i) {
        if (inside(l.fields[i].box, at)) {
            stack_.edit_form([i](ServerForm& f) { f.focus(static_cast<ServerForm::Field>(i)); });
            return;
        }
    }
    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
        const Button& b = l.buttons[i];
        // Buttons with an empty label are not drawn, so they do not take a press either.
        if (b.button.enabled && !b.button.label.empty() && inside(b.rect, at)) {
            stack_.activate(i);
            return;
        }
    }
}

// Shows the part of the text that fits the box, chosen around the caret. The caret and all
// positions here are byte offsets into UTF-8 text, so steps go by whole characters.
void Overlays::draw_field(const Field& field, const ServerForm& form,
                          ServerForm::Field which) const {
    Renderer& r = *renderer_;
    const Colours& c = r.colours();
    const bool focused = form.focused() == which;
    r.text(Face::ui, {field.box.x, field.label_y}, Align::left, sdl_colour(c.card_text),
           field.label);
    r.fill_rect(field.box, sdl_colour(c.entry));
    r.outline_rect(field.box, sdl_colour(focused ? c.card_primary : c.card_edge),
                   focused ? 3.0F : 2.0F);
    // The password as dots; each dot stands for one character, so the caret counts the same.
    const std::string& typed = form.text(which);
    const bool hidden = which == ServerForm::Field::password;
    const std::string shown = hidden ? ServerForm::dots(typed) : typed;
    // A field without the focus is shown from its beginning.
    std::size_t caret = focused ? form.caret() : 0;
    if (hidden) {
        // A dot need not take as many bytes as the character it hides, so the offset is counted
        // again in the string of dots.
        caret = ServerForm::dots(typed.substr(0, caret)).size();
    }
    // What does not fit scrolls off at the left, so that the caret stays in view.
    const double room = field.box.w - 2 * field_margin;
    std::size_t start = 0;
    // Bytes of the form 10xxxxxx continue a character. From the start of "é", bytes C3 A9, the
    // next character is at 2, not 1.
    const auto next_char = [&shown](std::size_t i) {
        ++i;
        while (i < shown.size() && (static_cast<unsigned char>(shown[i]) & 0xC0U) == 0x80U) {
            ++i;
        }
        return i;
    };
    // Drops characters at the left until the text up to the caret fits.
    while (start < caret &&
           r.text_width(Face::ui, std::string_view(shown).substr(start, caret - start)) > room) {
        start = next_char(start);
    }
    // Then fills the room that is left with characters after the caret.
    std::size_t end = caret;
    while (end < shown.size() &&
           r.text_width(Face::ui, std::string_view(shown).substr(start, next_char(end) - start)) <=
               room) {
        end = next_char(end);
    }
    const std::string_view visible = std::string_view(shown).substr(start, end - start);
    const double ty = field.box.y + (field.box.h - r.line_skip(Face::ui)) / 2;
    const double tx = field.box.x + field_margin;
    if (!visible.empty()) {
        r.text(Face::ui, {tx, ty}, Align::left, sdl_colour(c.card_text), visible);
    }
    if (focused) {
        const double before =
            caret > start
                ? r.text_width(Face::ui, std::string_view(shown).substr(start, caret - start))
                : 0;
        r.fill_rect({static_cast<float>(tx + before), static_cast<float>(ty), caret_width,
                     static_cast<float>(r.line_skip(Face::ui))},
                    sdl_colour(c.card_text));
    }
}

// Paints from back to front: backdrop, card, texts, entry or fields, and last the buttons, which
// an ad has too.
void Overlays::draw() {
    if (!stack_.open() || renderer_ == nullptr) {
        return;
    }
    Renderer& r = *renderer_;
    // In the theme of the frame drawn under it.
    const Colours& c = r.colours();
    const CardStack::Card& top = *stack_.top();
    const Layout l = layout(top);
    if (top.kind == Kind::ad) {
        r.fill_rect(l.card, ad_fill);
        double y = ad_text_top;
        std::size_t i = 0;
        for (const std::string_view line : lines_of(top.text)) {
            // From the third line on, the index stays at the last face.
            r.text(ad_faces.at(std::min(i++, ad_faces.size() - 1)), {centre_x, y}, Align::centre,
                   white, line);
            y += ad_line_skip;
        }
    } else {
        r.fill_rect({0, 0, layout_width, layout_height}, backdrop);
        r.fill_rect(l.card, sdl_colour(c.card));
        r.outline_rect(l.card, sdl_colour(c.card_edge));
        double y = l.title_y;
        for (const std::string& line : l.title_lines) {
            r.text(Face::ui_bold, {centre_x, y}, Align::centre, sdl_colour(c.card_text), line);
            y += r.line_skip(Face::ui_bold);
        }
        y = l.text_y;
        for (const std::string& line : l.text_lines) {
            r.text(Face::ui, {centre_x, y}, Align::centre, sdl_colour(c.card_text), line);
            y += r.line_skip(Face::ui);
        }
        if (top.kind == Kind::number) {
            r.fill_rect(l.entry, sdl_colour(c.entry));
            r.outline_rect(l.entry, sdl_colour(c.card_edge));
            const double ty = l.entry.y + (l.entry.h - r.line_skip(Face::ui_bold)) / 2;
            if (top.entry.preset_selected()) {
                const auto w = static_cast<float>(r.text_width(Face::ui_bold, top.entry.text()));
                const auto h = static_cast<float>(r.line_skip(Face::ui_bold));
                // Painted before the number, which would otherwise be hidden. It reaches 4 units
                // past the text on both sides.
                r.fill_rect({centre_x - w / 2 - 4, static_cast<float>(ty), w + 8, h},
                            sdl_colour(c.selection));
            }
            r.text(Face::ui_bold, {centre_x, ty}, Align::centre, sdl_colour(c.card_text),
                   top.entry.text());
        }
        for (std::size_t i = 0; i < l.fields.size(); ++i) {
            draw_field(l.fields[i], top.form, static_cast<ServerForm::Field>(i));
        }
    }
    for (const Button& placed : l.buttons) {
        const CardStack::Button& b = placed.button;
        if (b.label.empty()) {
            continue;
        }
        // Disabled wins over primary, for the fill and the ink alike.
        const Rgb fill = !b.enabled ? c.card_disabled : b.primary ? c.card_primary : c.card_button;
        const Rgb ink = !b.enabled  ? c.card_disabled_text
                        : b.primary ? c.on_card_primary
                                    : c.card_text;
        const SDL_FRect& rect = placed.rect;
        r.fill_rect(rect, sdl_colour(fill));
        const double ty = rect.y + (rect.h - r.line_skip(Face::ui_bold)) / 2;
        r.text(Face::ui_bold, {rect.x + rect.w / 2, ty}, Align::centre, sdl_colour(ink), b.label);
    }
}

}  // namespace platform::sdl
