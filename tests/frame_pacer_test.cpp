#include <gtest/gtest.h>

#include <cstdint>

#include "device/frame_pacer.h"

namespace {

using platform::FramePacer;

TEST(FramePacer, KeepsFixedTimesAndSkipsAfterAStall) {
    constexpr std::uint64_t hz = 1000;
    FramePacer pacer(hz, 5000, 30);
    std::uint64_t deadline = 0;
    for (int i = 1; i <= 30; ++i) {
        deadline = pacer.next(5000 + static_cast<std::uint64_t>(i) * 33);
        EXPECT_EQ(deadline, 5000 + static_cast<std::uint64_t>(i) * 1000 / 30) << i;
    }
    EXPECT_EQ(deadline, 6000U);  // thirty frames are exactly one second: no drift
    // Half a frame late: the deadlines stay on the grid, the late frame simply starts at once.
    EXPECT_EQ(pacer.next(6033 + 16), 6033U);
    EXPECT_EQ(pacer.next(6060), 6066U);
    // A stall of a second: start again from now instead of a burst of catch-up frames.
    EXPECT_EQ(pacer.next(7100), 7100U);
    EXPECT_EQ(pacer.next(7110), 7133U);
}

}  // namespace
