#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "loop/frame_loop.h"
#include "platform/headless/headless_platform.h"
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

}  // namespace
