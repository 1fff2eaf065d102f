/*
 * Keeps the modal cards in a stack whose last card takes the input. key() turns a key into a
 * button index for activate(), or into an edit of the form; activate() then changes the typed
 * number, queues an answer or runs the button's action. Questions with an id leave their answers
 * in answers_ until take_answers() collects them, while the form and plain cards report through
 * callbacks. Changes to the stack or to what the top card holds raise version_.
 */
#include "device/card_stack.h"
#include "lang/catalogue.h"

#include <optional>
#include <utility>

namespace platform {

// Together with pin() this keeps at most one pinned card, and that one last, which is why pinned()
// and unpin() look only at the back.
void CardStack::push(std::unique_ptr<Card> card) {
    // Under a pinned card, which stays on top; it shows once that goes.
    cards_.insert(pinned() ? cards_.end() - 1 : cards_.end(), std::move(card));
    ++version_;
}

int CardStack::ask_whole_number(std::string_view prompt, long long preset) {
    auto c = std::make_unique<Card>();
    c->kind = Kind::number;
    c->text = std::string(prompt);
    c->id = next_id_++;
    c->entry = NumberEntry(preset);
    const int id = c->id;
    push(std::move(c));
    return id;
}

int CardStack::ask_on_scale(std::string_view prompt, long long highest, std::string skip) {
    const int id = ask_whole_number(prompt, -1);
    Card& c = *cards_.back();
    c.entry = NumberEntry(-1, highest);
    c.cancel_label = std::move(skip);
    return id;
}

// The id is taken first because both actions capture it; the card's own id stays 0. The actions
// also hold this, so the stack must stay at its address while the card is open.
int CardStack::ask_yes_no(std::string_view question, std::string yes, std::string no) {
    const int id = next_id_++;
    std::vector<Choice> choices;
    choices.push_back({std::move(yes), [this, id] { answers_.push_back({id, true, 0}); }});
    choices.push_back({std::move(no), [this, id] { answers_.push_back({id, false, 0}); }});
    card({}, std::string(question), std::move(choices));
    return id;
}

int CardStack::ask_choice(std::string_view question, const std::vector<std::string>& choices) {
    const int id = next_id_++;
    std::vector<Choice> buttons;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // With three choices, index 0 answers confirmed with value 0, and index 2 answers
        // unconfirmed with value 2.
        const bool way_out = i + 1 == choices.size();
        buttons.push_back({choices[i], [this, id, i, way_out] {
                               answers_.push_back({id, !way_out, static_cast<long long>(i)});
                           }});
    }
    card({}, std::string(question), std::move(buttons));
    return id;
}

// The form has no id and queues no answer: OK calls submitted, while Cancel closes the card
// without telling anyone.
void CardStack::ask_server(const SyncServer& preset, std::string words,
                           SyncServers::Submitted submitted) {
    auto c = std::make_unique<Card>();
    c->kind = Kind::form;
    c->title = lang::tr("Sync through a WebDAV server");
    c->text = std::move(words);
    c->form = ServerForm(preset);
    c->submitted = std::move(submitted);
    push(std::move(c));
}

// A pinned card above the form makes this return false, so the form cannot be edited until that
// card goes.
bool CardStack::edit_form(const std::function<void(ServerForm&)>& change) {
    if (cards_.empty() || cards_.back()->kind != Kind::form) {
        return false;
    }
    change(cards_.back()->form);
    ++version_;
    return true;
}

void CardStack::card(std::string title, std::string text, std::vector<Choice> choices) {
    auto c = std::make_unique<Card>();
    c->title = std::move(title);
    c->text = std::move(text);
    c->choices = std::move(choices);
    // Without a button the card could not be closed by a press or key.
    if (c->choices.empty()) {
        c->choices.push_back({std::string(lang::tr("OK")), {}});
    }
    push(std::move(c));
}

void CardStack::pin(std::string title, std::string text, std::vector<Choice> choices) {
    unpin();
    auto c = std::make_unique<Card>();
    c->title = std::move(title);
    c->text = std::move(text);
    c->choices = std::move(choices);
    c->pinned = true;
    // Added at the very end rather than through push(); unpin() above has already removed any
    // earlier pinned card.
    cards_.push_back(std::move(c));
    ++version_;
}

void CardStack::unpin() {
    if (pinned()) {
        cards_.pop_back();
        ++version_;
    }
}

void CardStack::full_screen_ad(std::string text) {
    auto c = std::make_unique<Card>();
    c->kind = Kind::ad;
    c->text = std::move(text);
    c->choices.push_back({std::string(lang::tr("Close")), {}});
    push(std::move(c));
}

