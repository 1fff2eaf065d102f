#include "platform/sdl/overlays.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/letterbox.h"
#include "platform/sdl/text_wrap.h"

namespace platform::sdl {

namespace {

using Kind = CardStack::Kind;

constexpr std::size_t backspace_code = CardStack::delete_button;
constexpr std::size_t ok_code = CardStack::ok_button;
constexpr std::size_t cancel_code = CardStack::cancel_button;

constexpr float centre_x = layout_width / 2.0F;
constexpr float card_left = 60;
constexpr float card_width = 520;
constexpr float padding = 30;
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
constexpr SDL_FRect ad_close{500, 30, 110, 60};

constexpr SDL_Color backdrop{0, 0, 0, 140};
constexpr SDL_Color card_fill{255, 255, 255, 255};
constexpr SDL_Color card_edge{120, 120, 120, 255};
constexpr SDL_Color entry_fill{244, 244, 244, 255};
constexpr SDL_Color selection{176, 204, 242, 255};
constexpr SDL_Color primary_fill{38, 104, 196, 255};
constexpr SDL_Color plain_fill{222, 222, 222, 255};
constexpr SDL_Color disabled_fill{236, 236, 236, 255};
constexpr SDL_Color disabled_text{160, 160, 160, 255};
constexpr SDL_Color ad_fill{34, 36, 46, 255};

bool inside(const SDL_FRect& r, Point p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

std::optional<int> digit_of(SDL_Keycode key) {
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<int>(key - SDLK_0);
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return static_cast<int>(key - SDLK_KP_1) + 1;
    }
    if (key == SDLK_KP_0) {
        return 0;
    }
    return std::nullopt;
}

}  // namespace

Overlays::Overlays() = default;
Overlays::~Overlays() = default;

Overlays::Layout Overlays::layout(const CardStack::Card& card) {
    Layout out;
    if (card.kind == Kind::ad) {
        out.card = {0, 0, layout_width, layout_height};
        out.buttons.push_back({ad_close, "Close", true, true});
        return out;
    }
    Renderer& r = *renderer_;
    auto measure = [&r](Face face) {
        return [&r, face](std::string_view s) { return r.text_width(face, s); };
    };
    if (!card.title.empty()) {
        out.title_lines = wrap_text(card.title, text_width, measure(Face::ui_bold));
    }
    out.text_lines = wrap_text(card.text, text_width, measure(Face::ui));
    const auto title_h = static_cast<float>(static_cast<double>(out.title_lines.size()) *
                                            r.line_skip(Face::ui_bold));
    const auto text_h =
        static_cast<float>(static_cast<double>(out.text_lines.size()) * r.line_skip(Face::ui));

    float height = padding + title_h + (title_h > 0 ? gap : 0) + text_h + gap;
    if (card.kind == Kind::number) {
        height += entry_height + gap + 4 * key_height + 3 * key_gap + gap;
    }
    height += button_height + padding;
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
        const float pad_left = centre_x - (3 * key_width + 2 * key_gap) / 2;
        // 1 2 3 / 4 5 6 / 7 8 9 / _ 0 backspace; a button's index is its code.
        out.buttons.resize(cancel_code + 1);
        for (int d = 1; d <= 9; ++d) {
            const int row = (d - 1) / 3;
            const int col = (d - 1) % 3;
            out.buttons.at(static_cast<std::size_t>(d)) = {
                {pad_left + static_cast<float>(col) * (key_width + key_gap),
                 y + static_cast<float>(row) * (key_height + key_gap), key_width, key_height},
                std::to_string(d),
                true,
                false};
        }
        const float last_row = y + 3 * (key_height + key_gap);
        out.buttons.at(0) = {
            {pad_left + key_width + key_gap, last_row, key_width, key_height}, "0", true, false};
        out.buttons.at(backspace_code) = {
            {pad_left + 2 * (key_width + key_gap), last_row, key_width, key_height},
            "Delete",
            !card.entry.text().empty(),
            false};
        y += 4 * key_height + 3 * key_gap + gap;
        const float left = centre_x - button_width - button_gap / 2;
        out.buttons.at(ok_code) = {
            {left, y, button_width, button_height}, "OK", card.entry.can_confirm(), true};
        out.buttons.at(cancel_code) = {
            {centre_x + button_gap / 2, y, button_width, button_height}, "Cancel", true, false};
        return out;
    }
    const auto n = static_cast<float>(card.choices.size());
    float x = centre_x - (n * button_width + (n - 1) * button_gap) / 2;
    for (std::size_t i = 0; i < card.choices.size(); ++i) {
        out.buttons.push_back(
            {{x, y, button_width, button_height}, card.choices[i].label, true, i == 0});
        x += button_width + button_gap;
    }
    return out;
}

