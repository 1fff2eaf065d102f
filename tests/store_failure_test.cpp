#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/script_driver.h"
#include "platform/local_time.h"

namespace {

namespace fs = std::filesystem;

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// A folder where savedata.ini should be: every store fails. The user is told once, the run goes
// on with what was written, and the end of the run says the changes are lost.
TEST(StoreFailure, TheUserIsToldOnceAndTheEndOfTheRunSaysWhatIsLost) {
    const fs::path dir = fs::temp_directory_path() / "bw-store-failure";
    fs::remove_all(dir);
    fs::create_directories(dir / "savedata.ini");
    app::ScriptOptions options;
    options.script_name = "script";
    options.data_dir = dir;
    options.now = *platform::parse_local("2026-12-22T09:00:00");
    // Into training, answer the first-run question (a store), then start and finish set 1
    // (another).
    std::istringstream script(
        "frames 15\npress 320 640\nframes 1\nanswer 3\nframes 1\nok\n"
        "press 320 750\nframes 15\npress 320 850\nframes 1\nglobals\nevents\n");
    std::ostringstream out;
    std::ostringstream err;
    const int status = app::run_script(options, script, out, err);
    const std::string path = (dir / "savedata.ini").string();

    EXPECT_EQ(count_of(out.str(), "message \"Your training record cannot be saved"), 1U)
        << out.str();
    EXPECT_EQ(count_of(out.str(), path), 1U) << "the message names where the file should be";
    EXPECT_NE(out.str().find("global total 5\n"), std::string::npos) << "the run goes on";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "back-workout: the record could not be saved to " + path +
                             " (Is a directory); the changes of this run are lost\n");
    fs::remove_all(dir);
}

}  // namespace
