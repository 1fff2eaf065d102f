/*
 * Drives a DeviceSession on fake ports and checks how it stands between a device and the app: open
 * cards take input first, due reminders become notifications or cards, and frames keep to a fixed
 * grid. The tests act as the adapter would, with presses, keys and reminder polls, then look at
 * the cards, the DeviceInput and the reminder file in a temporary folder. The session owns its
 * notifier, so the fake ones keep their state in the test's own variables, through pointers.
 * Reminder tests without a clock of their own book around the system's time.
 */
#include "device/device_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "base/local_time.h"
#include "device/reminder_file.h"
#include "test_files.h"

namespace {

using platform::CardStack;
using platform::DeviceInput;
using platform::DeviceSession;
using platform::Key;
using platform::Point;

// One class serves four ports, but each port owns its object, so quiet_device makes four of them.
struct Quiet final : platform::Sound, platform::Links, platform::System, platform::DebugLog {
    void click() override {}
    void open(std::string_view /*url*/) override {}
    bool is_ios() const override { return false; }
    void power_saving_off() override {}
    void write(std::string_view /*line*/) override {}
};

// Leaves the clock and the notifier unset; a test that needs one adds it before the ports move
// into the session.
platform::DevicePorts quiet_device() {
    platform::DevicePorts ports;
    ports.sound = std::make_unique<Quiet>();
    ports.links = std::make_unique<Quiet>();
    ports.system = std::make_unique<Quiet>();
    ports.log = std::make_unique<Quiet>();
    return ports;
}

// A notification service that takes reminders while it is up.
struct FakeNotifier final : platform::ReminderNotifier {
    FakeNotifier(std::vector<platform::Reminder>& s, bool& u, bool& o)
        : shown(&s), up(&u), opened(&o) {}
    // The variables pointed to belong to the test and must be declared before the session, so that
    // they outlive it.
    std::vector<platform::Reminder>* shown;
    bool* up;
    bool* opened;
    bool show(const platform::Reminder& r) override {
        if (*up) {
            shown->push_back(r);
        }
        // False tells the session that the reminder was not shown, and it then puts up a card
        // instead.
        return *up;
    }
    // Reading clears the flag, so one opening is reported once.
    bool take_opened() override { return std::exchange(*opened, false); }
};

class DeviceSessionTest : public ::testing::Test {
protected:
    // Declared before session_, which is built on its path and so has to go first.
    test_support::TestFolder dir_{"bw-device-session-"};
    DeviceSession session_{quiet_device(), dir_.path(), 1};
    DeviceInput input_;
};

TEST_F(DeviceSessionTest, AnOpenCardTakesEveryPressAndKeyTheAppGetsTheRestInOrder) {
    platform::Platform& p = session_.platform();
    const int first = p.dialogs.ask_whole_number("How many?", 2);
    const int second = p.dialogs.ask_whole_number("And now?", 0);

    // The newest card is on top: emptied, Return cannot confirm it; Tab and Space are its too.
    EXPECT_FALSE(session_.press({320, 480}));
    // Backspace empties the preset 0, so Enter finds no number to confirm. The other keys do
    // nothing to the card, yet must not reach the app either.
    for (Key k : {Key::backspace, Key::enter, Key::tab, Key::space, Key::down}) {
        session_.key(k);
    }
    session_.take_input(input_);
    EXPECT_TRUE(input_.answers.empty());
    EXPECT_TRUE(input_.events.empty());
    EXPECT_EQ(session_.cards().count(), 2U);

    // Escape closes the top card, the second question, unconfirmed. The digits then go to the
    // first one: 4 replaces its preset and 2 follows, giving 42.
    session_.key(Key::escape);
    session_.key(Key::digit_4);  // replaces the preset 2
    session_.key(Key::digit_2);
    session_.key(Key::enter);
    EXPECT_FALSE(session_.cards().open());

    // Closed: presses and keys are the app's, in the order they came.
    EXPECT_TRUE(session_.press({10, 20}));
    session_.key(Key::back_tab);
    session_.key(Key::enter);
    session_.take_input(input_);
    // Answers come in the order the cards closed, not the order they were asked, so the second
    // question is first.
    ASSERT_EQ(input_.answers.size(), 2U);
    EXPECT_EQ(input_.answers[0].id, second);
    EXPECT_FALSE(input_.answers[0].confirmed);
    EXPECT_EQ(input_.answers[1].id, first);
    EXPECT_TRUE(input_.answers[1].confirmed);
    EXPECT_EQ(input_.answers[1].value, 42);
    using Event = std::variant<Point, Key>;
    // Presses and keys share one list, which is what keeps their order across the two kinds.
    EXPECT_EQ(input_.events, (std::vector<Event>{Point{10, 20}, Key::back_tab, Key::enter}));

    // input_ still holds the last batch here, so this also shows that a take replaces the old
    // contents rather than adding to them.
    session_.take_input(input_);
    EXPECT_TRUE(input_.answers.empty());
    EXPECT_TRUE(input_.events.empty());
}

// A clock the test moves.
struct SetClock final : platform::Clock {
    // In days, so a second is 1/86400 of a unit.
    double at = 20000;
    double now() const override { return at; }
    platform::CalendarDate local_date(double /*date_time*/) const override { return {1, 1, 2024}; }
};

TEST(DeviceSessionReminders, DueOnesBecomeCardsAtTheStartWhenBookedOnesFallDueAndOnceASecond) {
    constexpr double second = 1.0 / 86400;
    test_support::TestFolder dir{"bw-device-reminders-"};
    // Shared, so the test can go on moving the clock after the session has taken its ports.
    auto clock = std::make_shared<SetClock>();
    platform::DevicePorts ports = quiet_device();
    ports.clock = clock;
    platform::ReminderFile file(dir.path() / platform::FileNotifications::file_name);
    // Due a day ago and written before the session exists, as if left over from an earlier run.
    ASSERT_TRUE(file.add({clock->at - 1, "Back Workout", "Time to Workout!", "t"}));
    DeviceSession session(std::move(ports), dir.path(), 1);
    session.poll_reminders();
    ASSERT_EQ(session.cards().count(), 1U);
    EXPECT_EQ(session.cards().top()->text, "Time to Workout!");
    EXPECT_EQ(session.frames_until_due(), std::nullopt) << "nothing booked: nothing to wake for";

    // One booked through the port wakes the adapter when it falls due and shows at that poll.
    session.platform().notifications.schedule(clock->at + 2 * second, "Back Workout", "Again", "t");
    // Two seconds ahead, counted in frames: twice frames_per_second.
    EXPECT_EQ(session.frames_until_due(), 2 * DeviceSession::frames_per_second);
    // Half a second short of the due time: this poll shows nothing and half a second's frames
    // remain. The next half second brings the clock to the due time exactly, which already counts
    // as due.
    clock->at += 1.5 * second;
    session.poll_reminders();
    EXPECT_EQ(session.cards().count(), 1U);
    EXPECT_EQ(session.frames_until_due(), DeviceSession::frames_per_second / 2);
    clock->at += 0.5 * second;
    session.poll_reminders();
    ASSERT_EQ(session.cards().count(), 2U);
    EXPECT_EQ(session.cards().top()->text, "Again");
    // A reminder leaves the file once shown, or a later poll would bring it up again.
    EXPECT_TRUE(file.load().empty());
    EXPECT_EQ(session.frames_until_due(), std::nullopt);

    // One another process puts in the file is read at the first poll a second after the last.
    ASSERT_TRUE(file.add({clock->at - second, "Back Workout", "Put back", "t"}));
    // The reminder was already due when it was added, so only the reading of the file holds it
    // back: half a second after the last read it is not seen, a full second after it is.
    clock->at += 0.5 * second;
    session.poll_reminders();
    EXPECT_EQ(session.cards().count(), 2U);
    clock->at += 0.5 * second;
    session.poll_reminders();
    ASSERT_EQ(session.cards().count(), 3U);
    EXPECT_EQ(session.cards().top()->text, "Put back");
}

TEST(DeviceSessionNotifier, ARunningAppShowsDueRemindersAsNotificationsAndCardsOnlyWhenTheyFail) {
    test_support::TestFolder dir{"bw-device-notifier-"};
    std::vector<platform::Reminder> shown;
    bool up = true;
    bool opened = false;
    platform::DevicePorts ports = quiet_device();
    ports.notifier = std::make_unique<FakeNotifier>(shown, up, opened);
    DeviceSession session(std::move(ports), dir.path(), 1);
    // Runs a second's worth of frames back to back, without waiting for real time to pass.
    const auto second = [&session] {
        for (int frame = 0; frame < DeviceSession::frames_per_second; ++frame) {
            session.poll_reminders();
        }
    };

    session.poll_reminders();
    const double now = base::system_now();
    session.platform().notifications.schedule(now - 1, "Time to Workout!", "Falls due", "t");
    second();
    ASSERT_EQ(shown.size(), 1U);
    // The notifier gets the whole reminder as it was booked, time and tag included.
    EXPECT_EQ(shown[0], (platform::Reminder{now - 1, "Time to Workout!", "Falls due", "t"}));
    EXPECT_FALSE(session.cards().open());

    // The service gone, the reminder is still shown, as a card.
    up = false;
    session.platform().notifications.schedule(now - 1, "Time to Workout!", "No service", "t");
    second();
    // Still the one from before: the failed attempt recorded nothing.
    EXPECT_EQ(shown.size(), 1U);
    ASSERT_EQ(session.cards().count(), 1U);
    EXPECT_EQ(session.cards().top()->text, "No service");
    // Falling back to a card also takes the reminder out of the file.
    EXPECT_TRUE(
        platform::ReminderFile(dir.path() / platform::FileNotifications::file_name).load().empty());

    EXPECT_FALSE(session.take_opened());
    opened = true;
    EXPECT_TRUE(session.take_opened());
    EXPECT_FALSE(session.take_opened());
}

// A browser's notifications: shown with the app closed only once the user lets them.
struct AskingNotifier final : platform::ReminderNotifier {
    explicit AskingNotifier(int& a) : asks(&a) {}
    int* asks;
    bool show(const platform::Reminder& /*r*/) override { return true; }
    bool take_opened() override { return false; }
    // The count of questions doubles as the permission: one ask and notifications reach the user
    // anywhere, as if the user always agreed.
    platform::Notifications::Reach reach() const override {
        return *asks > 0 ? platform::Notifications::Reach::anywhere
                         : platform::Notifications::Reach::not_allowed;
    }
    bool can_ask() const override { return true; }
    void ask() override { ++*asks; }
};

TEST(DeviceSessionNotifier, TheQuestionIsACardAndOnlyRemindMeAsksTheDevice) {
    using Reach = platform::Notifications::Reach;
    // Each answer gets its own folder, notifier and session, so the first leaves nothing behind
    // for the second.
    for (const bool remind : {true, false}) {
        SCOPED_TRACE(remind ? "Remind me" : "Not now");
        test_support::TestFolder dir{"bw-device-ask-"};
        int asks = 0;
        platform::DevicePorts ports = quiet_device();
        ports.notifier = std::make_unique<AskingNotifier>(asks);
        DeviceSession session(std::move(ports), dir.path(), 1);
        platform::Notifications& n = session.platform().notifications;
        EXPECT_TRUE(n.can_ask());
        EXPECT_EQ(n.reach(), Reach::not_allowed);

        // A list rather than a single flag, so that a callback run twice, or not at all, would
        // show.
        std::vector<bool> answers;
        n.ask([&answers](bool r) { answers.push_back(r); });
        const CardStack::Card* card = session.cards().top();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->title, "Reminders");
        ASSERT_EQ(card->buttons().size(), 2U);
        EXPECT_EQ(card->buttons()[0], (CardStack::Button{"Remind me", true, true}));
        EXPECT_EQ(card->buttons()[1], (CardStack::Button{"Not now", true, false}));
        // Return takes the first, Escape the last, as on every card.
        session.key(remind ? Key::enter : Key::escape);
        EXPECT_FALSE(session.cards().open());
        EXPECT_EQ(answers, std::vector<bool>{remind});
        // The device's own question comes only after a yes on the card; a no leaves the count at 0
        // and the reach as it was.
        EXPECT_EQ(asks, remind ? 1 : 0);
        EXPECT_EQ(n.reach(), remind ? Reach::anywhere : Reach::not_allowed);
    }
}

