#include <gtest/gtest.h>

#include <cstdint>

#include "device/frame_pacer.h"

namespace {

using platform::FramePacer;

TEST(FramePacer, KeepsFixedTimesAndOwesTheFramesOfAStall) {
    constexpr std::uint64_t hz = 1000;
    FramePacer pacer(hz, 5000, 30);
    std::uint64_t deadline = 0;
    for (int i = 1; i <= 30; ++i) {
        deadline = pacer.next(5000 + static_cast<std::uint64_t>(i) * 33);
        EXPECT_EQ(deadline, 5000 + static_cast<std::uint64_t>(i) * 1000 / 30) << i;
        EXPECT_EQ(pacer.owed(5000 + static_cast<std::uint64_t>(i) * 33), 0U) << i;
    }
    EXPECT_EQ(deadline, 6000U);  // thirty frames are exactly one second: no drift
    // Half a frame late: the deadlines stay on the grid, the late frame simply starts at once.
    EXPECT_EQ(pacer.next(6033 + 16), 6033U);
    EXPECT_EQ(pacer.next(6060), 6066U);
    // A stall of a second: the deadlines stay where they were, and the second's frames are owed.
    EXPECT_EQ(pacer.next(7100), 6100U);
    EXPECT_EQ(pacer.owed(7100), 30U);  // frames 6133 ... 7100 beyond the one due at 6100
    pacer.skip(30);
    EXPECT_EQ(pacer.owed(7100), 0U);
    EXPECT_EQ(pacer.next(7110), 7133U);
}

TEST(FramePacer, LetsGoOfFramesOlderThanItsLimit) {
    constexpr std::uint64_t hz = 1000;
    FramePacer pacer(hz, 0, 30);
    const std::uint64_t limit = FramePacer::max_owed_seconds * hz;
    // An hour asleep: only the limit's frames are owed, counted back from now.
    const std::uint64_t now = 3600 * hz;
    EXPECT_EQ(pacer.next(now), now - limit);
    EXPECT_EQ(pacer.owed(now), FramePacer::max_owed_seconds * 30);
}

}  // namespace
