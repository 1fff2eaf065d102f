#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "headless_run.h"
#include "save/save_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

struct FailureCase {
    const char* name;
    std::function<void(const fs::path& record)> prepare;
    const char* reason;  // as the line at the end of the run gives it
};

// Every store fails: a folder where savedata.ini should be, or a record that would grow past what
// the reader takes. The user is told once, the run goes on with what was written, the end of the
// run says the changes are lost, and what was on the disk stays as it was.
TEST(StoreFailure, TheUserIsToldOnceAndTheEndOfTheRunSaysWhatIsLost) {
    const std::string largest_note(save::SaveFile::max_size - std::string("[notes]\nx=\n").size(),
                                   'a');
    const FailureCase cases[] = {
        {"a folder in its place", [](const fs::path& record) { fs::create_directories(record); },
         "Is a directory"},
        {"a record as large as the reader takes",
         [&](const fs::path& record) {
             test_support::spit(record, "[notes]\nx=" + largest_note + "\n");
         },
         "File too large"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TestFolder folder("bw-store-failure-");
        const fs::path record = folder.path() / "savedata.ini";
        c.prepare(record);
        const bool folder_there = fs::is_directory(record);
        const std::string before = folder_there ? "" : test_support::slurp(record);
        // Into training, answer the first-run question (a store), then start and finish set 1
        // (another, in the rest's first frame after).
        const auto run = test_support::run_headless(
            folder.path(), "2026-12-22T09:00:00",
            "frames 15\npress 320 640\nframes 1\nanswer 3\nframes 1\nok\n"
            "press 320 750\nframes 15\npress 320 850\nframes 2\nglobals\nevents\n");
        const std::string path = record.string();

        EXPECT_EQ(count_of(run.out, "message \"Your training record cannot be saved"), 1U)
            << run.out;
        EXPECT_EQ(count_of(run.out, path), 1U) << "the message names where the file should be";
        EXPECT_NE(run.out.find("global total 5\n"), std::string::npos) << "the run goes on";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "back-workout: the record could not be saved to " + path + " (" +
                               c.reason + "); the changes of this run are lost\n");
        EXPECT_EQ(fs::is_directory(record), folder_there);
        if (!folder_there) {
            EXPECT_TRUE(test_support::slurp(record) == before) << "the old record stays";
        }
    }
}

// A damaged record is kept aside before it is replaced, whatever number of old copies are there
// already; when they fill the folder, the user is told once where they are.
TEST(KeptCopies, AFolderFullOfOldCopiesIsSaidOnceAndTheRecordIsStillSaved) {
    test_support::TestFolder folder("bw-kept-copies-");
    const fs::path record = folder.path() / "savedata.ini";
    test_support::spit(record.string() + ".unreadable", "old");
    for (int n = 1; n < 1000; ++n) {
        test_support::spit(record.string() + ".unreadable." + std::to_string(n), "old");
    }
    const std::string damaged = "[save1]\nTotal=4\n\xFF\n";
    test_support::spit(record, damaged);
    const auto run = test_support::run_headless(
        folder.path(), "2026-12-22T09:00:00",
        "frames 15\npress 320 640\nframes 1\nanswer 3\nframes 1\nok\n"
        "press 320 750\nframes 15\npress 320 850\nframes 1\nglobals\nevents\n");

    EXPECT_EQ(count_of(run.out, "message \"Old copies of your training record fill the folder\\n" +
                                    folder.path().string() + "\\n(1001 of them)"),
              1U)
        << run.out;
    EXPECT_EQ(count_of(run.out, "message \""), 1U) << "nothing says the record cannot be saved";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test_support::slurp(record.string() + ".unreadable.1000"), damaged);
    const std::string saved = test_support::slurp(record);
    EXPECT_NE(saved.find("Firsttime=0\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Total=9\n"), std::string::npos) << saved;
}

}  // namespace
