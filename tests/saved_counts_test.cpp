/*
 * Checks that the day count and the rep total are read sensibly from damaged save files. Cases
 * supply literal ini text, which is opened through SaveFile and compared with what the read
 * functions return. The log and total tests also write back what next_log_entry or rep_total_after
 * gives and read it through a second SaveFile, so writer and reader must agree on the largest
 * values.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "save/save_file.h"
#include "save/saved_counts.h"
#include "test_files.h"

namespace {

struct CountCase {
    const char* name;
    const char* file;  // savedata.ini content; nullptr: no file
    // A whole number from 0 to 1e9 is taken as it stands, and anything larger reads as 1e9. A
    // negative, fractional, unreadable or missing one falls back to the first free index under
    // [Date]: Day=2.5 with only key 0 logged gives 1.
    double day_count;
    // Nothing is recovered from the log here: negative or unreadable totals read as 0, and a
    // fraction is cut off, so 7.5 gives 7.
    double rep_total;
};

// Damaged counts must never make the next logged day overwrite a logged one, nor show nonsense.
constexpr CountCase count_cases[] = {
    {"no file", nullptr, 0, 0},
    {"plain values", "[save1]\nDay=5\nTotal=250\n", 5, 250},
    {"zero", "[save1]\nDay=0\nTotal=0\n", 0, 0},
    {"largest accepted", "[save1]\nDay=1000000000\nTotal=1000000000000\n", 1e9, 1e12},
    {"negative", "[save1]\nDay=-3\nTotal=-5\n[Date]\n0=1/2/2026\n1=2/2/2026\n", 2, 0},
    {"fractional", "[save1]\nDay=2.5\nTotal=7.5\n[Date]\n0=1/2/2026\n", 1, 7},
    {"fractional below one", "[save1]\nTotal=0.25\n", 0, 0},
    // Beyond the cap reads as the cap: the next set or day never writes a small count over it.
    {"huge", "[save1]\nDay=1e10\nTotal=1e13\n[Date]\n0=a\n1=b\n2=c\n", 1e9, 1e12},
    {"just above the cap", "[save1]\nDay=1000000001\nTotal=1000000000001\n", 1e9, 1e12},
    {"fractional above the cap", "[save1]\nDay=1000000000.5\nTotal=1000000000000.5\n", 1e9, 1e12},
    {"not a number", "[save1]\nDay=abc\nTotal=abc\n[Date]\n0=1/2/2026\n", 1, 0},
    {"missing keys, log present", "[Date]\n0=1/2/2026\n", 1, 0},
    {"log with a gap: first free index", "[save1]\nDay=x\n[Date]\n0=a\n2=c\n", 1, 0},
    {"empty date still counts as logged", "[save1]\nDay=-1\n[Date]\n0=\n", 1, 0},
    {"only Dailytotal keys do not count", "[save1]\nDay=-1\n[Dailytotal]\n0=7\n", 0, 0},
};

class SavedCounts : public ::testing::TestWithParam<CountCase> {
protected:
    test_support::TestFolder folder_{"bw-saved-counts-"};
    std::filesystem::path dir_ = folder_.path();
};

TEST_P(SavedCounts, ReadsOrRecovers) {
    const CountCase& c = GetParam();
    const std::filesystem::path path = dir_ / "savedata.ini";
    if (c.file != nullptr) {
        std::ofstream(path) << c.file;
    }
    save::SaveFile file(path);
    file.open();
    EXPECT_EQ(save::read_day_count(file), c.day_count) << c.name;
    EXPECT_EQ(save::read_rep_total(file), c.rep_total) << c.name;
    file.close();
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedCounts, ::testing::ValuesIn(count_cases),
                         [](const ::testing::TestParamInfo<CountCase>& p) {
                             std::string n = p.param.name;
                             // Googletest accepts only letters, digits and underscores in these
                             // names, and they must be unique: two case names that differ only in
                             // punctuation would clash.
                             for (char& ch : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return n;
                         });

struct LogCase {
    const char* name;
    const char* file;
    double count;  // as read_day_count gives it
    // Can pass the cap while next_count cannot: with key 1000000000 logged, the index is
    // 1000000001 and the count stays 1e9.
    long long index;
    double next_count;
};

constexpr LogCase log_cases[] = {
    {"plain", "[save1]\nDay=3\n[Date]\n0=a\n1=b\n2=c\n", 3, 3, 4},
    {"Day points at a logged day", "[save1]\nDay=1\n[Date]\n0=a\n1=b\n2=c\n", 1, 3, 4},
    {"only the reps are logged there", "[save1]\nDay=0\n[Dailytotal]\n0=7\n", 0, 1, 2},
    {"at the largest count", "[save1]\nDay=1000000000\n", 1e9, 1'000'000'000, 1e9},
    {"beyond the largest count", "[save1]\nDay=1000000000\n[Date]\n1000000000=a\n", 1e9,
     1'000'000'001, 1e9},
};

// Borrows only the temporary folder. TEST_F supplies no parameter, so GetParam must not be called
// in these tests.
class SavedLog : public SavedCounts {};

TEST_F(SavedLog, TheNextDayNeverOverwritesALoggedOneAndItsCountReadsBack) {
    const std::filesystem::path path = dir_ / "savedata.ini";
    for (const LogCase& c : log_cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path) << c.file;
        save::SaveFile file(path);
        file.open();
        ASSERT_EQ(save::read_day_count(file), c.count);
        // An index counts as taken if either [Date] or [Dailytotal] has it: with only Dailytotal
        // key 0 the entry goes to 1, although read_day_count ignores that key and gives 0.
        const save::LogEntry entry = save::next_log_entry(file, c.count);
        EXPECT_EQ(entry.index, c.index);
        EXPECT_EQ(entry.next_count, c.next_count);
        file.write_number("save1", "Day", entry.next_count);
        ASSERT_TRUE(file.close());
        save::SaveFile again(path);
        again.open();
        EXPECT_EQ(save::read_day_count(again), entry.next_count) << "the reader takes it back";
    }
}

TEST_F(SavedLog, ATotalAtOrBeyondTheLargestValueStaysThereAndReadsBack) {
    const std::filesystem::path path = dir_ / "savedata.ini";
    // The first start lies one below the cap, so adding 3 would give 1000000000002 and has to stop
    // at 1e12; the second already reads as the cap.
    for (const char* saved : {"999999999999", "1e13"}) {
        SCOPED_TRACE(saved);
        std::ofstream(path) << "[save1]\nTotal=" << saved << "\n";
        save::SaveFile file(path);
        for (int set = 0; set < 3; ++set) {
            file.open();
            const double total = save::read_rep_total(file);
            EXPECT_GE(total, 999999999999.0) << "set " << set;
            file.write_number("save1", "Total", save::rep_total_after(total, 3));
            ASSERT_TRUE(file.close());
        }
        save::SaveFile again(path);
        again.open();
        EXPECT_EQ(save::read_rep_total(again), save::max_rep_total);
    }
    EXPECT_EQ(save::rep_total_after(40, 2), 42);
}

}  // namespace