// The order here must match the indices that activate() tests: digits 0 to 9, then 10, 11 and 12
// on the number card, and 0 and 1 on the form.
std::vector<CardStack::Button> CardStack::Card::buttons() const {
    std::vector<Button> out;
    if (kind == Kind::number) {
        for (int d = 0; d <= 9; ++d) {
            out.push_back({std::to_string(d), true, false});
        }
        out.push_back({std::string(lang::tr("Delete")), !entry.text().empty(), false});
        out.push_back({std::string(lang::tr("OK")), entry.can_confirm(), true});
        out.push_back(
            {cancel_label.empty() ? std::string(lang::tr("Cancel")) : cancel_label, true, false});
        return out;
    }
    if (kind == Kind::form) {
        out.push_back({std::string(lang::tr("OK")), true, true});
        out.push_back({std::string(lang::tr("Cancel")), true, false});
        return out;
    }
    for (std::size_t i = 0; i < choices.size(); ++i) {
        out.push_back({choices[i].label, true, i == 0});
    }
    return out;
}

// Leaves answers_ empty, so each answer is handed over once.
std::vector<DialogAnswer> CardStack::take_answers() {
    return std::exchange(answers_, {});
}

// By value: the action outlives the card it came from.
void CardStack::close_top(Action then) {  // NOLINT(performance-unnecessary-value-param)
    // This destroys the card, so callers must not use a reference to it afterwards.
    cards_.pop_back();
    ++version_;
    // The action may open the next card; it goes on top as it should.
    if (then) {
        then();
    }
}

void CardStack::answer(bool confirmed) {
    const Card& top = *cards_.back();
    DialogAnswer a{top.id, confirmed, 0};
    if (confirmed) {
        const std::optional<long long> v = top.entry.value();
        // A confirmation without a valid number queues nothing and leaves the card open; a cancel
        // needs no number and answers with value 0.
        if (!v) {
            return;
        }
        a.value = *v;
    }
    answers_.push_back(a);
    close_top({});
}

void CardStack::activate(std::size_t button) {
    if (cards_.empty()) {
        return;
    }
    Card& top = *cards_.back();
    // Raised before the button is looked at, so even a press that changes nothing counts as a
    // change.
    ++version_;
    if (top.kind == Kind::number) {
        if (button <= 9) {
            top.entry.type_digit(static_cast<int>(button));
        } else if (button == delete_button) {
            top.entry.backspace();
        } else if (button == ok_button) {
            answer(true);
        } else if (button == cancel_button) {
            answer(false);
        }
        return;
    }
    if (top.kind == Kind::form) {
        if (button == 0) {
            // The card goes first: the one told may open the form again.
            const SyncServers::Submitted told = std::move(top.submitted);
            // Copied out while the card still exists, since close_top() destroys the form.
            const SyncServer server = top.form.server();
            close_top({});
            if (told) {
                told(server);
            }
        } else if (button == 1) {
            close_top({});
        }
        return;
    }
    if (top.pinned) {
        if (button < top.choices.size() && top.choices[button].action) {
            // Copied, not moved, because the card stays open and the button can be pressed again.
            const Action act = top.choices[button].action;  // it may replace the card
            act();
        }
        return;
    }
    if (button < top.choices.size()) {
        Action then = std::move(top.choices[button].action);
        close_top(std::move(then));
    }
}

void CardStack::key(Key key, int digit) {
    if (cards_.empty()) {
        return;
    }
    const Card& top = *cards_.back();
    if (top.kind == Kind::number) {
        switch (key) {
            case Key::digit:
                // A digit outside this range must not get through: 10, 11 or 12 would press
                // Delete, OK or Cancel.
                if (digit >= 0 && digit <= 9) {
                    activate(static_cast<std::size_t>(digit));
                }
                break;
            case Key::backspace: activate(delete_button); break;
            case Key::enter:
                if (top.entry.can_confirm()) {
                    activate(ok_button);
                }
                break;
            case Key::escape: activate(cancel_button); break;
            default: break;
        }
        return;
    }
    if (top.kind == Kind::form) {
        switch (key) {
            case Key::enter: activate(0); break;
            case Key::escape: activate(1); break;
            case Key::digit: break;  // typed as text, which brings its digits
            case Key::backspace: edit_form([](ServerForm& f) { f.backspace(); }); break;
            case Key::tab: edit_form([](ServerForm& f) { f.next(); }); break;
            case Key::back_tab: edit_form([](ServerForm& f) { f.previous(); }); break;
            case Key::left: edit_form([](ServerForm& f) { f.left(); }); break;
            case Key::right: edit_form([](ServerForm& f) { f.right(); }); break;
        }
        return;
    }
    if (key == Key::enter) {
        activate(0);
    } else if (key == Key::escape) {
        // With a single choice this is the same button as Enter's. A pinned card may have no
        // choices; the index then wraps to the largest size_t, which activate() ignores.
        activate(top.choices.size() - 1);
    }
}

}  // namespace platform
