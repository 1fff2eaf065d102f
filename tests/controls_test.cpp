/*
 * Builds one list of controls and a loose painting, then asks that list for presses, a screen
 * description and a drawing. Each control carries the number its press hands on, which shows who
 * acted and in what order. The drawing is recorded in a display list and flattened to names and
 * texts, so that its order can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/display_list.h"
#include "shell/controls.h"

namespace {

using shell::ControlList;
using shell::Rect;

// What a list of controls gives its screen's press, description and drawing.
TEST(ControlList, PressDescriptionAndDrawingFollowFromOneList) {
    ControlList<int> list;
    list.add("Top", Rect::rows(100, 200), 1).drawn("top", {320, 150}).on_layer(1);
    list.add("Switch", Rect::box(0, 100, 200, 300), 2)
        .as_switch(true)
        .painted([](platform::Canvas& c) {
            c.text(platform::Font::text, {50, 250}, platform::Align::centre,
                   platform::Colour::black, "On");
        });
    list.paint([](platform::Canvas& c) { c.image("under", 0, {0, 0}); });
    // Starts at 300, exactly where Switch ends; taking its top bound gives that shared line to one
    // control instead of none.
    list.add("Choice", Rect::box(0, 100, 300, 400), 3).as_choice(2, true).top_bound_hits();
    list.add("Back", Rect::box(50, 150, 250, 350), 4).drawn("back", {100, 300}, 1).leads_back();

    const auto pressed = [&](platform::Point at) {
        std::vector<int> acted;
        list.press(at, [&](int a) { acted.push_back(a); });
        return acted;
    };
    EXPECT_EQ(pressed({10, 150}), std::vector<int>{1});
    // The point lies in both Switch and Back, whose boxes overlap from 50 to 100 across and 250 to
    // 300 down.
    EXPECT_EQ(pressed({75, 290}), (std::vector<int>{2, 4})) << "each hit acts, in list order";
    EXPECT_EQ(pressed({10, 100}), std::vector<int>{}) << "strict bounds";
    EXPECT_EQ(pressed({10, 300}), std::vector<int>{3}) << "the top bound belongs to this one";
    EXPECT_EQ(pressed({10, 400}), std::vector<int>{});

    shell::ScreenDescription d;
    d.buttons.push_back({"drawn before", {}});
    list.describe(d);
    ASSERT_EQ(d.buttons.size(), 5U);
    EXPECT_EQ(d.buttons[1].name, "Top");
    EXPECT_EQ(d.buttons[1].area, (shell::Area{0, 100, 640, 100})) << "open sides closed";
    EXPECT_TRUE(d.buttons[2].toggle && d.buttons[2].on);
    EXPECT_TRUE(d.buttons[3].choice && d.buttons[3].chosen);
    EXPECT_EQ(d.buttons[3].row, 2);
    EXPECT_FALSE(d.buttons[4].choice || d.buttons[4].toggle);
    // An index into the description's buttons, not into the list: Back is the fourth control but
    // comes after the button already there.
    EXPECT_EQ(d.escape, 4U);

    platform::DisplayList drawn;
    list.draw(drawn);
    std::vector<std::string> order;
    for (const auto& item : drawn.items()) {
        if (const auto* i = std::get_if<platform::ImageItem>(&item)) {
            order.push_back(i->name + " " + std::to_string(i->frame));
        } else if (const auto* t = std::get_if<platform::TextItem>(&item)) {
            order.push_back(t->text);
        }
    }
    // Layer 0 in list order, a control's image before its painting, then layer 1.
    EXPECT_EQ(order, (std::vector<std::string>{"On", "under 0", "back 1", "top 0"}));
}

}  // namespace
