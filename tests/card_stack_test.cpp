/*
 * Drives the stack of dialog cards and the server form directly, with no window. The tests open
 * cards, press buttons by index through activate() or keys through key(), and look at the effect
 * in top(). Questions return an id, and their answers wait under that id until take_answers()
 * collects them; plain cards and the form call back instead. Input goes to the top card, so the
 * order in which cards are opened and closed matters throughout.
 */
#include "device/card_stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::CardStack;
using Key = CardStack::Key;

// Enters a number once by button and once by key, then shows that an empty entry can be cancelled
// but not confirmed.
TEST(CardStack, WholeNumberCardAnswersByButtonsAndKeys) {
    CardStack cards;
    const int first = cards.ask_whole_number("How many?", 2);
    // The preset is selected: the first digit replaces it.
    cards.activate(7);
    // By now the preset is gone, so this digit is appended to the 7 and makes 75.
    cards.key(Key::digit, 5);
    EXPECT_EQ(cards.top()->entry.text(), "75");
    cards.activate(CardStack::ok_button);
    EXPECT_FALSE(cards.open());

    const int second = cards.ask_whole_number("Again?", 4);
    // Ids go up by one from question to question, so a caller can tell two answers apart.
    EXPECT_EQ(second, first + 1);
    cards.key(Key::backspace);  // clears the selected preset
    cards.key(Key::enter);      // nothing to confirm: the card stays
    cards.activate(CardStack::ok_button);
    EXPECT_TRUE(cards.open());
    cards.key(Key::escape);
    EXPECT_FALSE(cards.open());

    const std::vector<platform::DialogAnswer> answers = cards.take_answers();
    // The cancelled question is answered too, with confirmed false. Answers come in the order the
    // cards were closed.
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(answers[0].id, first);
    EXPECT_TRUE(answers[0].confirmed);
    EXPECT_EQ(answers[0].value, 75);
    EXPECT_EQ(answers[1].id, second);
    EXPECT_FALSE(answers[1].confirmed);
    // Taking the answers hands them over once; a second call finds none.
    EXPECT_TRUE(cards.take_answers().empty());
}

TEST(CardStack, NewestCardOnTopAndAChoiceMayOpenTheNext) {
    CardStack cards;
    std::vector<int> chosen;
    // No choices are given, so the card gets a single OK, as the "Logged in" card shows further
    // down.
    cards.card("Reminder", "Time to Workout!", {});
    cards.card("Log in", "Allow?",
               {{"Allow",
                 [&] {
                     // Opens a card from inside the callback of the card being closed. The new
                     // card must survive that, and the old one must be the one that goes.
                     chosen.push_back(1);
                     cards.card({}, "Logged in", {});
                 }},
                {"Don't allow", [&] { chosen.push_back(2); }}});
    ASSERT_EQ(cards.count(), 2U);
    EXPECT_EQ(cards.top()->title, "Log in");

    const auto before = cards.version();
    cards.key(Key::enter);  // the first choice
    // Compared by order alone, so a change may raise the version by more than one.
    EXPECT_GT(cards.version(), before);
    EXPECT_EQ(chosen, std::vector<int>{1});
    // "Reminder" and "Logged in": the card that was answered has left.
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

// Two cards are opened after the pinned one, yet it keeps the top and takes the input until
// unpin() removes it.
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
    // With one choice, Enter (the first) and Escape (the last) both mean "Try again", so together
    // with the button it runs three times.
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(cards.top()->title, "Elsewhere");
    EXPECT_TRUE(cards.take_answers().empty());
    cards.unpin();
    EXPECT_FALSE(cards.pinned());
    // The newest of the others comes up next, and its answer goes to the question's own id.
    EXPECT_EQ(cards.top()->text, "Sure?");
    cards.activate(0);
    const auto answers = cards.take_answers();
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].id, question);
    EXPECT_EQ(cards.top()->text, "newer");
}

// Compares the buttons as label, enabled and a mark. The mark is set on the first choice of a
// plain card and on OK on the number pad.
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
    // Cancel has the highest index, so the pad has one button more than that.
    ASSERT_EQ(pad.size(), CardStack::cancel_button + 1);
    for (std::size_t d = 0; d <= 9; ++d) {
        EXPECT_EQ(pad[d], (Button{std::to_string(d), true, false}));
    }
    EXPECT_EQ(pad[CardStack::delete_button], (Button{"Delete", true, false}));
    EXPECT_EQ(pad[CardStack::ok_button], (Button{"OK", true, true}));
    EXPECT_EQ(pad[CardStack::cancel_button], (Button{"Cancel", true, false}));
    // The preset 7 is still selected, so one Delete empties the entry. Delete and OK then have
    // nothing to work on and are disabled, while Cancel remains.
    cards.activate(CardStack::delete_button);
    pad = cards.top()->buttons();
    EXPECT_FALSE(pad[CardStack::delete_button].enabled);
    EXPECT_FALSE(pad[CardStack::ok_button].enabled);
    EXPECT_TRUE(pad[CardStack::cancel_button].enabled);
}

// Index 1 and Escape both answer no, Enter answers yes, and each closes its card before the next
// is asked.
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

