/*
 * Sends the top card of the stack to the page as a run of script calls: begin, then a number entry
 * or the form's fields, then the buttons, then end. The stack's version decides whether anything
 * is sent at all, so a change to a card that left the version alone would not reach the page.
 */
#include "platform/web/page_cards.h"

#include <emscripten.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lang/catalogue.h"

namespace platform::web {

namespace {

EM_JS(void, bw_js_card_hide, (), { BW.cardHide(); });
EM_JS(void, bw_js_card_begin, (int kind, const char* title, const char* text),
      { BW.cardBegin(kind, UTF8ToString(title), UTF8ToString(text)); });
EM_JS(void, bw_js_card_entry, (const char* text, int selected),
      { BW.cardEntry(UTF8ToString(text), selected != 0); });
EM_JS(void, bw_js_card_button, (int index, const char* label, int enabled, int primary),
      { BW.cardButton(index, UTF8ToString(label), enabled != 0, primary != 0); });
EM_JS(void, bw_js_card_field, (int index, const char* label, const char* value, int focused),
      { BW.cardField(index, UTF8ToString(label), UTF8ToString(value), focused != 0); });
EM_JS(void, bw_js_card_end, (), { BW.cardEnd(); });

// Indexed by the value of ServerForm::Field, so the order must follow that enum. The labels stay
// in English here and are translated each time a form is sent.
constexpr std::array<std::string_view, ServerForm::field_count> field_labels{
    lang::mark("Address"), lang::mark("User name"), lang::mark("Password")};

}  // namespace

void PageCards::show(const CardStack& cards) {
    // The stored version starts at the largest 64-bit value, so the first call passes even for a
    // stack at version 0.
    if (cards.version() == shown_version_) {
        return;
    }
    // Noted before the empty stack returns, so that hiding too is sent once per version.
    shown_version_ = cards.version();
    const CardStack::Card* top = cards.top();
    if (top == nullptr) {
        bw_js_card_hide();
        return;
    }
    // The kind crosses as its enum value, so reordering CardStack::Kind changes the number the
    // script receives.
    bw_js_card_begin(static_cast<int>(top->kind), top->title.c_str(), top->text.c_str());
    if (top->kind == CardStack::Kind::number) {
        bw_js_card_entry(top->entry.text().c_str(), top->entry.preset_selected() ? 1 : 0);
    }
    if (top->kind == CardStack::Kind::form) {
        // Never the password: the page's own field keeps what the user types there.
        for (std::size_t i = 0; i < ServerForm::field_count; ++i) {
            const auto field = static_cast<ServerForm::Field>(i);
            const std::string value =
                field == ServerForm::Field::password ? std::string() : top->form.text(field);
            bw_js_card_field(static_cast<int>(i), std::string(lang::tr(field_labels.at(i))).c_str(),
                             value.c_str(), top->form.focused() == field ? 1 : 0);
        }
    }
    const std::vector<CardStack::Button> buttons = top->buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const CardStack::Button& b = buttons[i];
        // The page gets each button's place in this list as its index, disabled ones included, so
        // the numbering has no gaps.
        bw_js_card_button(static_cast<int>(i), b.label.c_str(), b.enabled ? 1 : 0,
                          b.primary ? 1 : 0);
    }
    bw_js_card_end();
}

}  // namespace platform::web
