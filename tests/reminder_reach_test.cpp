/*
 * Drives the real frame loop by presses at fixed screen points, over a headless platform whose
 * notifications are replaced by a fake that counts calls. One half covers the start menu's
 * question about letting reminders out of the app: when it is asked, when not, and what the
 * options file keeps of it. The other half covers the note on the options screen, which depends on
 * the reach the fake reports. The loop, the fake and the options file share one temporary folder
 * and fixture per test, so counts run on across loops within a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>

#include "loop/frame_loop.h"
#include "platform/headless/headless_platform.h"
#include "save/options.h"
#include "shell/text_width.h"
#include "test_files.h"

namespace {

using Reach = platform::Notifications::Reach;

// A device whose reminders can be let out of the app by asking.
struct FakeNotifications final : platform::Notifications {
    Reach reach_now = Reach::not_allowed;
    bool askable = true;
    int asked = 0;
    int cancelled = 0;
    // Holds the loop's callback, so a test can look at the state between question and answer and
    // then answer when it likes.
    Answered answered;

    void schedule(double /*fire_time*/, std::string_view /*title*/, std::string_view /*text*/,
                  std::string_view /*tag*/) override {}
    void cancel_all() override { ++cancelled; }
    Reach reach() const override { return reach_now; }
    bool can_ask() const override { return askable; }
    void ask(const Answered& a) override {
        ++asked;
        answered = a;
    }
};

class ReminderReachTest : public ::testing::Test {
protected:
    // Filled by position, so the order has to follow the members of Platform; the fake takes the
    // sixth place and everything else stays headless.
    platform::Platform with_fake() {
        platform::Platform& h = headless_.platform();
        return {h.sound,  h.speech,   h.vibrator, h.clock,        h.dialogs,      fake_, h.links,
                h.system, h.facebook, h.ads,      h.record_files, h.sync_servers, h.log, h.random};
    }
    void write_record(const std::string& lines) {
        test_support::spit(dir_ / "savedata.ini", "[save1]\nFirsttime=0\nProgress=111\n" + lines);
    }
    // Opened anew at each call, so a check reads what has reached the file and not what a running
    // loop holds in memory.
    save::Options options() { return save::Options(dir_ / save::Options::file_name); }
    static void frames(loop::FrameLoop& loop, int n) {
        for (int i = 0; i < n; ++i) {
            loop.step();
        }
    }
    // A whole day from the start menu, rests cut short, rated just right, back to the menu.
    static void workout(loop::FrameLoop& loop) {
        const platform::Point presses[] = {{320, 640}, {320, 750}, {320, 850}, {320, 850},
                                           {320, 850}, {320, 850}, {320, 850}, {320, 750},
                                           {320, 850}, {320, 850}};
        for (const platform::Point at : presses) {
            // Frames run before each press, not after, so the screen that the previous press led
            // to has had sixteen frames by the time of the next one.
            frames(loop, 16);
            loop.press(at);
        }
        frames(loop, 2);
    }
    // Looks at the last frame only and wants the whole text equal, so a two-line note is not found
    // by its first line.
    static bool drew(const loop::FrameLoop& loop, const std::string& text) {
        for (const platform::DrawItem& item : loop.last_frame().items()) {
            const auto* t = std::get_if<platform::TextItem>(&item);
            if (t != nullptr && t->text == text) {
                return true;
            }
        }
        return false;
    }

    // Declaration order matters from here on: dir_ refers into folder_, and with_fake() reads
    // headless_ and hands on fake_, so platform_ has to come last.
    test_support::TestFolder folder_{"bw-reminder-reach-"};
    const std::filesystem::path& dir_ = folder_.path();
    platform::headless::HeadlessPlatform headless_{{}};
    FakeNotifications fake_;
    platform::Platform platform_ = with_fake();
};

TEST_F(ReminderReachTest, TheStartMenuAsksOnceEverAfterTheFirstBookedWorkoutAndKeepsTheAnswer) {
    write_record("");
    {
        loop::FrameLoop loop(dir_, platform_);
        frames(loop, 2);
        EXPECT_EQ(fake_.asked, 0);  // nothing booked yet
        workout(loop);
        ASSERT_EQ(loop.runtime().live_screens().back()->name(), "start_control");
        ASSERT_EQ(fake_.asked, 1);
        // Kept before any answer: a page closed over the question does not ask it again.
        EXPECT_EQ(options().text(save::option::asked_reminders, ""), "asked");
        // The answer replaces the "asked" that was stored when the question went out.
        fake_.answered(false);
        EXPECT_EQ(options().text(save::option::asked_reminders, ""), "not now");
        frames(loop, 2);
        workout(loop);
        EXPECT_EQ(fake_.asked, 1);
    }
    // A second loop over the same folder stands for a restart: the first loop is gone, so only
    // what was saved can hold the question back.
    loop::FrameLoop again(dir_, platform_);
    frames(again, 2);
    EXPECT_EQ(fake_.asked, 1);
}

