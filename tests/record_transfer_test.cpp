#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/record_transfer.h"
#include "save/data_folder_lock.h"
#include "save/save_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

using test_support::slurp;
using test_support::spit;

// Makes the data folder but no record, so a test that needs one writes save_ itself and the others
// start from the state before a first save.
class RecordTransfer : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_ / "data"); }

    // Members are initialised in the order they are declared, and dir_ and save_ are built from
    // the one before them, so this order has to stay.
    test_support::TestFolder folder_{"bw-transfer-"};
    fs::path dir_ = folder_.path();
    fs::path save_ = dir_ / "data" / "savedata.ini";
};

// Every entry under folder, what it is and, for a file, what it holds: links are not followed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // A map, so that two snapshots compare equal whatever order the directory iterator happens to
    // give.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The link itself is looked at, not its target. Contents are read for regular files alone:
        // opening a FIFO to read would wait for a writer and hang the test.
        const fs::file_status st = fs::symlink_status(entry.path());
        std::string what = std::to_string(static_cast<int>(st.type()));
        if (st.type() == fs::file_type::regular) {
            what += " " + slurp(entry.path());
        } else if (st.type() == fs::file_type::symlink) {
            what += " " + fs::read_symlink(entry.path()).string();
        }
        // A changed byte, a link turned into a file and a leftover temporary file each make the
        // map differ.
        out[entry.path().string()] = what;
    }
    return out;
}

// The daily totals add up to 7 + 7 + 12 = 26, not 42, so a message saying 42 reps took it from
// Total and not from a sum.
constexpr const char* record =
    "[save1]\nFirsttime=0\nProgress=122\nTotal=42\nDay=3\n\n"
    "[Date]\n0=19/12/2026\n1=20/12/2026\n2=22/12/2026\n\n"
    "[Dailytotal]\n0=7\n1=7\n2=12\n";

TEST_F(RecordTransfer, ExportWritesTheLogInIndexOrderAndTheTotals) {
    // Hand-edited: a date with a comma and a quote, a gap, an index past 9, keys that are no day,
    // a day with no reps and reps with no date.
    spit(save_,
         "[save1]\nTotal=42.5\nDay=11\n[Date]\n10=1/1/2027\n0=a, \"b\"\n1=2/12/2026\n"
         "x=junk\n-1=before\n01=padded\n[Dailytotal]\n0=7\n10=12\n4=3\n");
    const fs::path csv = dir_ / "log.csv";
    const app::TransferOutcome done = app::export_record(dir_ / "data", csv);
    EXPECT_EQ(done.status, 0) << done.line;
    EXPECT_EQ(done.line, "exported 11 training days, 42 reps to " + csv.string());
    EXPECT_EQ(slurp(csv),
              "index,date,reps\n"
              "0,\"a, \"\"b\"\"\",7\n"
              "1,2/12/2026,0\n"
              "4,None,3\n"
              "10,1/1/2027,12\n"
              "\n"
              "total reps,42\n"
              "training days,11\n");
    // Just the owner may read the exported log.
    EXPECT_EQ(fs::status(csv).permissions(), fs::perms(0600));
}

TEST_F(RecordTransfer, ExportedDatesThatASpreadsheetWouldRunStartWithAQuote) {
    // Hand-edited dates; \t and \r in quotes are the reader's escapes.
    spit(save_,
         "[save1]\nTotal=12\nDay=8\n[Date]\n0==1+1\n1=+1\n2=-2\n3=@SUM(A1)\n4=\"\\tx\"\n"
         "5=\"\\rx\"\n6==HYPERLINK(\"a\",\"b\")\n7=1/2/2027\n8=a=b\n"
         "[Dailytotal]\n0=-5\n1=7\n");
    const fs::path csv = dir_ / "log.csv";
    const app::TransferOutcome done = app::export_record(dir_ / "data", csv);
    EXPECT_EQ(done.status, 0) << done.line;
    EXPECT_EQ(slurp(csv),
              "index,date,reps\n"
              "0,'=1+1,-5\n"
              "1,'+1,7\n"
              "2,'-2,0\n"
              "3,'@SUM(A1),0\n"
              "4,'\tx,0\n"
              "5,\"'\rx\",0\n"
              "6,\"'=HYPERLINK(\"\"a\"\",\"\"b\"\")\",0\n"
              "7,1/2/2027,0\n"
              "8,a=b,0\n"
              "\n"
              "total reps,12\n"
              "training days,8\n");
}

