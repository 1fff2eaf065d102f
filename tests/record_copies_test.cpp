/*
 * Checks the daily copies of the save file: when one is made, how many are kept, what happens when
 * that fails, and how one is restored. The first store of a day puts the file, as it stood before
 * that store, into the backups folder under the day's date. The fixture supplies the date through
 * day_ and collects reported failures in failures_, so a test moves to the next day by assigning
 * day_. Damaged files are kept out of the copies, and the restore looks for the newest copy that
 * reads as a record.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "save/record_copies.h"
#include "save/save_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using save::SaveFile;
using test_support::slurp;
using test_support::spit;

constexpr const char* good_record = "[save1]\nFirsttime=0\nProgress=122\nDay=1\n\n[Date]\n0=x\n";

unsigned mode_of(const fs::path& p) {
    // Zeroed first, so a failed stat gives mode 0 after its message and not a random value.
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // Drops the file type from st_mode and leaves the permission bits, so files and folders can be
    // compared with plain octal modes.
    return st.st_mode & 07777U;
}

class DailyCopyTest : public ::testing::Test {
protected:
    // A save file whose clock reads day_ of December 2026.
    void attach(SaveFile& file) {
        // Both callbacks hold this fixture's address and read day_ when they are called, not when
        // they are attached. A SaveFile must therefore not outlive the fixture.
        file.keep_daily_copies(
            [this] {
                return base::CalendarDate{day_, 12, 2026};
            },
            [this](const save::StoreFailure& f) { failures_.push_back(f); });
    }
    // One handler's write of Progress, stored.
    bool store(SaveFile& file, double progress) {
        // The write changes the record between open and close; it is close that stores it and says
        // whether that worked.
        file.open();
        file.write_number("save1", "Progress", progress);
        return file.close();
    }
    fs::path copy_of(int day) const {
        // Pads the day to two digits: 4 gives "104", and cutting the first character leaves "04".
        return dir_ / "backups" /
               ("savedata-2026-12-" + std::to_string(100 + day).substr(1) + ".ini");
    }
    std::vector<std::string> copy_names() const {
        std::vector<std::string> out;
        for (const save::DailyCopy& c : save::daily_copies(path_)) {
            out.push_back(c.path.filename().string());
        }
        return out;
    }

    // The order of these members matters: dir_ is made from folder_ and path_ from dir_, and
    // members are initialised as declared.
    test_support::TestFolder folder_{"bw-copies-"};
    fs::path dir_ = folder_.path();
    fs::path path_ = dir_ / "savedata.ini";
    int day_ = 1;
    std::vector<save::StoreFailure> failures_;
};

TEST_F(DailyCopyTest, OneCopyADayOfTheFileAsItWasBeforeTheDaysFirstStore) {
    SaveFile file(path_);
    attach(file);
    ASSERT_TRUE(store(file, 111));
    ASSERT_TRUE(store(file, 112));
    // Day 1 leaves no copy even after its second store, because there was no file before its
    // first.
    EXPECT_FALSE(fs::exists(dir_ / "backups")) << "no record before the first store of day 1";
    const std::string day_1 = slurp(path_);

    day_ = 2;
    ASSERT_TRUE(store(file, 113));
    ASSERT_TRUE(store(file, 121));
    EXPECT_EQ(copy_names(), std::vector<std::string>{"savedata-2026-12-02.ini"});
    // Holds Progress=112, the last store of day 1. Neither 113 nor 121 from day 2 may show up in
    // it.
    EXPECT_EQ(slurp(copy_of(2)), day_1);
    // The record is personal, so its copies are readable by their owner alone, and so is the
    // folder.
    EXPECT_EQ(mode_of(copy_of(2)), 0600U);
    EXPECT_EQ(mode_of(dir_ / "backups"), 0700U);

    // A later run on the same day leaves the day's copy as the first run kept it.
    SaveFile again(path_);
    attach(again);
    ASSERT_TRUE(store(again, 122));
    EXPECT_EQ(slurp(copy_of(2)), day_1);
    EXPECT_TRUE(failures_.empty());
}

TEST_F(DailyCopyTest, KeepsTheSevenNewestAndNothingElseInTheFolderIsTouched) {
    fs::create_directories(dir_ / "backups");
    // Names that come close to a copy's: a date without padding, a further ending and another
    // prefix. A loose match on the name would delete them as old copies.
    const std::vector<std::string> foreign = {"notes.txt", "savedata-2026-1-1.ini",
                                              "savedata-2020-01-01.ini.old",
                                              "other-2020-01-01.ini"};
    for (const std::string& name : foreign) {
        spit(dir_ / "backups" / name, "mine");
    }
    spit(path_, good_record);
    SaveFile file(path_);
    attach(file);
    // The loop counts with the fixture's own day_, so each round is a new day for the save file.
    // Ten days make ten copies, of which those of days 1 to 3 are dropped.
    for (day_ = 1; day_ <= 10; ++day_) {
        ASSERT_TRUE(store(file, 110 + day_));
    }
    EXPECT_EQ(copy_names(),
              (std::vector<std::string>{"savedata-2026-12-04.ini", "savedata-2026-12-05.ini",
                                        "savedata-2026-12-06.ini", "savedata-2026-12-07.ini",
                                        "savedata-2026-12-08.ini", "savedata-2026-12-09.ini",
                                        "savedata-2026-12-10.ini"}));
    // Each holds the record as the day before left it.
    EXPECT_NE(slurp(copy_of(10)).find("Progress=119\n"), std::string::npos);
    for (const std::string& name : foreign) {
        EXPECT_EQ(slurp(dir_ / "backups" / name), "mine") << name;
    }
}

TEST_F(DailyCopyTest, ACopyThatCannotBeKeptNeverStopsTheStore) {
    spit(path_, good_record);
    // A plain file with the folder's name makes it impossible to create the folder.
    spit(dir_ / "backups", "a file where the folder should be");
    SaveFile file(path_);
    attach(file);
    EXPECT_TRUE(store(file, 131));
    EXPECT_NE(slurp(path_).find("Progress=131\n"), std::string::npos);
    ASSERT_EQ(failures_.size(), 1U);
    // The failure names the copy that should have been written, not the save file, whose own store
    // went through.
    EXPECT_EQ(failures_[0].path, copy_of(1));
    EXPECT_TRUE(failures_[0].error);
    // Told once a day, not at every store.
    EXPECT_TRUE(store(file, 132));
    EXPECT_EQ(failures_.size(), 1U);
}

TEST_F(DailyCopyTest, AFileThatIsNotOursIsKeptAsideButNeverAsADailyCopy) {
    spit(path_, "[save1]\nDay=3\n\xff\xfe\n");
    SaveFile file(path_);
    attach(file);
    ASSERT_TRUE(store(file, 111));
    // The damaged text is not lost when the store replaces it: it is set aside once, separately
    // from the daily copies, where it would take the place of a usable one.
    EXPECT_EQ(file.kept_copies().size(), 1U);
    EXPECT_TRUE(copy_names().empty());
}

TEST_F(DailyCopyTest, ResetErasesTheCopiesAndTheirEmptyFolder) {
    spit(path_, good_record);
    SaveFile file(path_);
    attach(file);
    ASSERT_TRUE(store(file, 111));
    ASSERT_EQ(copy_names().size(), 1U);
    // Takes away the copies along with the record, since a reset that left them would leave the
    // old progress on disk.
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(fs::exists(dir_ / "backups"));

    // A folder that holds something else stays, with that in it.
    spit(path_, good_record);
    ASSERT_TRUE(store(file, 112));
    spit(dir_ / "backups" / "notes.txt", "mine");
    EXPECT_TRUE(file.remove());
    EXPECT_TRUE(copy_names().empty());
    EXPECT_EQ(slurp(dir_ / "backups" / "notes.txt"), "mine");
}

// A missing file counts as a fresh start and not as unreadable, whereas a file that is there but
// empty, or has no [save1], does count.
TEST_F(DailyCopyTest, WhetherTheRecordReadsIsJudgedAsARestoreJudgesAFile) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        bool unreadable;
    };
    const Case cases[] = {
        {"no file", nullptr, false},
        {"a record", good_record, false},
        {"a line that is not text", "[save1]\nDay=3\n\xff\xfe\n", true},
        {"empty", "", true},
        {"no [save1]", "[Date]\n0=x\n", true},
    };
    for (const Case& c : cases) {
        // Clears away the text of the row before; for the row without a file this is what makes it
        // missing. Removing a file that is not there is no error.
        fs::remove(path_);
        if (c.text != nullptr) {
            spit(path_, c.text);
        }
        SaveFile file(path_);
        file.open();
        file.close();
        EXPECT_EQ(file.unreadable(), c.unreadable) << c.name;
    }
}

TEST_F(DailyCopyTest, TheNewestGoodCopyIsRestoredAndTheReplacedFileKept) {
    fs::create_directories(dir_ / "backups");
    // The two newest copies are no records: one lacks [save1] and the other holds a byte that is
    // not text. The search has to go past both and settle on day 4.
    spit(copy_of(3), "[save1]\nProgress=213\n");
    spit(copy_of(4), "[save1]\nProgress=214\n");
    spit(copy_of(5), "not a record\n");
    spit(copy_of(6), "[save1]\n\xff\n");
    const std::optional<save::DailyCopy> newest = save::newest_good_copy(path_);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->path, copy_of(4));
    EXPECT_EQ(newest->date, "2026-12-04");

    spit(path_, "\xff damaged");
    SaveFile file(path_);
    file.open();
    // Nothing can be read from the damaged file, so the default given as the last argument comes
    // back.
    EXPECT_EQ(file.read_number("save1", "Progress", 0), 0);
    file.close();
    // Put back as the restore offer does it.
    ASSERT_FALSE(save::replace_record(path_, slurp(newest->path)).error);
    // Called between the replacement and the next open, so that file takes up the restored record
    // instead of what it had made of the damaged one.
    file.forget();
    file.open();
    EXPECT_EQ(file.read_number("save1", "Progress", 0), 214);
    EXPECT_FALSE(file.unreadable());
    file.close();
    EXPECT_EQ(slurp(path_), "[save1]\nProgress=214\n");
    // The file that was replaced stays beside the record, byte for byte, so a restore can still be
    // undone by hand.
    EXPECT_EQ(slurp(dir_ / "savedata.ini.replaced"), "\xff damaged");

    fs::remove_all(dir_ / "backups");
    // Without a backups folder the answer is simply no copy, not an exception.
    EXPECT_FALSE(save::newest_good_copy(path_));
}

}  // namespace
