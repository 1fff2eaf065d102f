#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

class RecordTransfer : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_ / "data"); }

    test_support::TestFolder folder_{"bw-transfer-"};
    fs::path dir_ = folder_.path();
    fs::path save_ = dir_ / "data" / "savedata.ini";
};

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
    EXPECT_EQ(fs::status(csv).permissions(), fs::perms(0600));
}

TEST_F(RecordTransfer, BackupCopiesTheFileAsItIsDamageIncluded) {
    const std::string damaged = std::string(record) + "\xFF\xFE\n";
    spit(save_, damaged);
    const fs::path copy = dir_ / "backup.ini";
    const app::TransferOutcome done = app::backup_record(dir_ / "data", copy);
    EXPECT_EQ(done.status, 0) << done.line;
    EXPECT_EQ(done.line, "backed up the record: 3 training days, 42 reps to " + copy.string());
    EXPECT_EQ(slurp(copy), damaged);
    EXPECT_EQ(slurp(save_), damaged);
}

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
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
    spit(save_, record);
    EXPECT_EQ(app::export_record(dir_ / "data", dir_ / "missing" / "log.csv").status, 1);
}

TEST_F(RecordTransfer, RestoreReplacesTheRecordAndKeepsTheOldOneAside) {
    spit(save_, "[save1]\nTotal=5\n");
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
    EXPECT_EQ(fs::status(save_).permissions(), fs::perms(0600));
    save::SaveFile file(save_);
    EXPECT_EQ(file.kept_copies().size(), 2U) << "a reset takes these too";

    // Into a folder with no record yet: made, and nothing to keep.
    const app::TransferOutcome fresh = app::restore_record(dir_ / "new" / "data", backup);
    EXPECT_EQ(fresh.status, 0) << fresh.line;
    EXPECT_NE(fresh.line.find("there was no record before"), std::string::npos) << fresh.line;
    EXPECT_EQ(slurp(dir_ / "new" / "data" / "savedata.ini"), record);
}

TEST_F(RecordTransfer, RestoreChangesNothingUnlessTheFileReadsAsASaveFileAndTheAppIsClosed) {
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
        const app::TransferOutcome done = app::restore_record(dir_ / "data", backup);
        EXPECT_EQ(done.status, c.status) << done.line;
        EXPECT_EQ(slurp(save_), "[save1]\nTotal=5\n");
        EXPECT_TRUE(save::SaveFile(save_).kept_copies().empty());
    }
    spit(backup, record);
    const save::DataFolderLock running(dir_ / "data");
    const app::TransferOutcome done = app::restore_record(dir_ / "data", backup);
    EXPECT_EQ(done.status, 1);
    EXPECT_NE(done.line.find("close it"), std::string::npos) << done.line;
    EXPECT_EQ(slurp(save_), "[save1]\nTotal=5\n");
}

}  // namespace
