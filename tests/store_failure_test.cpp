#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_run.h"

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
    // Into training, answer the first-run question (a store), then start and finish set 1
    // (another).
    const auto run = test_support::run_headless(
        dir, "2026-12-22T09:00:00",
        "frames 15\npress 320 640\nframes 1\nanswer 3\nframes 1\nok\n"
        "press 320 750\nframes 15\npress 320 850\nframes 1\nglobals\nevents\n");
    const std::string path = (dir / "savedata.ini").string();

    EXPECT_EQ(count_of(run.out, "message \"Your training record cannot be saved"), 1U) << run.out;
    EXPECT_EQ(count_of(run.out, path), 1U) << "the message names where the file should be";
    EXPECT_NE(run.out.find("global total 5\n"), std::string::npos) << "the run goes on";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "back-workout: the record could not be saved to " + path +
                           " (Is a directory); the changes of this run are lost\n");
    fs::remove_all(dir);
}

}  // namespace
