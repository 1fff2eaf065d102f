// The record in the user's hands: where the desktop's documents folder is, what backups are called
// and which one is newest, what counts as a record, and a restore of the record itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_driver.h"
#include "platform/sdl/desktop_files.h"
#include "save/data_folder.h"
#include "save/ini_document.h"
#include "save/record_copy.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// The parser gets the file's text as a string, so no disk is involved. It reads on to the end
// instead of stopping at the first match: One followed by Two gives Two, while One followed by the
// relative "papers" stays One, because a refused line leaves the earlier answer standing.
TEST(DocumentsFolder, TakesTheLastUsableDocumentsLineOfUserDirsElseHomesDocuments) {
    const fs::path home = "/home/ann";
    struct Case {
        std::string dirs;
        fs::path folder;
    };
    // In the accepted cases the value is in double quotes and is either absolute or starts with
    // $HOME as a whole path component, so $HOMEWORK/x does not count as $HOME plus "WORK/x".
    // Spaces around the key and the equals sign, a CRLF ending and a missing final newline are
    // tolerated, and \" inside the quotes becomes a plain quote.
    const std::vector<Case> cases = {
        {"", "/home/ann/Documents"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         "/home/ann/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"/srv/papers\"", "/srv/papers"},
        {"  XDG_DOCUMENTS_DIR = \"$HOME/My Files\"\r\n", "/home/ann/My Files"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a \\\"b\\\"\"\n", "/home/ann/a \"b\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/ann"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ann"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/One\"\nXDG_DOCUMENTS_DIR=\"$HOME/Two\"\n", "/home/ann/Two"},
        // Lines no reader takes leave the last good one, or the default.
        {"XDG_DOCUMENTS_DIR=\"$HOME/One\"\nXDG_DOCUMENTS_DIR=\"papers\"\n", "/home/ann/One"},
        {"XDG_DOCUMENTS_DIR=\"papers\"\n", "/home/ann/Documents"},
        {"XDG_DOCUMENTS_DIR=\"\"\n", "/home/ann/Documents"},
        {"XDG_DOCUMENTS_DIR=$HOME/Unquoted\n", "/home/ann/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/open\n", "/home/ann/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", "/home/ann/Documents"},
        {"# XDG_DOCUMENTS_DIR=\"/srv/commented\"\n", "/home/ann/Documents"},
        {"XDG_DOCUMENTS_DIRS=\"/srv/other\"\n", "/home/ann/Documents"},
    };
    // The comparison is on paths, and a failure prints the input text because the cases have no
    // names.
    for (const Case& c : cases) {
        EXPECT_EQ(save::documents_folder(c.dirs, home), c.folder) << c.dirs;
    }
}

// The first argument stands for an environment value, so it may be null. Null, empty and the
// relative "config" all fall back to .config under home; a relative value is not joined to the
// working directory.
TEST(DocumentsFolder, UserDirsLiveUnderAnAbsoluteConfigHomeElseHomesConfig) {
    const fs::path home = "/home/ann";
    EXPECT_EQ(save::user_dirs_file(nullptr, home), "/home/ann/.config/user-dirs.dirs");
    EXPECT_EQ(save::user_dirs_file("", home), "/home/ann/.config/user-dirs.dirs");
    EXPECT_EQ(save::user_dirs_file("config", home), "/home/ann/.config/user-dirs.dirs");
    EXPECT_EQ(save::user_dirs_file("/etc/ann", home), "/etc/ann/user-dirs.dirs");
}

TEST(BackupNames, CarryTheDateAndOnlyARealDateReadsBack) {
    // The date's fields go day, month, year, while the name puts the year first and pads with
    // zeros: {5, 3, 2027} becomes 2027-03-05. Swapping two fields would still compile, so the two
    // dates here use different numbers for day and month.
    EXPECT_EQ(save::backup_file_name({5, 3, 2027}), "back-workout-backup-2027-03-05.ini");
    EXPECT_EQ(save::export_file_name({31, 12, 2026}), "back-workout-2026-12-31.csv");
    // 2024 is a leap year, so 29 February reads back; the same day in 2026 heads the refused names
    // below.
    const auto date = save::backup_date("back-workout-backup-2024-02-29.ini");
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->year, 2024);
    EXPECT_EQ(date->month, 2);
    EXPECT_EQ(date->day, 29);
    // Each name breaks one rule: a day its month lacks, month 13 or 0, a letter among the digits,
    // another extension, something after the extension, a two-digit year, or a different prefix.
    // The match has to cover the whole name, or the one ending in "~" would pass.
    for (const char* name :
         {"back-workout-backup-2026-02-29.ini", "back-workout-backup-2026-13-01.ini",
          "back-workout-backup-2026-04-31.ini", "back-workout-backup-2026-00-10.ini",
          "back-workout-backup-2026-1a-01.ini", "back-workout-backup-2026-01-01.csv",
          "back-workout-backup-2026-01-01.ini~", "back-workout-backup-26-01-01.ini",
          "back-workout-2026-01-01.ini", "savedata.ini"}) {
        EXPECT_FALSE(save::backup_date(name).has_value()) << name;
    }
}

