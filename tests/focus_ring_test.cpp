#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "save/save_file.h"
#include "shell/focus_ring.h"
#include "shell/runtime.h"
#include "test_files.h"

namespace {

using platform::Key;
using shell::FocusRing;
using shell::LiveButton;

// A screen whose description is what the test puts there.
class Offer final : public shell::Screen {
public:
    using Screen::Screen;
    std::string_view name() const override { return "offer"; }
    shell::ScreenDescription description() const override { return offer; }
    shell::ScreenDescription offer;
};

shell::DescribedButton in_row(double x, int row) {
    shell::DescribedButton b{"", {x, 0, 10, 10}};
    b.choice = row > 0;
    b.row = row;
    return b;
}

class FocusRingTest : public ::testing::Test {
protected:
    platform::headless::HeadlessPlatform headless_{{}};
    test_support::TestFolder folder_{"bw-focus-"};
    save::SaveFile save_{folder_.path() / "savedata.ini"};
    shell::Runtime runtime_{save_, headless_.platform()};
    Offer a_{runtime_.shell()};
    Offer b_{runtime_.shell()};
    // A plain button, then a row of two on screen a; a row of two on screen b, with the same
    // number as a's row but not the same row.
    std::vector<LiveButton> live_{
        {&a_, 0, in_row(0, 0)},  {&a_, 1, in_row(10, 1)}, {&a_, 2, in_row(20, 1)},
        {&b_, 0, in_row(30, 1)}, {&b_, 1, in_row(40, 1)},
    };
};

TEST_F(FocusRingTest, KeysMoveOverTheLiveButtonsAndReturnPressesTheFocusedOne) {
    struct Case {
        std::optional<std::size_t> from;  // place in live_, none for no focus
        Key key;
        std::optional<std::size_t> to;
        std::optional<platform::Point> press = std::nullopt;
    };
    const Case cases[] = {
        {std::nullopt, Key::tab, 0},
        {std::nullopt, Key::back_tab, 4},
        {0, Key::tab, 1},
        {2, Key::tab, 3},  // on into the next screen
        {4, Key::tab, 0},  // round from the last
        {0, Key::back_tab, 4},
        {3, Key::back_tab, 2},
        {std::nullopt, Key::right, std::nullopt},  // arrows need a focus
        {0, Key::right, 0},                        // in no row
        {1, Key::right, 2},
        {1, Key::down, 2},
        {2, Key::right, 2},  // the row's end, though b's row has the same number
        {3, Key::left, 3},   // likewise its start
        {4, Key::up, 3},
        {std::nullopt, Key::enter, std::nullopt},
        {2, Key::enter, 2, platform::Point{25, 5}},
        {3, Key::space, 3, platform::Point{35, 5}},
        {1, Key::digit_1, 1},
        {1, Key::escape, 1},  // the screens' way back, not the ring's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << (c.from ? int(*c.from) : -1) << " key "
                                        << static_cast<int>(c.key));
        FocusRing ring;
        if (c.from) {
            ring.place(live_, *c.from);
        }
        const std::optional<platform::Point> press = ring.key(c.key, live_);
        EXPECT_EQ(press, c.press);
        if (!c.to) {
            EXPECT_FALSE(ring.focus());
            continue;
        }
        ASSERT_TRUE(ring.focus());
        EXPECT_EQ(ring.focus()->screen, live_[*c.to].screen);
        EXPECT_EQ(ring.focus()->index, live_[*c.to].index);
    }
}

TEST_F(FocusRingTest, TheRingFollowsItsScreenAndGoesWithItsButtonOrScreen) {
    FocusRing ring;
    EXPECT_FALSE(ring.key(Key::tab, {}));
    EXPECT_FALSE(ring.focus()) << "no button, no focus";
    ring.place(live_, 5);
    EXPECT_FALSE(ring.focus()) << "out of range";

    b_.offer.buttons = {in_row(30, 1), in_row(40, 1)};
    ring.place(live_, 4);
    EXPECT_EQ(ring.ring(), (shell::Area{40, 0, 10, 10}));
    b_.offer.buttons[1].area.y = 50;  // drawn where the screen has it now
    EXPECT_EQ(ring.ring(), (shell::Area{40, 50, 10, 10}));
    ring.forget(a_);
    EXPECT_TRUE(ring.focus()) << "another screen's going leaves it";
    b_.offer.buttons.pop_back();
    EXPECT_FALSE(ring.ring());
    EXPECT_FALSE(ring.focus()) << "its button is gone";

    ring.place(live_, 3);
    ring.forget(b_);
    EXPECT_FALSE(ring.focus());
}

}  // namespace
