/*
 * Checks that points on a rectangle's edge count as outside, and that Rect::rows sets no left
 * limit.
 */
#include <gtest/gtest.h>

#include "shell/geometry.h"

TEST(Rect, BoundsAreStrict) {
    constexpr shell::Rect r = shell::Rect::box(10, 20, 30, 40);
    EXPECT_TRUE(r.contains({15, 35}));
    EXPECT_FALSE(r.contains({10, 35}));
    EXPECT_FALSE(r.contains({20, 35}));
    EXPECT_FALSE(r.contains({15, 30}));
    EXPECT_FALSE(r.contains({15, 40}));
    EXPECT_TRUE(shell::Rect::rows(30, 40).contains({-1e9, 35}));
}
