/*
 * Checks the mapping of window points to the fixed 640 by 960 layout, which is scaled to fit the
 * window and centred between bars. A point on a bar has no layout point; a touch, given as
 * fractions of the window, is first turned into window coordinates.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "device/letterbox.h"

namespace {

using platform::layout_point;
using platform::Letterbox;
using platform::Point;

TEST(Letterbox, MapsWindowPointsThroughTheBars) {
    struct Case {
        const char* name;
        double w, h;
        Point window;
        std::optional<Point> layout;
    };
    // At 1280 by 960 the scale is 1 and each bar is (1280 - 640) / 2 = 320 wide. So x = 320 is
    // layout 0, and x = 960 is already outside: the right and bottom edges do not belong to the
    // layout.
    const std::vector<Case> cases{
        {"same size", 640, 960, {320, 480}, Point{320, 480}},
        {"half size", 320, 480, {160, 240}, Point{320, 480}},
        {"start window", 480, 720, {0, 0}, Point{0, 0}},
        {"bars left and right", 1280, 960, {320, 0}, Point{0, 0}},
        {"in the left bar", 1280, 960, {319, 500}, std::nullopt},
        {"in the right bar", 1280, 960, {960, 500}, std::nullopt},
        {"wide and scaled", 1920, 960, {960 + 160, 480}, Point{480, 480}},
        {"bars top and bottom", 640, 1920, {100, 480 + 900}, Point{100, 900}},
        {"in the top bar", 640, 1920, {100, 479}, std::nullopt},
        {"below the layout", 640, 1920, {100, 1440}, std::nullopt},
        {"no window", 0, 0, {0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = layout_point(c.window, c.w, c.h);
        ASSERT_EQ(got.has_value(), c.layout.has_value()) << c.name;
        if (got) {
            EXPECT_NEAR(got->x, c.layout->x, 1e-9) << c.name;
            EXPECT_NEAR(got->y, c.layout->y, 1e-9) << c.name;
        }
    }
    // A touch in the middle of a wide window lands in the middle of the layout.
    const Point touch = Letterbox::touch_to_window(0.5, 0.75, 1280, 960);
    const auto p = layout_point(touch, 1280, 960);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 320, 1e-9);
    EXPECT_NEAR(p->y, 720, 1e-9);
}

}  // namespace
