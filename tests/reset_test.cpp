#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "loop/wiring.h"
#include "platform/headless/headless_platform.h"
#include "save/options.h"
#include "save/save_file.h"
#include "shell/runtime.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// The whole app on a data folder of the test's own, pressed through to a confirmed reset.
class ResetTest : public ::testing::Test {
protected:
    void confirm_reset(save::SaveFile& save) {
        platform::headless::HeadlessPlatform headless({});
        shell::Runtime runtime(save, headless.platform());
        loop::wire(runtime);
        runtime.launch();
        const auto press = [&](double y, int then) {
            runtime.queue_press({320, y});
            for (int i = 0; i < then; ++i) {
                runtime.frame();
            }
        };
        press(-1, 16);  // past the start menu's guard
        press(850, 1);  // settings
        press(750, 1);  // reset
        press(-1, 16);  // past the reset screen's guard
        press(750, 1);  // confirm
        std::vector<std::string_view> names;
        for (const shell::Screen* s : runtime.live_screens()) {
            names.push_back(s->name());
        }
        // The ad controller lives through the restart.
        ASSERT_EQ(names, (std::vector<std::string_view>{"ad_control", "start_control"}));
        events_ = headless.take_events();
    }
    bool said(const std::string& line) const {
        return std::find(events_.begin(), events_.end(), line) != events_.end();
    }

    test_support::TestFolder folder_{"bw-reset-"};
    fs::path dir_ = folder_.path();
    std::vector<std::string> events_;
};

TEST_F(ResetTest, ConfirmAlsoRemovesTheCopyKeptOfAnUnreadableFile) {
    const fs::path path = dir_ / "savedata.ini";
    std::ofstream(path, std::ios::binary) << "[save1]\nDay=3\n\xff\xfe\n";
    save::SaveFile save(path);
    save.open();
    save.write_number("save1", "Progress", 112);  // the first write keeps the damaged file aside
    ASSERT_TRUE(save.close());
    ASSERT_EQ(save.kept_copies().size(), 1U);

    confirm_reset(save);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(save.kept_copies().empty());
    EXPECT_FALSE(
        said("message \"Your record could not be erased. It is still there; please try "
             "again.\""));
}

TEST_F(ResetTest, ConfirmReturnsTheOptionsToTheirDefaults) {
    const fs::path options_path = dir_ / std::string(save::Options::file_name);
    std::ofstream(options_path) << "[Options]\nVoice=off\nSounds=off\n";
    save::SaveFile save(dir_ / "savedata.ini");

    confirm_reset(save);
    EXPECT_FALSE(fs::exists(options_path));
    EXPECT_TRUE(save::Options(options_path).flag(save::option::voice));
}

TEST_F(ResetTest, AFailedDeletionLeavesTheRecordWholeAndSaysSo) {
    // A folder where the file should be cannot be removed as a file, even by root.
    const fs::path path = dir_ / "savedata.ini";
    fs::create_directories(path / "inside");
    save::SaveFile save(path);

    confirm_reset(save);
    EXPECT_TRUE(fs::exists(path / "inside"));
    EXPECT_TRUE(
        said("message \"Your record could not be erased. It is still there; please try "
             "again.\""));
}

}  // namespace