namespace {

// The value is the index of the label. "Off" at index 2 is a confirmed answer, while Escape gives
// the last label, index 2 of three, unconfirmed. Callers must therefore look at confirmed before
// they use the value.
TEST(CardStack, AChoiceAnswersWithTheIndexChosenAndItsLastIsTheWayOut) {
    CardStack cards;
    const int id = cards.ask_choice("Sync through?", {"A folder", "A server", "Off", "Cancel"});
    cards.activate(2);
    cards.ask_choice("Again?", {"A folder", "A server", "Cancel"});
    cards.key(Key::escape);
    cards.ask_choice("Once more?", {"A folder", "Cancel"});
    cards.key(Key::enter);
    const std::vector<platform::DialogAnswer> answers = cards.take_answers();
    ASSERT_EQ(answers.size(), 3U);
    EXPECT_EQ(answers[0].id, id);
    EXPECT_TRUE(answers[0].confirmed);
    EXPECT_EQ(answers[0].value, 2);
    EXPECT_FALSE(answers[1].confirmed);
    EXPECT_EQ(answers[1].value, 2);
    EXPECT_TRUE(answers[2].confirmed);
    EXPECT_EQ(answers[2].value, 0);
}

// Follows the form through a refusal: the callback receives the fields after the form has closed,
// and may open a new one at once.
TEST(CardStack, TheFormHandsItsFieldsOverOnceClosedAndMayBeOpenedAgainFromThere) {
    CardStack cards;
    std::vector<platform::SyncServer> sent;
    // Declared before it is assigned, because the lambda captures it by reference to pass itself
    // on to the second form.
    std::function<void(const platform::SyncServer&)> told;
    told = [&](const platform::SyncServer& s) {
        sent.push_back(s);
        // As a refused address does: the form again, over nothing left of the first one.
        EXPECT_FALSE(cards.open());
        // Just the first call asks again, so the second form is left open for the checks below.
        if (sent.size() == 1) {
            cards.ask_server({s.url, s.user, {}}, "Refused.", told);
        }
    };
    cards.ask_server({"http://example.org/", "anna", "never shown"}, "Where?", told);
    ASSERT_EQ(cards.top()->kind, CardStack::Kind::form);
    // The password passed in is not put into the form, and the caret waits in that field.
    EXPECT_EQ(cards.top()->form.text(platform::ServerForm::Field::password), "");
    EXPECT_EQ(cards.top()->form.focused(), platform::ServerForm::Field::password);
    // Were this key taken as text too, the password sent would be "4pw" and not "pw".
    cards.key(Key::digit, 4);  // typed as text, not as a key
    cards.edit_form([](platform::ServerForm& f) { f.type("pw"); });
    // Goes back from the password to the user field, where the backspace turns "anna" into "ann".
    // Enter then sends the form from there.
    cards.key(Key::back_tab);
    cards.key(Key::backspace);
    cards.key(Key::enter);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].url, "http://example.org/");
    EXPECT_EQ(sent[0].user, "ann");
    EXPECT_EQ(sent[0].password, "pw");
    ASSERT_TRUE(cards.open());
    EXPECT_EQ(cards.top()->text, "Refused.");
    cards.key(Key::escape);
    EXPECT_FALSE(cards.open());
    // Escape closed the second form without calling back.
    EXPECT_EQ(sent.size(), 1U);
    // With no form open there is nothing to edit, and the call says so by returning false.
    EXPECT_FALSE(cards.edit_form([](platform::ServerForm&) {}));
}

// What typing does to a field, whatever the characters: the caret moves by whole characters, and
// nothing that would break a line or a character gets in.
TEST(ServerForm, TypingKeepsWholeCharactersAndNoControls) {
    using platform::ServerForm;
    // edit runs on a fresh form, where typing goes to the address field. caret is counted in
    // bytes, not in characters.
    struct Case {
        const char* name;
        std::function<void(ServerForm&)> edit;
        std::string text;
        std::size_t caret;
    };
    // Leaves one byte free, so the two-byte character typed later does not fit and has to be
    // refused whole.
    const std::string long_text(ServerForm::max_length - 1, 'a');
    const std::vector<Case> cases = {
        {"line breaks and tabs dropped", [](ServerForm& f) { f.type("a\nb\tc\r\x7F"); }, "abc", 3},
        {"a left over a two-byte character",
         [](ServerForm& f) {
             // Four bytes for three characters: the caret goes from 4 to 3, then over both bytes
             // of the middle one to 1, and typing the dash leaves it at 2.
             f.type("x\xC3\xA9y");
             f.left();
             f.left();
             f.type("-");
         },
         "x-\xC3\xA9y", 2},
        {"backspace takes a whole character",
         [](ServerForm& f) {
             // Two letters of two bytes each, so one backspace must leave two bytes.
             f.type("\xD0\xB4\xD0\xB0");
             f.backspace();
         },
         "\xD0\xB4", 2},
        {"delete ahead of the caret",
         [](ServerForm& f) {
             // The literal is split so that the 1 is not read as a further digit of the escape
             // before it.
             f.type(
                 "\xE2\x82\xAC"
                 "1");
             f.home();
             f.erase_forward();
         },
         "1", 0},
        {"broken bytes replaced", [](ServerForm& f) { f.type("a\xFF"); }, "a\xEF\xBF\xBD", 4},
        {"no further than the longest, nor halfway into a character",
         [&long_text](ServerForm& f) {
             f.type(long_text);
             f.type("\xC3\xA9");
         },
         long_text, ServerForm::max_length - 1},
    };
    for (const Case& c : cases) {
        ServerForm form;
        c.edit(form);
        EXPECT_EQ(form.text(ServerForm::Field::url), c.text) << c.name;
        EXPECT_EQ(form.caret(), c.caret) << c.name;
    }
    // One dot for each character and not for each byte: five bytes, four characters, four dots.
    EXPECT_EQ(ServerForm::dots("p\xC3\xA4ss"), "\u2022\u2022\u2022\u2022");
}

}  // namespace