TEST_F(RecordTransfer, BackupCopiesTheFileAsItIsDamageIncluded) {
    // Two bytes that are not text follow a good record. A backup made by parsing and writing again
    // would lose them; the message still finds the 3 days and 42 reps.
    const std::string damaged = std::string(record) + "\xFF\xFE\n";
    spit(save_, damaged);
    const fs::path copy = dir_ / "backup.ini";
    const app::TransferOutcome done = app::backup_record(dir_ / "data", copy);
    EXPECT_EQ(done.status, 0) << done.line;
    EXPECT_EQ(done.line, "backed up the record: 3 training days, 42 reps to " + copy.string());
    EXPECT_EQ(slurp(copy), damaged);
    // Reading the counts for the message must not repair or rewrite the original.
    EXPECT_EQ(slurp(save_), damaged);
}

// Export and backup share one signature, so a table of function pointers runs both through the
// same checks. Status 1 means there was nothing to read, 2 that the target was refused.
TEST_F(RecordTransfer, NothingIsWrittenWhenThereIsNoRecordOrTheTargetIsTheRecord) {
    struct Case {
        const char* name;
        app::TransferOutcome (*run)(const fs::path&, const fs::path&);
        bool with_record;
        bool onto_record;
        int status;
    };
    const Case cases[] = {
        {"export, no record", app::export_record, false, false, 1},
        {"backup, no record", app::backup_record, false, false, 1},
        {"export over the record", app::export_record, true, true, 2},
        {"backup over the record", app::backup_record, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a record behind, and the cases without one need it gone.
        fs::remove(save_);
        if (c.with_record) {
            spit(save_, record);
        }
        const fs::path target = c.onto_record ? save_ : dir_ / "out";
        const app::TransferOutcome done = c.run(dir_ / "data", target);
        EXPECT_EQ(done.status, c.status) << done.line;
        EXPECT_FALSE(done.line.empty());
        if (c.with_record) {
            EXPECT_EQ(slurp(save_), record);
        }
        // No empty output file may be left behind when the record turns out to be missing.
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
    spit(save_, record);
    // A target in a folder that does not exist is a failure (1), not a refused target (2).
    EXPECT_EQ(app::export_record(dir_ / "data", dir_ / "missing" / "log.csv").status, 1);
}

// Sets up targets of two sorts, things that are not plain files and the app's own files, reached
// directly, through links and through roundabout paths. Both functions must refuse them all
// without a trace.
TEST_F(RecordTransfer, ExportAndBackupWriteOnlyPlainFilesOutsideTheAppsOwn) {
    const fs::path data = dir_ / "data";
    spit(save_, record);
    spit(data / "back-workout.lock", "");
    spit(data / "savedata.ini.replaced", "[save1]\nTotal=1\n");
    spit(data / "savedata.ini.unreadable.2", "\xFF\n");
    fs::create_directory(data / "backups");
    spit(data / "backups" / "savedata-2026-12-20.ini", record);
    fs::create_directory(dir_ / "folder");
    // Opening a FIFO to write waits until someone reads it, so the refusal has to come before the
    // target is opened, or this test would hang.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock_path = (dir_ / "sock").string();
    // sun_path is a short fixed array. The strict comparison leaves room for the terminating zero,
    // which the + 1 in the copy below brings along.
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sock_path.c_str(), sock_path.size() + 1);
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    // Making a device node takes root, so that target is tried only when the test runs as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod((dir_ / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    }
    // Links count by where they lead: to the record, to a kept copy, and to something that is not
    // a plain file.
    fs::create_symlink(save_, dir_ / "to-record");
    fs::create_symlink(data / "savedata.ini.replaced", dir_ / "to-kept");
    fs::create_symlink(dir_ / "fifo", dir_ / "to-fifo");

    // Two of the paths reach the record through "." and "..", which a comparison of the path text
    // alone would miss.
    std::vector<fs::path> targets = {
        dir_ / "folder",
        dir_ / "fifo",
        dir_ / "sock",
        dir_ / "to-fifo",
        save_,
        data / "." / "savedata.ini",
        dir_ / "folder" / ".." / "data" / "savedata.ini",
        dir_ / "to-record",
        data / "back-workout.lock",
        data / "savedata.ini.replaced",
        data / "savedata.ini.unreadable.2",
        data / "savedata.ini.unreadable",  // not there yet: still the app's name
        dir_ / "to-kept",
        data / "backups" / "savedata-2026-12-20.ini",
    };
    if (root) {
        targets.push_back(dir_ / "null");
    } else {
        std::cout << "not root: no device node to try\n";
    }
    // Taken once all the targets exist, so that a later difference can come only from the calls
    // under test.
    const auto before = snapshot(dir_);
    for (const auto& run : {app::export_record, app::backup_record}) {
        for (const fs::path& target : targets) {
            SCOPED_TRACE(target.string());
            const app::TransferOutcome done = run(data, target);
            EXPECT_EQ(done.status, 2) << done.line;
            // The line names the target as it was given, not the file a link leads to, and stays a
            // single line.
            EXPECT_NE(done.line.find(target.string()), std::string::npos) << done.line;
            EXPECT_EQ(done.line.find('\n'), std::string::npos) << done.line;
        }
        EXPECT_EQ(app::export_record(data, "").status, 2);
    }
    // One comparison after all the runs covers both functions and every target, including stray
    // files made along the way.
    EXPECT_EQ(snapshot(dir_), before);
    ::close(sock);

    // A plain file is replaced whole, by a new file renamed over it.
    const fs::path old = dir_ / "old.csv";
    spit(old, "old");
    fs::permissions(old, fs::perms(0644));
    struct stat st {};
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    // The new file exists beside the old one until the rename, so the two cannot share an inode
    // number. Writing into the old file would keep the number.
    const ino_t was = st.st_ino;
    EXPECT_EQ(app::export_record(data, old).status, 0);
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_NE(st.st_ino, was);
    EXPECT_EQ(slurp(old).rfind("index,date,reps\n", 0), 0U);
    // The mode comes from the new file, not from the 0644 of the one it replaced.
    EXPECT_EQ(fs::status(old).permissions(), fs::perms(0600));
}

TEST_F(RecordTransfer, RestoreOfTheRecordOntoItselfChangesNothing) {
    spit(save_, record);
    fs::create_symlink(save_, dir_ / "to-record");
    // The same file in three spellings: directly, through "." and through a link. Keeping the old
    // record aside here would move the source itself, so no kept copy may appear.
    for (const fs::path& source :
         {save_, dir_ / "data" / "." / "savedata.ini", dir_ / "to-record"}) {
        SCOPED_TRACE(source.string());
        const app::TransferOutcome done = app::restore_record(dir_ / "data", source);
        EXPECT_EQ(done.status, 2) << done.line;
        EXPECT_EQ(slurp(save_), record);
        EXPECT_TRUE(save::SaveFile(save_).kept_copies().empty());
    }
    EXPECT_EQ(app::restore_record(dir_ / "data", "").status, 2);
}

TEST_F(RecordTransfer, RestoreReplacesTheRecordAndKeepsTheOldOneAside) {
    spit(save_, "[save1]\nTotal=5\n");
    // The device goes on under a new id (see save/device_id.h).
    spit(dir_ / "data" / "device-id", "00000000000000d1\n");
    const fs::path backup = dir_ / "backup.ini";
    spit(backup, record);
    for (int round = 0; round < 2; ++round) {
        const app::TransferOutcome done = app::restore_record(dir_ / "data", backup);
        EXPECT_EQ(done.status, 0) << done.line;
        const fs::path kept = round == 0 ? dir_ / "data" / "savedata.ini.replaced"
                                         : dir_ / "data" / "savedata.ini.replaced.1";
        EXPECT_EQ(done.line, "restored the record (3 training days, 42 reps) from " +
                                 backup.string() + "; the one it replaced is kept as " +
                                 kept.string());
        EXPECT_EQ(slurp(kept), round == 0 ? "[save1]\nTotal=5\n" : record);
    }
    EXPECT_EQ(slurp(save_), record);
    EXPECT_FALSE(fs::exists(dir_ / "data" / "device-id"));
    EXPECT_EQ(fs::status(save_).permissions(), fs::perms(0600));
    save::SaveFile file(save_);
    EXPECT_EQ(file.kept_copies().size(), 2U) << "a reset takes these too";

    // Into a folder with no record yet: made, and nothing to keep.
    const app::TransferOutcome fresh = app::restore_record(dir_ / "new" / "data", backup);
    EXPECT_EQ(fresh.status, 0) << fresh.line;
    EXPECT_NE(fresh.line.find("there was no record before"), std::string::npos) << fresh.line;
    EXPECT_EQ(slurp(dir_ / "new" / "data" / "savedata.ini"), record);
}

TEST_F(RecordTransfer, MergeAddsWhatTheFileHoldsOnceAndKeepsTheOldOneAside) {
    spit(save_,
         "[save1]\nFirsttime=0\nProgress=112\nTotal=19\nDay=2\n[Date]\n0=19/12/2026\n"
         "1=23/12/2026\n[Dailytotal]\n0=7\n1=12\n");
    const std::string before = slurp(save_);
    const fs::path backup = dir_ / "backup.ini";
    spit(backup, record);
    const app::TransferOutcome done = app::merge_record(dir_ / "data", backup);
    EXPECT_EQ(done.status, 0) << done.line;
    // 19/12 with 7 reps at index 0 is the history both share; the others are new.
    EXPECT_EQ(done.line, "merged the record (4 training days, 54 reps) from " + backup.string() +
                             "; the one it replaced is kept as " +
                             (dir_ / "data" / "savedata.ini.replaced").string());
    EXPECT_EQ(slurp(dir_ / "data" / "savedata.ini.replaced"), before);
    const std::string merged = slurp(save_);
    // Again: nothing new, nothing written.
    const app::TransferOutcome again = app::merge_record(dir_ / "data", backup);
    EXPECT_EQ(again.status, 0) << again.line;
    EXPECT_NE(again.line.find("holds nothing the record (4 training days, 54 reps) lacks"),
              std::string::npos)
        << again.line;
    EXPECT_EQ(slurp(save_), merged);
    EXPECT_EQ(save::SaveFile(save_).kept_copies().size(), 1U);
}

TEST_F(RecordTransfer, RestoreAndMergeChangeNothingUnlessTheFileReadsAsASaveFileAndTheAppIsClosed) {
    for (const auto put : {&app::restore_record, &app::merge_record}) {
        struct Case {
            const char* name;
            std::string content;  // empty: no such file
            int status;
        };
        const Case cases[] = {
            {"no such file", "", 1},
            {"an exported log", "index,date,reps\n0,19/12/2026,7\n\ntotal reps,7\n", 2},
            {"bytes that are no text", std::string(record) + "\xFF\n", 2},
            {"INI without the record's section", "[other]\nTotal=5\n", 2},
        };
        spit(save_, "[save1]\nTotal=5\n");
        const fs::path backup = dir_ / "backup.ini";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            fs::remove(backup);
            if (!c.content.empty()) {
                spit(backup, c.content);
            }
            const app::TransferOutcome done = put(dir_ / "data", backup);
            EXPECT_EQ(done.status, c.status) << done.line;
            EXPECT_EQ(slurp(save_), "[save1]\nTotal=5\n");
            EXPECT_TRUE(save::SaveFile(save_).kept_copies().empty());
        }
        spit(backup, record);
        {
            const save::DataFolderLock running(dir_ / "data");
            const app::TransferOutcome done = put(dir_ / "data", backup);
            EXPECT_EQ(done.status, 1);
            EXPECT_NE(done.line.find("close it"), std::string::npos) << done.line;
            EXPECT_EQ(slurp(save_), "[save1]\nTotal=5\n");
        }
    }
}

}  // namespace