void Overlays::press(Point at) {
    ++touches_;
    const CardStack::Card* top = stack_.top();
    if (top == nullptr || renderer_ == nullptr) {
        return;
    }
    const Layout l = layout(*top);
    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
        const Button& b = l.buttons[i];
        if (b.enabled && !b.label.empty() && inside(b.rect, at)) {
            stack_.activate(i);
            return;
        }
    }
}

void Overlays::key(SDL_Keycode key) {
    ++touches_;
    using Key = CardStack::Key;
    if (auto d = digit_of(key)) {
        stack_.key(Key::digit, *d);
    } else if (key == SDLK_BACKSPACE || key == SDLK_KP_BACKSPACE) {
        stack_.key(Key::backspace);
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        stack_.key(Key::enter);
    } else if (key == SDLK_ESCAPE) {
        stack_.key(Key::escape);
    }
}

void Overlays::draw() {
    if (!stack_.open() || renderer_ == nullptr) {
        return;
    }
    Renderer& r = *renderer_;
    const CardStack::Card& top = *stack_.top();
    const Layout l = layout(top);
    if (top.kind == Kind::ad) {
        r.fill_rect(l.card, ad_fill);
        r.text(Face::label, {centre_x, 360}, Align::centre, white, "Advertisement");
        r.text(Face::ui_bold, {centre_x, 420}, Align::centre, white, "Ad (simulated)");
        r.text(Face::ui, {centre_x, 480}, Align::centre, white,
               "A full-screen ad would be shown here.");
    } else {
        r.fill_rect({0, 0, layout_width, layout_height}, backdrop);
        r.fill_rect(l.card, card_fill);
        r.outline_rect(l.card, card_edge);
        double y = l.title_y;
        for (const std::string& line : l.title_lines) {
            r.text(Face::ui_bold, {centre_x, y}, Align::centre, black, line);
            y += r.line_skip(Face::ui_bold);
        }
        y = l.text_y;
        for (const std::string& line : l.text_lines) {
            r.text(Face::ui, {centre_x, y}, Align::centre, black, line);
            y += r.line_skip(Face::ui);
        }
        if (top.kind == Kind::number) {
            r.fill_rect(l.entry, entry_fill);
            r.outline_rect(l.entry, card_edge);
            const double ty = l.entry.y + (l.entry.h - r.line_skip(Face::ui_bold)) / 2;
            if (top.entry.preset_selected()) {
                const auto w = static_cast<float>(r.text_width(Face::ui_bold, top.entry.text()));
                const auto h = static_cast<float>(r.line_skip(Face::ui_bold));
                r.fill_rect({centre_x - w / 2 - 4, static_cast<float>(ty), w + 8, h}, selection);
            }
            r.text(Face::ui_bold, {centre_x, ty}, Align::centre, black, top.entry.text());
        }
    }
    for (const Button& b : l.buttons) {
        if (b.label.empty()) {
            continue;
        }
        const SDL_Color fill = !b.enabled ? disabled_fill : b.primary ? primary_fill : plain_fill;
        const SDL_Color ink = !b.enabled ? disabled_text : b.primary ? white : black;
        r.fill_rect(b.rect, fill);
        const double ty = b.rect.y + (b.rect.h - r.line_skip(Face::ui_bold)) / 2;
        r.text(Face::ui_bold, {b.rect.x + b.rect.w / 2, ty}, Align::centre, ink, b.label);
    }
}

}  // namespace platform::sdl
