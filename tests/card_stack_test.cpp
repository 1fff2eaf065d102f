#include "device/card_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::CardStack;
using Key = CardStack::Key;

TEST(CardStack, WholeNumberCardAnswersByButtonsAndKeys) {
    CardStack cards;
    const int first = cards.ask_whole_number("How many?", 2);
    // The preset is selected: the first digit replaces it.
    cards.activate(7);
    cards.key(Key::digit, 5);
    EXPECT_EQ(cards.top()->entry.text(), "75");
    cards.activate(CardStack::ok_button);
    EXPECT_FALSE(cards.open());

    const int second = cards.ask_whole_number("Again?", 4);
    EXPECT_EQ(second, first + 1);
    cards.key(Key::backspace);  // clears the selected preset
    cards.key(Key::enter);      // nothing to confirm: the card stays
    cards.activate(CardStack::ok_button);
    EXPECT_TRUE(cards.open());
    cards.key(Key::escape);
    EXPECT_FALSE(cards.open());

    const std::vector<platform::DialogAnswer> answers = cards.take_answers();
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(answers[0].id, first);
    EXPECT_TRUE(answers[0].confirmed);
    EXPECT_EQ(answers[0].value, 75);
    EXPECT_EQ(answers[1].id, second);
    EXPECT_FALSE(answers[1].confirmed);
    EXPECT_TRUE(cards.take_answers().empty());
}

TEST(CardStack, NewestCardOnTopAndAChoiceMayOpenTheNext) {
    CardStack cards;
    std::vector<int> chosen;
    cards.card("Reminder", "Time to Workout!", {});
    cards.card("Log in", "Allow?",
               {{"Allow",
                 [&] {
                     chosen.push_back(1);
                     cards.card({}, "Logged in", {});
                 }},
                {"Don't allow", [&] { chosen.push_back(2); }}});
    ASSERT_EQ(cards.count(), 2U);
    EXPECT_EQ(cards.top()->title, "Log in");

    const auto before = cards.version();
    cards.key(Key::enter);  // the first choice
    EXPECT_GT(cards.version(), before);
    EXPECT_EQ(chosen, std::vector<int>{1});
    ASSERT_EQ(cards.count(), 2U);
    EXPECT_EQ(cards.top()->text, "Logged in");
    ASSERT_EQ(cards.top()->choices.size(), 1U);
    EXPECT_EQ(cards.top()->choices[0].label, "OK");

    cards.key(Key::escape);    // the lone OK is also the last choice
    cards.key(Key::digit, 3);  // no digits on a plain card
    EXPECT_EQ(cards.top()->title, "Reminder");
    cards.activate(5);  // not a button of this card
    EXPECT_TRUE(cards.open());
    cards.activate(0);
    EXPECT_FALSE(cards.open());
    EXPECT_EQ(cards.top(), nullptr);
    cards.activate(0);  // nothing open: nothing happens
    cards.key(Key::enter);
}

TEST(CardStack, APinnedCardStaysOnTopOfEveryOtherUntilUnpinned) {
    CardStack cards;
    int tries = 0;
    cards.card("Reminders", "older", {});
    cards.pin("Elsewhere", "pinned", {{"Try again", [&tries] { ++tries; }}});
    cards.card("Due", "newer", {});
    const int question = cards.ask_yes_no("Sure?", "Yes", "No");
    ASSERT_EQ(cards.count(), 4U);
    EXPECT_EQ(cards.top()->title, "Elsewhere");
    EXPECT_TRUE(cards.pinned());
    // Its button, Enter and Escape act and leave it there; nothing beneath is answered.
    cards.activate(0);
    cards.key(Key::enter);
    cards.key(Key::escape);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(cards.top()->title, "Elsewhere");
    EXPECT_TRUE(cards.take_answers().empty());
    cards.unpin();
    EXPECT_FALSE(cards.pinned());
    EXPECT_EQ(cards.top()->text, "Sure?");
    cards.activate(0);
    const auto answers = cards.take_answers();
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].id, question);
    EXPECT_EQ(cards.top()->text, "newer");
}

TEST(CardStack, ButtonsSayWhatTheyDoForEveryCardKind) {
    using Button = CardStack::Button;
    CardStack cards;
    cards.full_screen_ad("Advertisement\nAd");
    EXPECT_EQ(cards.top()->text, "Advertisement\nAd");
    EXPECT_EQ(cards.top()->buttons(), (std::vector<Button>{{"Close", true, true}}));
    cards.card("Log in", "Allow?", {{"Allow", {}}, {"Don't allow", {}}});
    EXPECT_EQ(cards.top()->buttons(),
              (std::vector<Button>{{"Allow", true, true}, {"Don't allow", true, false}}));

    // The pad's buttons are at the indices activate() takes; Delete and OK follow the entry.
    cards.ask_whole_number("How many?", 7);
    std::vector<Button> pad = cards.top()->buttons();
    ASSERT_EQ(pad.size(), CardStack::cancel_button + 1);
    for (std::size_t d = 0; d <= 9; ++d) {
        EXPECT_EQ(pad[d], (Button{std::to_string(d), true, false}));
    }
    EXPECT_EQ(pad[CardStack::delete_button], (Button{"Delete", true, false}));
    EXPECT_EQ(pad[CardStack::ok_button], (Button{"OK", true, true}));
    EXPECT_EQ(pad[CardStack::cancel_button], (Button{"Cancel", true, false}));
    cards.activate(CardStack::delete_button);
    pad = cards.top()->buttons();
    EXPECT_FALSE(pad[CardStack::delete_button].enabled);
    EXPECT_FALSE(pad[CardStack::ok_button].enabled);
    EXPECT_TRUE(pad[CardStack::cancel_button].enabled);
}

TEST(CardStack, AYesNoCardAnswersYesFirstAndNoLast) {
    CardStack cards;
    const int by_button = cards.ask_yes_no("Restore?", "Yes", "No");
    EXPECT_EQ(cards.top()->buttons(),
              (std::vector<CardStack::Button>{{"Yes", true, true}, {"No", true, false}}));
    cards.activate(1);
    const int by_enter = cards.ask_yes_no("Restore?", "Yes", "No");
    cards.key(Key::enter);
    const int by_escape = cards.ask_yes_no("Restore?", "Yes", "No");
    cards.key(Key::escape);
    EXPECT_FALSE(cards.open());
    std::vector<std::pair<int, bool>> answers;
    for (const platform::DialogAnswer& a : cards.take_answers()) {
        answers.emplace_back(a.id, a.confirmed);
    }
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{
                           {by_button, false}, {by_enter, true}, {by_escape, false}}));
}

}  // namespace
