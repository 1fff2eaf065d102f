#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/cards.h"
#include "device/number_entry.h"
#include "device/server_form.h"
#include "ports/platform.h"

namespace platform {

// The modal cards of an adapter that has no system dialogs, without their looks: the whole-number
// question, message boxes, questions with several answers, the sync server's form, reminders that
// came due, the simulated login and the simulated ad. The newest card is on top and takes every
// press and key until it is closed. An adapter draws the top card and hands its buttons and keys
// here.
class CardStack final : public Cards {
public:
    enum class Kind { number, card, ad, form };
    // Buttons of the whole-number card after its ten digits; a card's other buttons are its choices
    // in order.
    static constexpr std::size_t delete_button = 10;
    static constexpr std::size_t ok_button = 11;
    static constexpr std::size_t cancel_button = 12;

    // The form also takes the keys that move within it.
    enum class Key { digit, backspace, enter, escape, tab, back_tab, left, right };

    // What a card's button says and does, whoever draws it.
    struct Button {
        std::string label;
        bool enabled = true;
        bool primary = false;  // the one Enter presses

        bool operator==(const Button&) const = default;
    };

    struct Card {
        Kind kind = Kind::card;
        std::string title;
        std::string text;
        std::vector<Choice> choices;
        int id = 0;
        NumberEntry entry{-1};
        bool pinned = false;
        std::string cancel_label;  // the number card's way out, when not "Cancel"
        // The sync server's form: what is typed, and who is told of a submit.
        ServerForm form;
        SyncServers::Submitted submitted;

        // By index as activate() takes them: the whole-number card's digits, Delete, OK and
        // Cancel; the form's OK and Cancel; any other card's choices, the first one primary.
        std::vector<Button> buttons() const;
    };

    // Returns the request id; ids count up from 1. The answer waits in take_answers().
    int ask_whole_number(std::string_view prompt, long long preset);
    // The same pad for a number from 0 to highest, its Cancel called skip.
    int ask_on_scale(std::string_view prompt, long long highest, std::string skip);
    // A card with the two answers as its choices (yes first, so Enter says yes and Escape no);
    // the answer waits in take_answers() under the id returned.
    int ask_yes_no(std::string_view question, std::string yes, std::string no);
    // A card with every choice as a button (the last is the way out, which Escape presses); the
    // answer waits under the id returned, its value the index chosen, confirmed but for the last.
    int ask_choice(std::string_view question, const std::vector<std::string>& choices);
    // The sync server's form, its words above the fields; OK closes it and hands what was typed
    // to submitted.
    void ask_server(const SyncServer& preset, std::string words, SyncServers::Submitted submitted);
    // Changes what the open form holds (typing, the caret, the focus), when the top card is one;
    // false when it is not.
    bool edit_form(const std::function<void(ServerForm&)>& change);
    void card(std::string title, std::string text, std::vector<Choice> choices) override;
    // A card that stays on top of every other card, those opened later too, until unpin(): its
    // buttons act and leave it open. One at a time; a second replaces the first.
    void pin(std::string title, std::string text, std::vector<Choice> choices);
    void unpin();
    bool pinned() const { return !cards_.empty() && cards_.back()->pinned; }
    void full_screen_ad(std::string text) override;

    bool open() const { return !cards_.empty(); }
    std::size_t count() const { return cards_.size(); }
    // nullptr when no card is open.
    const Card* top() const { return cards_.empty() ? nullptr : cards_.back().get(); }
    // Goes up whenever what the top card shows may have changed, so a view redraws only then.
    std::uint64_t version() const { return version_; }

    void activate(std::size_t button);
    void key(Key key, int digit = 0);

    std::vector<DialogAnswer> take_answers();

private:
    void push(std::unique_ptr<Card> card);
    void close_top(Action then);
    void answer(bool confirmed);

    std::vector<std::unique_ptr<Card>> cards_;  // the last one is on top
    std::vector<DialogAnswer> answers_;
    int next_id_ = 1;
    std::uint64_t version_ = 0;
};

}  // namespace platform
