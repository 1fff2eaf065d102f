// The theme: the options screen's line moves through its three choices and stores each beside the
// record, the frames come in the theme shown, and the system's setting counts only for "System".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>

#include "loop/frame_loop.h"
#include "platform/headless/headless_platform.h"
#include "save/options.h"
#include "test_files.h"

namespace {

using platform::Theme;

constexpr double today = 20'809.375;  // 2026-12-22T09:00
const std::string record =
    "[save1]\nFirsttime=0\nProgress=111\nDay=3\nTotal=120\nLog0=20/12/2026,30\n";

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::spit(folder_.path() / "savedata.ini", record); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop_.step();
            headless_.advance_frame();
        }
    }
    void tap(const std::string& name) {
        const auto live = loop_.runtime().live_buttons();
        const auto it = std::find_if(live.begin(), live.end(),
                                     [&](const auto& b) { return b.button.name == name; });
        ASSERT_NE(it, live.end()) << "no button " << name;
        loop_.press(it->button.area.centre());
        frames(16);
    }
    bool shows(const std::string& words) const {
        const auto& items = loop_.last_frame().items();
        return std::any_of(items.begin(), items.end(), [&](const platform::DrawItem& item) {
            const auto* t = std::get_if<platform::TextItem>(&item);
            return t != nullptr && t->text == words;
        });
    }
    std::string stored() const {
        return save::Options(folder_.path() / save::Options::file_name)
            .text(save::option::theme, "(none)");
    }
    Theme shown() const { return loop_.last_frame().theme(); }

    test_support::TestFolder folder_{"bw-theme-"};
    platform::headless::HeadlessPlatform headless_{{today, false, 1, {}, {}}};
    loop::FrameLoop loop_{folder_.path(), headless_.platform()};
};

TEST_F(ThemeTest, TheLineMovesThroughItsChoicesAndEachShowsAtOnce) {
    headless_.state().theme = Theme::dark;
    frames(16);
    EXPECT_EQ(shown(), Theme::dark) << "the system's, from the first frame";
    tap("Settings");
    tap("Options");
    EXPECT_TRUE(shows("System default"));
    EXPECT_EQ(stored(), "(none)");

    struct Step {
        const char* words;
        const char* stored;
        Theme system;
        Theme shown;
    };
    const Step steps[] = {
        {"Light", "light", Theme::dark, Theme::light},
        {"Dark", "dark", Theme::light, Theme::dark},
        {"System default", "system", Theme::light, Theme::light},
        {"Light", "light", Theme::light, Theme::light},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.words);
        headless_.state().theme = s.system;
        tap("Theme");
        EXPECT_TRUE(shows(s.words));
        EXPECT_EQ(stored(), s.stored);
        EXPECT_EQ(shown(), s.shown);
    }
    // Whatever the theme, the record is as it was.
    EXPECT_EQ(test_support::slurp(folder_.path() / "savedata.ini"), record);
}

TEST_F(ThemeTest, SystemFollowsTheDeviceWhileOpenAndAStrangeValueIsSystem) {
    test_support::spit(folder_.path() / save::Options::file_name, "[Options]\nTheme=sepia\n");
    frames(16);
    EXPECT_EQ(shown(), Theme::light);
    headless_.state().theme = Theme::dark;
    // The next frame is drawn again, in the device's new colours.
    EXPECT_TRUE(loop_.step());
    EXPECT_EQ(shown(), Theme::dark);
    tap("Settings");
    tap("Options");
    EXPECT_TRUE(shows("System default"));
    tap("Theme");
    EXPECT_EQ(stored(), "light");
    EXPECT_EQ(shown(), Theme::light);
}

}  // namespace
