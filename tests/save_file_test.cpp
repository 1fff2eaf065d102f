/*
 * Checks how SaveFile keeps a record in savedata.ini: what it reads from missing, hand-edited, cut
 * or damaged files, when it writes, and what is left after a failed or interrupted store. Most
 * tests follow one cycle: open(), reads and writes on contents held in memory, then close(), which
 * stores only when something changed. They use spit and slurp to reach the file directly, and a
 * second SaveFile where the first one's cache would hide the disk. Other tests call the base
 * functions underneath, stopping a write at a chosen step or killing the writing process, to show
 * that the target stays one whole version.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "save/ini_document.h"
#include "save/save_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using save::SaveFile;

using test_support::slurp;
using test_support::spit;

class SaveFileTest : public ::testing::Test {
protected:
    test_support::TestFolder folder_{"bw-save-"};
    // Declared after folder_ and before path_, because each is built from the one above it.
    fs::path dir_ = folder_.path();
    fs::path path_ = dir_ / "savedata.ini";
};

// A file as the app leaves it after a few days.
constexpr const char* real_file =
    "[save1]\nFirsttime=0\nProgress=122\nTotal=42\nDay=3\nNextworkout=20445.3951388888\n\n"
    "[Date]\n0=19/12/2026\n1=20/12/2026\n2=22/12/2026\n\n"
    "[Dailytotal]\n0=7\n1=7\n2=12\n";

TEST_F(SaveFileTest, MissingFileReadsDefaultsAndIsNotCreatedByReading) {
    SaveFile file(path_);
    file.open();
    EXPECT_EQ(file.read_number("save1", "Progress", 111), 111);
    EXPECT_EQ(file.read_text("Date", "0", "None"), "None");
    // With no change made there is nothing to store, so close() succeeds without creating the
    // file.
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(SaveFileTest, NumbersAndTextsComeBackAndWholeNumbersArePlainDigits) {
    // The fraction has no exact binary form, and it is compared with == further down, so the text
    // in the file must carry enough digits to give back the very same double.
    const double when = 20444.5 + 12345.0 / 86400.0;  // to the second
    {
        // This object ends with the block, so the values checked below come from the file and not
        // from its cache.
        SaveFile file(path_);
        file.open();
        file.write_number("save1", "Progress", 112);
        file.write_number("save1", "Total", 1234567);
        file.write_number("save1", "Nextworkout", when);
        file.write_text("Date", "0", "5/3/2027");
        EXPECT_TRUE(file.close());
    }
    const std::string text = slurp(path_);
    EXPECT_NE(text.find("Progress=112\n"), std::string::npos) << text;
    // Seven digits are more than a stream's default precision of six, which would print
    // 1.23457e+06.
    EXPECT_NE(text.find("Total=1234567\n"), std::string::npos) << text;
    SaveFile again(path_);
    again.open();
    EXPECT_EQ(again.read_number("save1", "Progress", 0), 112);
    EXPECT_EQ(again.read_number("save1", "Nextworkout", 0), when);
    EXPECT_EQ(again.read_text("Date", "0", "None"), "5/3/2027");
    again.close();
}

TEST_F(SaveFileTest, HandEditedValues) {
    struct Case {
        const char* value;
        double reads;
    };
    const Case cases[] = {
        {"abc", -1},      {"", -1},         {"12abc", -1},    {"inf", -1}, {"nan", -1},
        {"1e999", -1},    {"-4", -4},       {"1e308", 1e308}, {" 7 ", 7},  {"+7", 7},
        {"111.5", 111.5}, {"\"112\"", 112}, {"\" 7 \"", 7},   {"+-7", -1}, {"0x10", -1},
    };
    // -1 is the fallback and marks a refused value: text, an empty value, trailing letters,
    // hexadecimal, a double sign, and anything not finite, including 1e999, which overflows.
    // Surrounding spaces, one pair of quotes and a single plus sign are accepted, so "\" 7 \""
    // reads as 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        spit(path_, std::string("[save1]\nTotal=") + c.value + "\n");
        SaveFile file(path_);
        file.open();
        EXPECT_EQ(file.read_number("save1", "Total", -1), c.reads);
        file.close();
    }
}

TEST_F(SaveFileTest, OpensUseTheCacheAndOnlyAWriteTouchesTheDisk) {
    spit(path_, real_file);
    SaveFile file(path_);
    file.open();
    EXPECT_EQ(file.read_number("save1", "Day", 0), 3);
    file.close();
    fs::remove(path_);  // behind its back: later opens must not go to the disk
    for (int i = 0; i < 3; ++i) {
        file.open();
        EXPECT_EQ(file.read_text("Date", "2", "None"), "22/12/2026");
        file.close();
    }
    EXPECT_FALSE(fs::exists(path_));
    file.open();
    // The file is gone from the disk at this point, so the store has to write the whole cached
    // record and not just the changed key. That is why the fresh reader also finds the 12 in
    // Dailytotal.
    file.write_number("save1", "Day", 4);
    file.close();
    SaveFile fresh(path_);
    fresh.open();
    EXPECT_EQ(fresh.read_number("save1", "Day", 0), 4);
    EXPECT_EQ(fresh.read_number("Dailytotal", "2", 0), 12);
}

TEST_F(SaveFileTest, RemoveEmptiesTheFileAndTheCacheAndAMissingFileIsNoError) {
    spit(path_, real_file);
    SaveFile file(path_);
    file.open();
    file.close();
    file.remove();
    EXPECT_FALSE(fs::exists(path_));
    // The second call finds no file, which must pass without trouble.
    file.remove();
    file.open();
    EXPECT_EQ(file.read_number("save1", "Total", 0), 0);
    EXPECT_FALSE(file.has("save1", "Day"));
    file.close();
    // After a remove the next open reads the disk again.
    file.remove();
    // The remove just before is what makes this visible: the earlier open cached an empty record,
    // and later opens would have gone on using it.
    spit(path_, "[save1]\nTotal=5\n");
    file.open();
    EXPECT_EQ(file.read_number("save1", "Total", 0), 5);
    file.close();
}

TEST_F(SaveFileTest, HasTellsAMissingKeyFromAnyValueAndNonFiniteWritesChangeNothing) {
    spit(path_, "[save1]\nTotal=42\nEmpty=\n");
    SaveFile file(path_);
    file.open();
    EXPECT_TRUE(file.has("save1", "Total"));
    // Section and key are matched without regard to case, and a key with an empty value still
    // counts as present.
    EXPECT_TRUE(file.has("SAVE1", "empty"));
    EXPECT_FALSE(file.has("save1", "Day"));
    // Total exists, but in another section; a key is looked up only in the section given.
    EXPECT_FALSE(file.has("Date", "Total"));
    // Infinity and NaN are dropped without marking the record as changed. Total keeps its 42, Day
    // is not created, and close() has nothing to write.
    file.write_number("save1", "Total", std::numeric_limits<double>::infinity());
    file.write_number("save1", "Day", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(file.close());
    EXPECT_EQ(slurp(path_), "[save1]\nTotal=42\nEmpty=\n") << "nothing to store";
    file.open();
    EXPECT_EQ(file.read_number("save1", "Total", 0), 42);
    EXPECT_FALSE(file.has("save1", "Day"));
    file.close();
}

struct Line {
    std::string section;
    std::string key;
    std::string value;
    std::size_t end;  // offset just past its newline
};

// A small reader of its own, so that the expected values do not come from the parser being tested.
// Each line of the text must end in a newline: without one, find gives npos, nl + 1 wraps to 0 and
// the loop starts over.
std::vector<Line> key_lines(const std::string& text) {
    std::vector<Line> lines;
    std::string section;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        const std::string line = text.substr(at, nl - at);
        at = nl + 1;
        if (line.starts_with('[')) {
            // Drops both brackets: "[save1]" has 7 characters, and the 5 from index 1 are "save1".
            section = line.substr(1, line.size() - 2);
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            // at has already moved past the newline, so it is the end offset of this line.
            lines.push_back({section, line.substr(0, eq), line.substr(eq + 1), at});
        }
    }
    return lines;
}

TEST_F(SaveFileTest, AFileCutShortAtAnyByteReadsItsWholeLinesAndIsNotRewrittenByReading) {
    const std::string whole = real_file;
    const std::vector<Line> lines = key_lines(whole);
    // Five keys in save1 and three each in Date and Dailytotal.
    ASSERT_EQ(lines.size(), 11U);
    // The bound is inclusive, so the last round reads the uncut file.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const std::string part = whole.substr(0, cut);
        spit(path_, part);
        SaveFile file(path_);
        file.open();
        for (const Line& line : lines) {
            // Only lines whose newline survived the cut are checked. A line cut inside its value,
            // such as "Progress=12" out of "Progress=122", may read as something else.
            if (line.end <= cut) {
                EXPECT_EQ(file.read_text(line.section, line.key, "missing"), line.value)
                    << line.section << " " << line.key;
            }
        }
        EXPECT_TRUE(file.close());
        ASSERT_EQ(slurp(path_), part);
    }
}

TEST_F(SaveFileTest, RandomBytesNeverCrash) {
    // The fixed seed gives the same bytes in each run, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string junk(static_cast<std::size_t>(rng() % 400), '\0');
        for (char& c : junk) {
            c = static_cast<char>(rng() % 256);
        }
        spit(path_, junk);
        SaveFile file(path_);
        file.open();
        (void)file.read_number("save1", "Progress", 111);
        (void)file.read_text("Date", "0", "None");
        file.close();
        // Reading must not rewrite the file, however damaged it is.
        ASSERT_EQ(slurp(path_), junk);
    }
}

TEST_F(SaveFileTest, AnUnreadableFileIsKeptAsideBeforeTheFirstWriteReplacesIt) {
    // reads is the number expected before any write. The fifty-megabyte file is over the size
    // limit and gives the fallback 111; the others still give 113, because damaged bytes do not
    // spoil the readable lines.
    struct Case {
        const char* name;
        std::string content;
        double reads;
    };
    const Case cases[] = {
        // Zeros after the text, as a torn write leaves on some file systems: the text still reads.
        {"torn write", std::string("[save1]\nProgress=113\n") + std::string(64, '\0'), 113},
        {"fifty megabytes", std::string("[save1]\nProgress=113\n") + std::string(50U << 20U, 'A'),
         111},
        {"binary bytes", "[save1]\nProgress=113\n\xFF\xFE\x80\x81 junk\n", 113},
        {"Latin-1 text before the key", "[save1]\nName=Jos\xE9\nProgress=113\n", 113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spit(path_, c.content);
        SaveFile file(path_);
        file.open();
        EXPECT_EQ(file.read_number("save1", "Progress", 111), c.reads);
        file.close();
        EXPECT_EQ(slurp(path_), c.content) << "left untouched until a write";
        // Neither opening nor reading makes a copy; only the store that is about to replace the
        // file does.
        EXPECT_TRUE(file.kept_copies().empty());
        file.open();
        file.write_number("save1", "Progress", 112);
        EXPECT_TRUE(file.close());
        ASSERT_EQ(file.kept_copies().size(), 1U);
        EXPECT_EQ(file.kept_copies().front(), dir_ / "savedata.ini.unreadable");
        EXPECT_EQ(slurp(file.kept_copies().front()), c.content);
        SaveFile back(path_);
        back.open();
        EXPECT_EQ(back.read_number("save1", "Progress", 0), 112);
        // Frees the plain ".unreadable" name, which the next case expects to get again.
        fs::remove(file.kept_copies().front());
    }
}

TEST_F(SaveFileTest, AKeptCopyNeverReplacesAnEarlierOneNorWritesThroughALink) {
    const fs::path outside = dir_ / "outside.txt";
    spit(outside, "not the app's");
    // The link occupies the plain name, so the three runs must move on to ".1", ".2" and ".3".
    // Writing to the plain name would have changed outside.txt.
    fs::create_symlink(outside, dir_ / "savedata.ini.unreadable");
    for (int run = 1; run <= 3; ++run) {
        const std::string damaged = "[save1]\nTotal=" + std::to_string(run) + "\n\xFF\n";
        spit(path_, damaged);
        SaveFile file(path_);
        file.open();
        file.write_number("save1", "Day", run);
        ASSERT_TRUE(file.close());
        EXPECT_EQ(slurp(dir_ / ("savedata.ini.unreadable." + std::to_string(run))), damaged);
    }
    EXPECT_EQ(slurp(outside), "not the app's");
    // This object is never opened, so its list of copies comes from what is in the folder. The
    // link counts as a copy too and is listed first.
    SaveFile file(path_);
    EXPECT_EQ(file.kept_copies(),
              (std::vector<fs::path>{
                  dir_ / "savedata.ini.unreadable", dir_ / "savedata.ini.unreadable.1",
                  dir_ / "savedata.ini.unreadable.2", dir_ / "savedata.ini.unreadable.3"}));
    // A reset takes the copies with the file, and leaves what a link pointed to alone.
    EXPECT_TRUE(file.remove());
    EXPECT_TRUE(file.kept_copies().empty());
    EXPECT_FALSE(fs::exists(path_));
    // Removing a link deletes the link itself and not the file it points to.
    EXPECT_EQ(slurp(outside), "not the app's");
}

TEST_F(SaveFileTest, ALinkAtTheOldTemporaryNameIsNotWrittenThrough) {
    const fs::path outside = dir_ / "outside.txt";
    spit(outside, "not the app's");
    // The store must not open this fixed name for writing, or the new record would end up in
    // outside.txt.
    fs::create_symlink(outside, dir_ / "savedata.ini.tmp");
    SaveFile file(path_);
    file.open();
    file.write_number("save1", "Total", 5);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(slurp(outside), "not the app's");
    EXPECT_EQ(slurp(path_), "[save1]\nTotal=5\n");
}

mode_t mode_of(const fs::path& p) {
    // lstat describes a link itself instead of its target. If it fails, the zeroed struct gives
    // mode 0, which no comparison here accepts.
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type.
    return st.st_mode & 07777U;
}

TEST_F(SaveFileTest, EveryFileWrittenIsTheUsersAloneWhateverTheUmask) {
    // 0000 lets through whatever mode a file is created with. 0277 takes away even the owner's
    // write bit, turning 0600 into 0400, so the expected 0600 cannot come from the creation mode
    // alone.
    for (const mode_t mask : {0000U, 0022U, 0077U, 0277U}) {
        SCOPED_TRACE(mask);
        const mode_t before = ::umask(mask);
        spit(path_, "[save1]\nTotal=1\n\xFF\n");
        // Opens the old file to others first, so that 0600 at the end shows the store does not
        // carry the old mode over.
        fs::permissions(path_, fs::perms(0644));
        SaveFile file(path_);
        file.open();
        file.write_number("save1", "Total", 2);
        // The results are held in variables until the umask is restored. The mask belongs to the
        // whole process, and a failing ASSERT returns at once, which would leave it set for the
        // tests that follow.
        const bool stored = file.close();
        // The simulations' files: one appended to anew, one left 0644 by an older version.
        const fs::path posts = dir_ / "posts.txt";
        const fs::path old_posts = dir_ / "old_posts.txt";
        // Removed in each round, so that the first append has to create the file under the current
        // mask.
        fs::remove(posts);
        spit(old_posts, "a\n");
        fs::permissions(old_posts, fs::perms(0644));
        const bool appended = base::append_private(posts, "b\n") &&
                              base::append_private(posts, "c\n") &&
                              base::append_private(old_posts, "b\n");
        ::umask(before);
        ASSERT_TRUE(stored);
        ASSERT_TRUE(appended);
        EXPECT_EQ(mode_of(path_), 0600U);
        ASSERT_EQ(file.kept_copies().size(), 1U);
        EXPECT_EQ(mode_of(file.kept_copies().front()), 0600U);
        // Leaves no copy behind, as the next round again expects exactly one.
        fs::remove(file.kept_copies().front());
        EXPECT_EQ(mode_of(posts), 0600U);
        EXPECT_EQ(slurp(posts), "b\nc\n");
        EXPECT_EQ(mode_of(old_posts), 0600U);
        EXPECT_EQ(slurp(old_posts), "a\nb\n");
    }
}

TEST_F(SaveFileTest, AFailedStoreIsReportedKeptAndTriedAgainWithTheNextChangeAndAtTheEnd) {
    std::vector<save::StoreFailure> failures;
    SaveFile file(path_);
    file.on_store_failure([&](const save::StoreFailure& f) { failures.push_back(f); });
    // A file cannot be renamed over a folder, so the store fails whatever rights the user has.
    fs::create_directory(path_);  // a folder where the file should be
    file.open();
    file.write_number("save1", "Total", 49);
    EXPECT_FALSE(file.close());
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures[0].path, path_);
    EXPECT_TRUE(failures[0].error) << "a reason to show";
    EXPECT_TRUE(file.pending());
    // The app goes on with what it wrote; a close that only reads leaves the disk alone but still
    // says the changes are not stored.
    file.open();
    EXPECT_EQ(file.read_number("save1", "Total", 0), 49);
    // false here means that changes are still waiting, not that a new attempt failed: the failure
    // count stays at 1.
    EXPECT_FALSE(file.close());
    EXPECT_EQ(failures.size(), 1U) << "not tried again on a read";
    // Unlike a close that only reads, flush() tries the waiting store again, so the handler is
    // called a second time.
    EXPECT_FALSE(file.flush());
    EXPECT_EQ(failures.size(), 2U);

    // The next change takes the earlier one with it once the disk can take them.
    fs::remove(path_);
    file.open();
    file.write_number("save1", "Day", 1);
    EXPECT_TRUE(file.close());
    // Total was written before the failure and Day after it, and one successful store carries
    // both.
    EXPECT_EQ(slurp(path_), "[save1]\nTotal=49\nDay=1\n");
    EXPECT_FALSE(file.pending());
    file.open();
    EXPECT_TRUE(file.close());

    // A change that failed at its close is stored by the flush at the end of the run.
    fs::remove(path_);
    fs::create_directory(path_);
    file.open();
    file.write_number("save1", "Total", 52);
    EXPECT_FALSE(file.close());
    fs::remove(path_);
    EXPECT_TRUE(file.flush());
    EXPECT_EQ(slurp(path_), "[save1]\nTotal=52\nDay=1\n");
    EXPECT_TRUE(file.flush()) << "nothing left";
    // The calls came from the first close, the flush that failed and the close with 52. Stores
    // that succeed do not call the handler.
    EXPECT_EQ(failures.size(), 3U);

    // A regular file stands where the parent folder should be, so no file can be created below it.
    spit(dir_ / "not-a-folder", "");
    SaveFile nowhere(dir_ / "not-a-folder" / "savedata.ini");
    nowhere.open();
    nowhere.write_number("save1", "Total", 1);
    EXPECT_FALSE(nowhere.close());
}

TEST_F(SaveFileTest, NothingIsStoredThatTheReaderWouldRefuse) {
    std::vector<save::StoreFailure> failures;
    // The README promises 8 MiB: "[big]\nNote=" + note + "\n" is the largest file the reader takes.
    constexpr std::uintmax_t largest = 8 * 1024 * 1024;
    // The frame around the note takes 12 bytes, so the note has 8388608 - 12 = 8388596 and the
    // file is exactly at the limit.
    const std::string note(largest - std::string("[big]\nNote=\n").size(), 'a');
    SaveFile file(path_);
    file.on_store_failure([&](const save::StoreFailure& f) { failures.push_back(f); });
    file.open();
    file.write_text("big", "Note", note);
    ASSERT_TRUE(file.close());
    ASSERT_EQ(fs::file_size(path_), largest);
    {
        SaveFile back(path_);
        back.open();
        EXPECT_EQ(back.read_text("big", "Note", ""), note) << "the largest file reads back";
    }

    // Any more would not read back: the old file stays, the change waits in memory.
    file.open();
    file.write_number("save1", "Total", 5);
    // The new section and key push the record over the limit. The size is checked before the file
    // is touched, so the old one keeps its full length.
    EXPECT_FALSE(file.close());
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures[0].error, std::errc::file_too_large);
    EXPECT_EQ(file.last_error(), std::errc::file_too_large);
    EXPECT_TRUE(file.pending());
    EXPECT_EQ(fs::file_size(path_), largest);
    file.open();
    EXPECT_EQ(file.read_number("save1", "Total", 0), 5);
    file.close();
    EXPECT_FALSE(file.flush());
    // One failure from the close that wrote and one from the flush; the close after a mere read
    // added none.
    EXPECT_EQ(failures.size(), 2U);

    // Once the record is small enough again, the waiting change goes with it.
    file.open();
    // One letter instead of eight megabytes makes room, and Total=5 from the refused store is
    // written along with it.
    file.write_text("big", "Note", "a");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(slurp(path_), "[big]\nNote=a\n\n\n[save1]\nTotal=5\n");

    // A damaged file is not even copied aside for a store that cannot be made.
    const std::string damaged = "[save1]\nTotal=7\n\xFF\n";
    spit(path_, damaged);
    SaveFile other(path_);
    other.open();
    other.write_text("big", "Note", note);
    // The record read from the damaged file plus the longest note is over the limit. Refusing it
    // comes before copying aside, so no needless copy is left.
    EXPECT_FALSE(other.close());
    EXPECT_EQ(other.last_error(), std::errc::file_too_large);
    EXPECT_EQ(slurp(path_), damaged);
    EXPECT_TRUE(other.kept_copies().empty());
}

TEST_F(SaveFileTest, AFolderThatCannotBeSyncedIsAFailure) {
    EXPECT_TRUE(base::sync_folder(dir_));
    // A missing folder and, below, a path that is a regular file both have to be reported as
    // failures.
    EXPECT_FALSE(base::sync_folder(dir_ / "gone"));
    spit(dir_ / "file", "");
    EXPECT_FALSE(base::sync_folder(dir_ / "file"));
}

TEST_F(SaveFileTest, OldCopiesThatFillTheFolderNeverBlockTheStoreAndAreReported) {
    std::vector<save::CrowdedCopies> told;
    // 999 names are taken, the plain one by a folder.
    fs::create_directory(dir_ / "savedata.ini.unreadable");
    // Numbers 1 to 998 and the plain name make 999 taken names.
    for (int n = 1; n < 999; ++n) {
        spit(dir_ / ("savedata.ini.unreadable." + std::to_string(n)), "old " + std::to_string(n));
    }
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const std::string damaged = "[save1]\nTotal=" + std::to_string(run) + "\n\xFF\n";
        spit(path_, damaged);
        SaveFile file(path_);
        file.on_crowded_copies([&](const save::CrowdedCopies& c) { told.push_back(c); });
        file.open();
        file.write_number("save1", "Day", run);
        EXPECT_TRUE(file.close());
        // Run 1 gets number 999 and run 2 number 1000: the search goes on past the taken names and
        // reuses none.
        EXPECT_EQ(slurp(dir_ / ("savedata.ini.unreadable." + std::to_string(998 + run))), damaged);
        EXPECT_EQ(slurp(path_),
                  "[save1]\nTotal=" + std::to_string(run) + "\nDay=" + std::to_string(run) + "\n");
    }
    // The copy after the thousandth is told of, once, with the folder they fill.
    ASSERT_EQ(told.size(), 1U);
    EXPECT_EQ(told[0].folder, dir_);
    EXPECT_EQ(told[0].count, 1001U);
    EXPECT_EQ(slurp(dir_ / "savedata.ini.unreadable.1"), "old 1") << "none is replaced";
    EXPECT_TRUE(fs::is_directory(dir_ / "savedata.ini.unreadable"));
}

TEST_F(SaveFileTest, ADamagedFileThatCannotBeKeptIsNeverReplaced) {
    // A name so long that the plain copy's name is the longest the folder takes; that one is
    // taken, so no copy can be made, while the temporary file's name would still fit.
    const fs::path path = dir_ / std::string(255 - std::string(".unreadable").size(), 's');
    const std::string damaged = "[save1]\nTotal=7\n\xFF\n";
    spit(path, damaged);
    // The record's name has 255 - 11 = 244 characters, so this one has exactly 255. The next
    // choice, with ".1" added, would have 257 and is refused by the file system.
    spit(path.string() + ".unreadable", "an older copy");
    SaveFile file(path);
    file.open();
    file.write_number("save1", "Total", 8);
    EXPECT_FALSE(file.close());
    // The error is the one from making the copy. With the damaged content not kept anywhere else,
    // the store stops before replacing the file.
    EXPECT_EQ(file.last_error(), std::errc::filename_too_long);
    EXPECT_EQ(slurp(path), damaged);
    EXPECT_EQ(file.kept_copies().size(), 1U);
}

TEST_F(SaveFileTest, AWriteInterruptedAtAnyStepLeavesTheOldContentOrTheNew) {
    const std::string old_text = real_file;
    const std::string new_text = "[save1]\nTotal=99\n";
    using base::WriteStep;
    for (WriteStep step : {WriteStep::opened, WriteStep::half_written, WriteStep::written,
                           WriteStep::synced, WriteStep::renamed}) {
        SCOPED_TRACE(static_cast<int>(step));
        spit(path_, old_text);
        // Given a step, write_atomically stops there and returns false. It does so even for
        // renamed, where the new content is already in place.
        EXPECT_FALSE(base::write_atomically(path_, new_text, step));
        const std::string on_disk = slurp(path_);
        EXPECT_TRUE(on_disk == old_text || on_disk == new_text) << on_disk;
        EXPECT_EQ(on_disk == new_text, step == WriteStep::renamed);
        // The next run reads a whole file, and its next write goes through despite the leftover.
        SaveFile next(path_);
        next.open();
        // Only after the rename does the new 99 show; at any earlier step the reader still finds
        // the old 42.
        EXPECT_EQ(next.read_number("save1", "Total", 0), step == WriteStep::renamed ? 99 : 42);
        next.write_number("save1", "Total", 100);
        EXPECT_TRUE(next.close());
    }
}

// Builds a record with one Date line for each day. Different day counts give texts that differ in
// both length and content, so a mixture of two would equal neither.
std::string log_of(int days) {
    std::string text = "[save1]\nDay=" + std::to_string(days) + "\n\n[Date]\n";
    for (int i = 0; i < days; ++i) {
        text += std::to_string(i) + "=22/12/2026\n";
    }
    return text;
}

// A real process killed at random instants, mid-write or between writes: the file on disk is
// always exactly one of the two versions it was writing.
TEST_F(SaveFileTest, AWriterKilledAtAnyInstantLeavesTheOldContentOrTheNew) {
    // About 79 kilobytes each, so that a write takes long enough for a kill to land in the middle
    // of one.
    const std::string old_text = log_of(5000);
    const std::string new_text = log_of(5001);
    // Puts a whole version in place first, as the earliest kill may come before the child has
    // finished any write.
    ASSERT_TRUE(base::write_atomically(path_, old_text));
    std::mt19937 rng(11);
    int kills = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end: the child must not run on into the rest of the test, and only
            // the signal stops it.
            for (int i = 0;; ++i) {
                base::write_atomically(path_, i % 2 == 0 ? new_text : old_text);
            }
        }
        ::usleep(static_cast<useconds_t>(200 + rng() % 3000));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone before the file is read. The status shows
        // whether a signal ended it, and the count at the end requires that of all 40 rounds.
        int status = 0;
        ::waitpid(child, &status, 0);
        kills += WIFSIGNALED(status) ? 1 : 0;
        const std::string on_disk = slurp(path_);
        ASSERT_TRUE(on_disk == old_text || on_disk == new_text)
            << "round " << round << ": " << on_disk.size() << " bytes";
        ASSERT_EQ(save::IniDocument::parse(on_disk).unreadable_lines(), 0U) << "round " << round;
    }
    EXPECT_EQ(kills, 40);
}

// Two writers on one folder at once, as two instances were: each write is whole, whoever wins.
TEST_F(SaveFileTest, TwoWritersAtOnceNeverTearTheFile) {
    const std::string a = log_of(3000);
    const std::string b = log_of(3001);
    std::vector<pid_t> children;
    for (const std::string* text : {&a, &b}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, which skips the exit handlers and static destructors it
        // inherited from the test program.
        if (child == 0) {
            for (int i = 0; i < 200; ++i) {
                base::write_atomically(path_, *text);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    // Read all the while they write: a torn file shows up in the middle of the run.
    int torn = 0;
    // WNOHANG makes waitpid return at once while a child still runs, so the file is read again and
    // again during the writes.
    for (std::size_t running = children.size(); running > 0;) {
        const std::string on_disk = slurp(path_);
        // An empty read is not counted as torn, since the file does not exist until the first
        // write lands.
        torn += (!on_disk.empty() && on_disk != a && on_disk != b) ? 1 : 0;
        for (pid_t& child : children) {
            // A finished child is set to 0 and skipped from then on. Passing 0 to waitpid would
            // mean any child of the process group.
            if (child > 0 && ::waitpid(child, nullptr, WNOHANG) == child) {
                child = 0;
                --running;
            }
        }
    }
    const std::string last = slurp(path_);
    EXPECT_TRUE(last == a || last == b) << last.size() << " bytes";
    EXPECT_EQ(torn, 0);
}

TEST_F(SaveFileTest, TemporariesLeftByAKilledWriterAreClearedAndNothingElse) {
    // Stopping after the sync and before the rename leaves a complete temporary file behind, as a
    // kill at that moment would.
    ASSERT_FALSE(base::write_atomically(path_, "[save1]\nTotal=1\n", base::WriteStep::synced));
    // The name contains ".tmp-" but does not belong to a leftover, so the clearing must spare it.
    spit(dir_ / "notes.tmp-keep", "mine");
    spit(path_, "[save1]\nTotal=0\n");
    std::size_t before = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        before += e.path().filename().string().starts_with("savedata.ini.tmp-") ? 1 : 0;
    }
    EXPECT_EQ(before, 1U);
    base::remove_leftover_temporaries(dir_);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) {
        left.push_back(e.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.tmp-keep", "savedata.ini"}));
}

TEST_F(SaveFileTest, AResetRemovesTheTemporariesKilledWritesLeftBesideTheRecordAndItsCopies) {
    // A kill during a store and one during a daily copy each leave a whole record behind.
    spit(path_, real_file);
    // Leaves a temporary beside the record; the same is done below in the backups folder, for a
    // daily copy that was never finished.
    ASSERT_FALSE(base::write_atomically(path_, real_file, base::WriteStep::synced));
    fs::create_directories(dir_ / "backups");
    const fs::path copy = dir_ / "backups" / "savedata-2026-12-21.ini";
    spit(copy, real_file);
    ASSERT_FALSE(base::write_atomically(dir_ / "backups" / "savedata-2026-12-22.ini", real_file,
                                        base::WriteStep::synced));
    spit(dir_ / "notes.tmp-keep", "mine");
    SaveFile file(path_);
    // The reset works without an open() before it, and takes the daily copies as well as the
    // record.
    EXPECT_TRUE(file.remove());
    std::vector<std::string> left;
    // The recursive listing also names folders, so the single entry expected below means that
    // backups itself is gone too.
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
        left.push_back(fs::relative(e.path(), dir_).string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"notes.tmp-keep"});
}

TEST_F(SaveFileTest, InAFolderOfOthersOnlyTheLeftoversOfTheNameWrittenAreCleared) {
    const fs::path target = dir_ / "backworkout-export.csv";
    ASSERT_FALSE(base::write_atomically(target, "a,b\n", base::WriteStep::synced));
    ASSERT_FALSE(base::write_atomically(dir_ / "letter.txt", "theirs", base::WriteStep::synced));
    // Takes the path of the file that was written and clears leftovers of that name only. The
    // folder-wide function used above would be wrong where the user keeps other files, such as the
    // letter's temporary here.
    base::remove_leftover_temporaries_of(target);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) {
        left.push_back(e.path().filename().string());
    }
    ASSERT_EQ(left.size(), 1U);
    EXPECT_TRUE(left[0].starts_with("letter.txt.tmp-")) << left[0];
}

}  // namespace
