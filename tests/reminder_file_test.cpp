/*
 * Exercises the reminder file from both ends: text through parse and serialise, and a real file in
 * a temporary folder through add, take_due and load. Fire times are day numbers with a fraction
 * for the time of day. The last test makes rewriting fail by lowering the process's file size
 * limit, then checks that the ReminderFile object itself still keeps a reminder from coming out
 * twice.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "base/line_fields.h"
#include "device/reminder_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using platform::ReminderFile;

TEST(ReminderFile, ParsesForgivinglyAndRoundTrips) {
    // Lines one, six and eight survive. The others lack a finite number that fills the whole first
    // field, or have too few fields; "20001x" shows that a number with a tail is refused, not cut
    // short.
    const std::string text =
        "20000.5\tTime to Workout!\tDay 3\tdaily_reward\n"
        "not a number\tTitle\tText\ttag\n"
        "20001\tonly three\tfields\n"
        "20001x\tTitle\tText\ttag\n"
        "\n"
        "20002.25\tTab\\there\tline\\nbreak and \\\\ slash\tdaily_reward\r\n"
        "inf\tTitle\tText\ttag\n"
        "20003\tno final newline\tText\ttag";
    const auto got = ReminderFile::parse(text);
    ASSERT_EQ(got.size(), 3U);
    EXPECT_EQ(got[0].fire_time, 20000.5);
    EXPECT_EQ(got[0].title, "Time to Workout!");
    EXPECT_EQ(got[0].tag, "daily_reward");
    EXPECT_EQ(got[1].title, "Tab\there");
    EXPECT_EQ(got[1].text, "line\nbreak and \\ slash");
    // That line ends in \r\n, so the tag matches only if the carriage return is dropped.
    EXPECT_EQ(got[1].tag, "daily_reward");
    EXPECT_EQ(got[2].title, "no final newline");

    const auto again = ReminderFile::parse(ReminderFile::serialise(got));
    ASSERT_EQ(again.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(again[i].fire_time, got[i].fire_time) << i;
        EXPECT_EQ(again[i].title, got[i].title) << i;
        EXPECT_EQ(again[i].text, got[i].text) << i;
    }
    // A fire time keeps its second.
    const double t = 20000 + 12345.0 / 86400;
    // Compared exactly, so the written number needs enough digits to read back as the same double;
    // one second is only about 0.0000116 of a day.
    EXPECT_EQ(ReminderFile::parse(ReminderFile::serialise({{t, "a", "b", "c"}}))[0].fire_time, t);
}

TEST(ReminderFile, TakesOutOnlyWhatHasComeDue) {
    const test_support::TestFolder dir("bw-reminder-file-");
    ReminderFile file(dir.path() / "reminders.txt");
    // Taking from a file that does not exist gives nothing and must not create it.
    EXPECT_TRUE(file.take_due(1e9).empty());
    EXPECT_FALSE(fs::exists(dir.path() / "reminders.txt"));

    // Added out of order on purpose: what is due must come out by fire time, 10 before 20.
    ASSERT_TRUE(file.add({30, "third", "", "t"}));
    ASSERT_TRUE(file.add({10, "first", "", "t"}));
    ASSERT_TRUE(file.add({20, "second", "", "t"}));
    EXPECT_TRUE(file.take_due(9.5).empty());
    // The bound is inclusive: a reminder for exactly 20 is due at 20.
    const auto due = file.take_due(20);
    ASSERT_EQ(due.size(), 2U);
    EXPECT_EQ(due[0].title, "first");
    EXPECT_EQ(due[1].title, "second");
    EXPECT_TRUE(file.take_due(25).empty());
    const auto left = file.load();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].title, "third");
    EXPECT_EQ(file.take_due(30).size(), 1U);
    EXPECT_TRUE(file.load().empty());
}

// Writes beyond a few bytes fail while it lives (root too is held to it); reading is unaffected.
class SmallFileLimit {
public:
    SmallFileLimit() {
        // Ignored before the limit drops, because the signal's default action ends the process;
        // ignored, the oversized write returns an error instead.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        // Only the soft limit changes. The hard one stays, so the destructor can raise the limit
        // again without privileges.
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFileLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    SmallFileLimit(const SmallFileLimit&) = delete;
    SmallFileLimit& operator=(const SmallFileLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST(ReminderFile, ADueReminderIsHandedOutOnceEvenWhenTheFileCannotBeRewritten) {
    const test_support::TestFolder dir("bw-reminder-file-");
    const fs::path path = dir.path() / "reminders.txt";
    ReminderFile file(path);
    ASSERT_TRUE(file.add({10, "due", "", "t"}));
    ASSERT_TRUE(file.add({50, "later", "", "t"}));
    {
        const SmallFileLimit limit;
        ASSERT_EQ(file.take_due(20).size(), 1U);
        // Read straight from disk, since load() already leaves out the reminder that was handed
        // out.
        EXPECT_EQ(ReminderFile::parse(base::read_whole_file(path)).size(), 2U)
            << "still in the file";
        EXPECT_TRUE(file.take_due(30).empty()) << "shown once";
        EXPECT_EQ(file.load().size(), 1U);
    }
    // The next rewrite that goes through drops it for good, and adds what came meanwhile.
    ASSERT_TRUE(file.add({60, "new", "", "t"}));
    const auto left = ReminderFile::parse(base::read_whole_file(path));
    ASSERT_EQ(left.size(), 2U);
    EXPECT_EQ(left[0].title, "later");
    EXPECT_EQ(left[1].title, "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
    const auto due = file.take_due(100);
    EXPECT_EQ(due.size(), 2U);
}

}  // namespace