TEST_F(DeviceSessionTest, CancelledRemindersNeverComeAndADeviceWithNoServiceShowsThemInTheApp) {
    platform::Notifications& n = session_.platform().notifications;
    // quiet_device sets no notifier, so cards inside the app are all that is left.
    EXPECT_EQ(n.reach(), platform::Notifications::Reach::in_app);
    EXPECT_FALSE(n.can_ask());
    n.ask({});  // nothing to ask here
    EXPECT_FALSE(session_.cards().open());

    const double now = base::system_now();
    // One is already due and one is a day ahead. The first would become a card at the next poll,
    // so the cancel has to come before it.
    n.schedule(now - 1, "Time to Workout!", "Booked", "t");
    n.schedule(now + 1, "Time to Workout!", "Later", "t");
    n.cancel_all();
    session_.poll_reminders();
    EXPECT_FALSE(session_.cards().open());
    EXPECT_TRUE(platform::ReminderFile(dir_.path() / platform::FileNotifications::file_name)
                    .load()
                    .empty());
}

TEST_F(DeviceSessionTest, FramesComeOnAFixedGridInTheDevicesCounter) {
    EXPECT_FALSE(session_.frames_started());
    session_.start_frames(3000, 9000);  // a frame is 100 counts
    EXPECT_TRUE(session_.frame_due(9000, 0));
    // The next frame is counted from the grid, 9000 + 100, not from the moment this one ended,
    // which would give 9140 and let the frames drift.
    EXPECT_EQ(session_.frame_done(9040), 9100U);
    // At 9090 the frame of 9100 is 10 counts away: not due with no leeway, due with a leeway of
    // 10.
    EXPECT_FALSE(session_.frame_due(9090, 0));
    EXPECT_TRUE(session_.frame_due(9090, 10));  // close enough to run now
    // Done a little before its time, the next frame still keeps to the grid.
    EXPECT_EQ(session_.frame_done(9090), 9200U);
    // After a stall the grid stays: the frames it missed are owed, and run unseen they are paid.
    EXPECT_EQ(session_.frame_done(9500), 9300U);
    EXPECT_EQ(session_.frames_owed(9500), 2U);  // 9400 and 9500, beyond the one due at 9300
    // Two unseen frames move the due time from 9300 to 9500. At 9510 that one is due and none
    // beyond it, so nothing is owed, and finishing it leads to 9600.
    session_.ran_unseen(2);
    EXPECT_EQ(session_.frames_owed(9510), 0U);
    EXPECT_EQ(session_.frame_done(9510), 9600U);
}

}  // namespace
