/*
 * Checks how on/off choices are read from an options file, stored back, kept when storing fails,
 * and reset. Each test works on one path inside its own temporary folder, writing raw text there
 * or letting the options object write it. What was stored is then judged from the file's bytes and
 * mode, or through a second object built on the same path.
 */
#include "save/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::slurp;
using test_support::spit;

class OptionsTest : public ::testing::Test {
protected:
    test_support::TestFolder folder_{"bw-options-"};
    // Must stay declared after folder_, since members are initialised in order and this path is
    // built from the folder.
    fs::path path_ = folder_.path() / std::string(save::Options::file_name);
};

TEST_F(OptionsTest, WhatTheFileHoldsReadsForgivinglyAsOnUnlessPlainlyOff) {
    struct Case {
        const char* file;  // nullptr: no file at all
        bool sounds;
        bool voice;
    };
    const Case cases[] = {
        {nullptr, true, true},
        {"", true, true},
        {"[Options]\nVoice=off\n", true, false},
        {"[options]\r\nvoice = off\r\nSounds=on", true, false},  // hand-edited spellings
        {"[Options]\nSounds=maybe\nVoice=\n", true, true},       // not a state: the default
        {"\xff\xfe garbage\n[Options]\nSounds=off\n\x01\x02", false, true},
        {"[save1]\nVoice=off\n", true, true},  // another section's key is not an option
    };
    for (const Case& c : cases) {
        // Clears the previous row's file, so that the nullptr row really has none; removing a
        // missing file is no error.
        fs::remove(path_);
        if (c.file != nullptr) {
            spit(path_, c.file);
        }
        const save::Options options(path_);
        EXPECT_EQ(options.flag(save::option::sounds), c.sounds) << (c.file ? c.file : "(none)");
        EXPECT_EQ(options.flag(save::option::voice), c.voice) << (c.file ? c.file : "(none)");
    }
}

TEST_F(OptionsTest, AChoiceIsStoredAtOncePrivatelyAndSurvivesARestart) {
    {
        // The inner scope ends this object before another reads the path, which stands in for a
        // restart.
        save::Options options(path_);
        ASSERT_TRUE(options.set_flag(save::option::voice, false));
        ASSERT_TRUE(options.set_flag(save::option::sounds, false));
        ASSERT_TRUE(options.set_flag(save::option::sounds, true));
    }
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777U, 0600U);
    // Voice comes first because it was set first, and setting Sounds twice leaves one line with
    // the last state.
    EXPECT_EQ(slurp(path_), "[Options]\nVoice=off\nSounds=on\n");

    const save::Options again(path_);
    EXPECT_FALSE(again.flag(save::option::voice));
    EXPECT_TRUE(again.flag(save::option::sounds));
}

TEST_F(OptionsTest, AChoiceThatCannotBeStoredSaysSoAndHoldsForTheRun) {
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directories(path_ / "inside");
    save::Options options(path_);
    EXPECT_FALSE(options.set_flag(save::option::vibration, false));
    EXPECT_TRUE(options.last_error());
    // The failed store must not undo the choice: the flag reads off although nothing was written.
    EXPECT_FALSE(options.flag(save::option::vibration));
}

TEST_F(OptionsTest, ResetRemovesTheFileAndEveryChoiceIsItsDefaultAgain) {
    spit(path_, "[Options]\nVoice=off\nVibration=off\n");
    save::Options options(path_);
    // Shows that the file's off was read, so the on seen later comes from the reset.
    ASSERT_FALSE(options.flag(save::option::voice));
    EXPECT_TRUE(options.reset());
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_TRUE(options.flag(save::option::voice));
    EXPECT_TRUE(options.flag(save::option::vibration));
    EXPECT_TRUE(options.reset());  // nothing there is no failure
}

}  // namespace
