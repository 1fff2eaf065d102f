/*
 * Checks the folder that holds the app's data: how it is made, how one instance at a time holds it
 * through a lock file, and where it lies for a user. Each fixture test works on real files in its
 * own temporary folder and reads modes back from disk, so the process umask and the files left at
 * the lock's name are part of the input. A lock object takes its hold when constructed and gives
 * it up when destroyed, so the order in which the tests end scopes matters. The path test at the
 * end touches no disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "save/data_folder.h"
#include "save/data_folder_lock.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    // Follows links, so it gives the mode of a link's target. The mask drops the file type bits
    // and keeps the permissions with the set-id and sticky bits; a failed stat fails the test and
    // yields 0.
    static unsigned mode_of(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777U;
    }

    test_support::TestFolder folder_{"bw-folder-"};
    // Initialised from folder_, so it must stay declared after it.
    fs::path dir_ = folder_.path();
};

TEST_F(DataFolderTest, FoldersTheAppMakesAre0700WhateverTheUmaskAndOthersAreLeftAlone) {
    fs::permissions(dir_, fs::perms(0755));
    // This umask takes write from the owner and everything from the others: a plain mkdir with
    // 0700 would give 0500, and an ordinary user could not then make "b" inside "a".
    const mode_t before = ::umask(0277);
    const std::error_code made = save::make_data_folder(dir_ / "a" / "b");
    ::umask(before);
    // Checked only after the umask is restored, because a failed ASSERT returns at once and would
    // leave it set for later tests.
    ASSERT_FALSE(made) << made.message();
    EXPECT_EQ(mode_of(dir_ / "a"), 0700U);
    EXPECT_EQ(mode_of(dir_ / "a" / "b"), 0700U);
    EXPECT_EQ(mode_of(dir_), 0755U) << "not ours to change";
    EXPECT_FALSE(save::make_data_folder(dir_ / "a" / "b")) << "already there";

    std::ofstream(dir_ / "file") << "x";
    // An error code that converts to true is a failure: a plain file can be neither the folder
    // itself nor a parent of it.
    EXPECT_TRUE(save::make_data_folder(dir_ / "file"));
    EXPECT_TRUE(save::make_data_folder(dir_ / "file" / "sub"));
}

TEST_F(DataFolderTest, OneHolderAtATimeAndTheLockIsLetGoWithItsHolder) {
    // Held in an optional so that reset() below can end its life in the middle of the test.
    std::optional<save::DataFolderLock> first(std::in_place, dir_);
    EXPECT_FALSE(first->leave_alone());
    EXPECT_FALSE(first->error());
    {
        // Taken in the same process as the first, so the lock has to keep out a second holder here
        // too, not only another process.
        const save::DataFolderLock second(dir_);
        EXPECT_TRUE(second.leave_alone());
    }
    first.reset();
    const save::DataFolderLock third(dir_);
    EXPECT_FALSE(third.leave_alone());
    EXPECT_EQ(mode_of(dir_ / save::DataFolderLock::file_name), 0600U);
}

// Whatever stands at the lock's name that is not a plain file of the app's own keeps every instance
// out, as a held lock does; otherwise two of them would run unlocked and one lose its workouts.
TEST_F(DataFolderTest, SomethingElseAtTheLocksNameKeepsTheFolderAsAHeldLockDoes) {
    const fs::path lock = dir_ / save::DataFolderLock::file_name;
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(lock); }},
        {"a link to a plain file",
         [&] {
             // The target has the mode the app gives its own lock file, so the link is the only
             // thing that can make this case fail.
             std::ofstream(dir_ / "elsewhere") << "";
             fs::permissions(dir_ / "elsewhere", fs::perms(0600));
             fs::create_symlink(dir_ / "elsewhere", lock);
         }},
        {"a dangling link", [&] { fs::create_symlink(dir_ / "nowhere", lock); }},
        {"a read-only file",
         [&] {
             std::ofstream(lock) << "";
             fs::permissions(lock, fs::perms(0400));
         }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case left at the lock's name; the makers below expect the name to
        // be free.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make();
        // symlink_status does not follow links, so a link that was replaced by a plain file would
        // show as a changed type.
        const auto before = fs::symlink_status(lock);
        {
            const save::DataFolderLock first(dir_);
            const save::DataFolderLock second(dir_);
            EXPECT_TRUE(first.leave_alone());
            EXPECT_TRUE(second.leave_alone());
        }
        EXPECT_EQ(fs::symlink_status(lock).type(), before.type());
        EXPECT_EQ(fs::symlink_status(lock).permissions(), before.permissions());
        // Opening the dangling link with leave to create would make its target, which must not
        // happen.
        EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    }
}

TEST_F(DataFolderTest, ALockFileOfAnotherOwnerKeepsTheFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another owner";
    }
    const fs::path lock = dir_ / save::DataFolderLock::file_name;
    std::ofstream(lock) << "";
    ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
    const save::DataFolderLock held(dir_);
    EXPECT_TRUE(held.leave_alone());
}

TEST_F(DataFolderTest, TheLockFileTheAppMakesOrFindsIsItsOwnWhateverTheUmask) {
    const fs::path lock = dir_ / save::DataFolderLock::file_name;
    // Under this umask a file asked for with 0600 comes out as 0400, the very mode that another
    // test expects to be refused as a read-only file.
    const mode_t before = ::umask(0277);
    {
        const save::DataFolderLock made(dir_);
        EXPECT_FALSE(made.leave_alone());
        EXPECT_FALSE(made.error()) << made.error().message();
    }
    ::umask(before);
    EXPECT_EQ(mode_of(lock), 0600U);
    fs::permissions(lock, fs::perms(0644));  // left by an older build
    const save::DataFolderLock found(dir_);
    EXPECT_FALSE(found.leave_alone());
    EXPECT_FALSE(found.error()) << found.error().message();
    EXPECT_EQ(mode_of(lock), 0600U);
}

TEST(UserDataFolder, AnXdgDataHomeThatIsNoAbsolutePathIsIgnored) {
    const fs::path home = "/home/u";
    const fs::path usual = "/home/u/.local/share/Quendra/BackWorkout/";
    EXPECT_EQ(save::user_data_folder(nullptr, home), usual);
    EXPECT_EQ(save::user_data_folder("", home), usual);
    EXPECT_EQ(save::user_data_folder("data", home), usual);
    EXPECT_EQ(save::user_data_folder("./data", home), usual);
    EXPECT_EQ(save::user_data_folder("/srv/data", home), "/srv/data/Quendra/BackWorkout/");
}

}  // namespace