TEST_F(ReminderReachTest, NoQuestionWithRemindersOffOrWhereNothingCanBeAsked) {
    // Each pass has a single reason for silence: first reminders are off though asking is
    // possible, then they are on but nothing can be asked.
    for (const bool askable : {true, false}) {
        SCOPED_TRACE(askable ? "reminders off" : "nothing to ask");
        write_record("");
        // Both passes share the folder, so the options of the first must go before the second sets
        // its own.
        std::filesystem::remove(dir_ / save::Options::file_name);
        options().set_flag(save::option::reminders, !askable);
        fake_.askable = askable;
        fake_.asked = 0;
        loop::FrameLoop loop(dir_, platform_);
        frames(loop, 2);
        workout(loop);
        // Makes sure the workout got back to the menu, where the question would come; otherwise a
        // count of zero would prove nothing.
        ASSERT_EQ(loop.runtime().live_screens().back()->name(), "start_control");
        EXPECT_EQ(fake_.asked, 0);
        EXPECT_EQ(options().text(save::option::asked_reminders, ""), "");
    }
}

TEST_F(ReminderReachTest, TheOptionsSayWhenRemindersComeWhereTheyCannotComeAnyTime) {
    fake_.askable = false;
    loop::FrameLoop loop(dir_, platform_);
    frames(loop, 15);
    loop.press({320, 850});  // settings
    frames(loop, 16);
    loop.press({320, 665});  // options
    frames(loop, 16);
    ASSERT_EQ(loop.runtime().live_screens().back()->name(), "options_control");

    const std::string open_app = "Reminders show when you open the app.";
    const std::pair<Reach, std::string> cases[] = {
        {Reach::anywhere, ""},
        {Reach::in_app, open_app},
        {Reach::not_allowed,
         "Reminders show when you open the app:\nnotifications are off for it here."},
        {Reach::while_open,
         "Reminders show while the app is open:\nthis browser cannot wake it for them."},
    };
    for (const auto& [reach, words] : cases) {
        // Changed with the screen already open: one frame is enough for the note to follow the new
        // reach.
        fake_.reach_now = reach;
        frames(loop, 1);
        int notes = 0;
        for (const platform::DrawItem& item : loop.last_frame().items()) {
            const auto* t = std::get_if<platform::TextItem>(&item);
            // rfind with position 0 tests for a prefix, which all three notes share, so a wrong
            // note is caught as well as a missing one.
            if (t != nullptr && t->text.rfind("Reminders show", 0) == 0) {
                ++notes;
                EXPECT_EQ(t->text, words);
                EXPECT_EQ(t->at.y, 742);
                // Two lines at most, each within the layout's margins.
                int lines = 0;
                for (std::size_t start = 0; start <= t->text.size(); ++lines) {
                    // min turns "no further newline" into the end of the text. For "ab\ncd" end is
                    // 2, then 5; start becomes 6, past the size of 5, and the count stops at two.
                    const std::size_t end = std::min(t->text.find('\n', start), t->text.size());
                    EXPECT_LT(shell::text_width(t->font, t->text.substr(start, end - start)), 580);
                    start = end + 1;
                }
                EXPECT_LE(lines, 2);
            }
        }
        // With reach anywhere the expected words are empty, and then no note may be drawn at all.
        EXPECT_EQ(notes, words.empty() ? 0 : 1);
    }

    // Switched off, none come at all, so there is nothing to say; the booked ones go.
    fake_.reach_now = Reach::in_app;
    frames(loop, 1);
    ASSERT_TRUE(drew(loop, open_app));
    // This point is the reminders switch; the same press turns them off here and on again below.
    loop.press({500, 454});
    frames(loop, 1);
    EXPECT_FALSE(drew(loop, open_app));
    EXPECT_EQ(fake_.cancelled, 1);
    loop.press({500, 454});  // on again: nothing booked to drop
    frames(loop, 1);
    EXPECT_TRUE(drew(loop, open_app));
    EXPECT_EQ(fake_.cancelled, 1);
}

}  // namespace