TEST(BackupNames, TheNewestIsByTheDateInTheNameAmongPlainFiles) {
    const test_support::TestFolder dir("bw-backups-");
    // An empty folder and one that does not exist both give no value, so a caller needs no check
    // of its own before asking.
    EXPECT_FALSE(platform::sdl::newest_backup(dir.path()).has_value());
    EXPECT_FALSE(platform::sdl::newest_backup(dir.path() / "missing").has_value());
    // The expected winner is written first and notes.ini last, so picking by the time of writing
    // would choose wrongly.
    for (const char* name :
         {"back-workout-backup-2026-12-09.ini", "back-workout-backup-2025-12-31.ini",
          "back-workout-backup-2026-02-30.ini", "notes.ini"}) {
        test_support::spit(dir.path() / name, "[save1]\n");
    }
    // A folder whose name carries the latest date must be passed over; if names alone were
    // compared, 2027-01-01 would beat 2026-12-09.
    fs::create_directory(dir.path() / "back-workout-backup-2027-01-01.ini");
    const auto newest = platform::sdl::newest_backup(dir.path());
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->path.filename(), "back-workout-backup-2026-12-09.ini");
    // One day later than the previous winner, and found by a second call, so the folder has to be
    // looked through again and not remembered.
    test_support::spit(dir.path() / "back-workout-backup-2026-12-10.ini", "[save1]\n");
    EXPECT_EQ(platform::sdl::newest_backup(dir.path())->path.filename(),
              "back-workout-backup-2026-12-10.ini");
}

TEST(RecordCheck, ARecordIsTextWithTheMainSection) {
    EXPECT_FALSE(save::why_not_a_record("[save1]\nTotal=3\n").has_value());
    // A UTF-8 byte order mark and CRLF line ends, as some editors leave them, do not hide the
    // section header.
    EXPECT_FALSE(save::why_not_a_record("\xEF\xBB\xBF[save1]\r\nDay=1\r\n").has_value());
    EXPECT_EQ(save::why_not_a_record(""), "it has no [save1] section");
    // A bare header is refused with the same words as a missing section: without a key under it
    // there is nothing to restore.
    EXPECT_EQ(save::why_not_a_record("[save1]\n"), "it has no [save1] section");
    EXPECT_EQ(save::why_not_a_record("[other]\nTotal=3\n"), "it has no [save1] section");
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The two good lines take 8 bytes each, so 18 keeps the zero and the \x01 after them; without
    // it the check would see 16 good bytes.
    EXPECT_EQ(save::why_not_a_record(std::string("[save1]\nTotal=3\n\0\x01\n", 18)),
              "it holds lines that are not text");
}

TEST(RecordCheck, ADroppedRecordItselfIsRefusedAndAnotherKeepsTheOldAside) {
    const test_support::TestFolder dir("bw-restore-");
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    test_support::spit(data / "savedata.ini", "[save1]\nTotal=5\n");
    test_support::spit(dir.path() / "other.ini", "[save1]\nTotal=9\n");
    app::ScriptOptions options;
    options.script_name = "script";
    options.script_dir = dir.path();
    options.data_dir = data;
    std::istringstream script(
        "frames 1\ndrop data/savedata.ini\nframes 1\nevents\nok\n"
        "drop other.ini\nframes 1\nevents\nok\nframes 2\nscreens\n");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(app::run_script(options, script, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("message \"data/savedata.ini is the record itself."),
              std::string::npos)
        << out.str();
    // Another is merged once the user agrees.
    EXPECT_NE(out.str().find("question 1 \"Merge the record in other.ini into yours?\""),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("screen record_control 1"), std::string::npos) << out.str();
    EXPECT_EQ(
        save::IniDocument::parse(test_support::slurp(data / "savedata.ini")).get("save1", "Total"),
        "9");
    EXPECT_EQ(test_support::slurp(data / "savedata.ini.replaced"), "[save1]\nTotal=5\n");
}

}  // namespace
