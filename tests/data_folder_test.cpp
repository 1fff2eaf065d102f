#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "save/data_folder.h"
#include "save/data_folder_lock.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    static unsigned mode_of(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777U;
    }

    test_support::TestFolder folder_{"bw-folder-"};
    fs::path dir_ = folder_.path();
};

TEST_F(DataFolderTest, FoldersTheAppMakesAre0700WhateverTheUmaskAndOthersAreLeftAlone) {
    fs::permissions(dir_, fs::perms(0755));
    const mode_t before = ::umask(0277);
    const std::error_code made = save::make_data_folder(dir_ / "a" / "b");
    ::umask(before);
    ASSERT_FALSE(made) << made.message();
    EXPECT_EQ(mode_of(dir_ / "a"), 0700U);
    EXPECT_EQ(mode_of(dir_ / "a" / "b"), 0700U);
    EXPECT_EQ(mode_of(dir_), 0755U) << "not ours to change";
    EXPECT_FALSE(save::make_data_folder(dir_ / "a" / "b")) << "already there";

    std::ofstream(dir_ / "file") << "x";
    EXPECT_TRUE(save::make_data_folder(dir_ / "file"));
    EXPECT_TRUE(save::make_data_folder(dir_ / "file" / "sub"));
}

TEST_F(DataFolderTest, OneHolderAtATimeAndTheLockIsLetGoWithItsHolder) {
    std::optional<save::DataFolderLock> first(std::in_place, dir_);
    EXPECT_FALSE(first->taken_by_another());
    EXPECT_FALSE(first->error());
    {
        const save::DataFolderLock second(dir_);
        EXPECT_TRUE(second.taken_by_another());
    }
    first.reset();
    const save::DataFolderLock third(dir_);
    EXPECT_FALSE(third.taken_by_another());
    EXPECT_EQ(mode_of(dir_ / save::DataFolderLock::file_name), 0600U);
}

}  // namespace
