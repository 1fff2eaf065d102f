#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "loop/frame_loop.h"
#include "platform/headless/headless_platform.h"
#include "save/save_keys.h"
#include "save/save_session.h"
#include "test_files.h"

namespace {

class FrameLoopTest : public ::testing::Test {
protected:
    test_support::TestFolder folder_{"bw-frame-loop-"};
    const std::filesystem::path& dir_ = folder_.path();
    platform::headless::HeadlessPlatform headless_{{}};
    loop::FrameLoop loop_{dir_, headless_.platform()};
};

TEST_F(FrameLoopTest, SaysWhenTheFrameDrewSomethingNew) {
    EXPECT_TRUE(loop_.step());  // the first frame is always new
    EXPECT_FALSE(loop_.step());
    // Training: a new scene, a new picture.
    for (int i = 0; i < 15; ++i) loop_.step();
    loop_.press({320, 640});
    loop_.step();
    EXPECT_TRUE(loop_.step());
    EXPECT_EQ(loop_.runtime().live_screens().back()->name(), "training_control");
}

TEST_F(FrameLoopTest, AnIdleStartMenuChangesItsPictureAFewTimesASecond) {
    // The window draws only changed frames; an idle menu must leave it nearly nothing to do.
    int changed = 0;
    constexpr int seconds = 30;
    for (int i = 0; i < seconds * 30; ++i) {
        changed += loop_.step() ? 1 : 0;
    }
    EXPECT_LE(changed, 3 * seconds);
    EXPECT_GE(changed, seconds);  // but it still moves
}

// The same app twice on the same wall clock: one runs every frame; the other sleeps as the
// adapters do, waking at its next due frame or for a press, and skipping the frames between.
class SleepingLoopTest : public ::testing::Test {
protected:
    // Runs `frames` frames of wall clock; a press, when given, comes in the first of them. Fails
    // the test where the sleeping app shows another picture than the one that runs every frame.
    void run(long long frames, std::optional<platform::Point> press = {}) {
        for (long long i = 0; i < frames; ++i, ++wall_) {
            every_.advance_frame();
            sleeper_.advance_frame();
            if (press && i == 0) {
                every_loop_.press(*press);
            }
            every_loop_.step();
            const long long next = sleeping_.runtime().frame_number();
            if ((press && i == 0) || (due_ && next + *due_ - 1 == wall_)) {
                ASSERT_EQ(sleeping_.catch_up(wall_ - next, [] { return false; }), wall_ - next);
                if (press && i == 0) {
                    sleeping_.press(*press);
                }
                sleeping_.step();
                due_ = sleeping_.frames_until_due();
                ++wakes_;
            }
            ASSERT_EQ(sleeping_.last_frame(), every_loop_.last_frame()) << "at frame " << wall_;
        }
    }

    // A user who has trained before: today's training opens with no question.
    static bool trained_before(const std::filesystem::path& dir) {
        save::SaveFile file(dir / "savedata.ini");
        save::SaveSession(file).write(save::keys::firsttime, 0);
        return true;
    }

    test_support::TestFolder every_folder_{"bw-every-frame-"};
    test_support::TestFolder sleeping_folder_{"bw-sleeping-"};
    bool trained_ = trained_before(every_folder_.path()) && trained_before(sleeping_folder_.path());
    platform::headless::HeadlessPlatform every_{{}};
    platform::headless::HeadlessPlatform sleeper_{{}};
    loop::FrameLoop every_loop_{every_folder_.path(), every_.platform()};
    loop::FrameLoop sleeping_{sleeping_folder_.path(), sleeper_.platform()};
    // The interstitial is ready at once, so that its client is not asked again and again.
    bool ads_ready_ = every_.state().ad_ready = sleeper_.state().ad_ready = true;
    long long wall_ = 0;
    std::optional<long long> due_ = 1;
    int wakes_ = 0;
};

TEST_F(SleepingLoopTest, TheStartMenuWakesOnlyForItsIconsPictures) {
    run(30);  // the guard and the first frames
    wakes_ = 0;
    constexpr int seconds = 30;
    run(seconds * 30);
    // 8 pictures in a cycle of 148 frames, 1.6 a second.
    EXPECT_LE(wakes_, 2 * seconds);
    EXPECT_GE(wakes_, seconds);

    EXPECT_GT(*sleeping_.frames_until_due(), 1);
}

TEST_F(SleepingLoopTest, ARestCountsDownEachSecondAndSleepsBetween) {
    run(30);
    for (const platform::Point at : {platform::Point{320, 640}, platform::Point{320, 750}}) {
        run(30, at);  // Today's Training, Start Today
    }
    ASSERT_EQ(sleeping_.runtime().live_screens().back()->name(), "set_control");
    run(30, platform::Point{320, 850});  // Done: the rest begins
    ASSERT_EQ(sleeping_.runtime().live_screens().back()->name(), "rest_control");
    wakes_ = 0;
    run(10 * 30);
    // A tick a second, and the frame after it, which runs after every handled frame.
    EXPECT_LE(wakes_, 2 * 10 + 1);
    EXPECT_GE(wakes_, 10);
}

TEST_F(SleepingLoopTest, AScreenAtRestHasNothingDue) {
    run(30);
    run(30, platform::Point{320, 640});  // Today's Training
    ASSERT_EQ(sleeping_.runtime().live_screens().back()->name(), "training_control");
    EXPECT_EQ(sleeping_.frames_until_due(), std::nullopt);
    wakes_ = 0;
    run(300);
    EXPECT_EQ(wakes_, 0);
    // Skipping never passes a timer: the guard of a new screen is 15 frames off.
    shell::Runtime& r = sleeping_.runtime();
    r.switch_scene(shell::Scene::start);
    r.frame();
    r.frame();
    const long long before = r.frame_number();
    EXPECT_EQ(r.skip(100), *r.frames_until_due() - 1);
    EXPECT_LT(r.frame_number() - before, 15);
}

}  // namespace
