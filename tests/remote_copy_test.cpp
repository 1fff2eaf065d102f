// The copy of a server's device files that every worker shares: rounds driven step by step, as
// the browser's page drives them between frames.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "save/comfort_log.h"
#include "save/record_sync.h"
#include "save/remote_place.h"
#include "save/save_file.h"
#include "test_files.h"

namespace {

using save::RemoteFault;

// A worker that runs a round only when the test says, against a server in memory.
class StepCopy final : public save::RemoteCopy {
public:
    StepCopy() : RemoteCopy("https://cloud.example.org/dav/") {}
    void poke() override { ++pokes; }
    void round_and_wait() override { poke(); }
    bool busy() const override { return false; }

    Round begin() { return begin_round(); }
    void end(Round r) { end_round(std::move(r)); }

    // One whole round: the listing (ETags from the versions), the fetches, the sends. A fetch of
    // a name in failing_gets fails.
    void round() {
        Round r = begin();
        std::vector<save::RemoteEntry> entries;
        for (const auto& [name, text] : files) {
            entries.push_back(
                {name, etags ? name + std::to_string(versions[name]) : "", text.size()});
        }
        for (const std::string& name : r.listed(entries)) {
            ++gets[name];
            r.fetched(name,
                      failing_gets.count(name) != 0
                          ? save::make_error_code(RemoteFault::unreachable)
                          : std::error_code(),
                      files.at(name));
        }
        for (const auto& [name, text] : r.to_send()) {
            files[name] = text;
            ++versions[name];
            r.sent(name, {});
        }
        end(std::move(r));
    }

    std::map<std::string, std::string> files;
    std::map<std::string, int> versions;
    std::map<std::string, int> gets;
    std::set<std::string> failing_gets;
    bool etags = true;
    int pokes = 0;
};

const std::string mine = save::device_file_name("00000000000000bb");
const std::string my_ratings = save::comfort_file_name("00000000000000bb");
const std::string phone = save::device_file_name("00000000000000aa");
const std::string phone_ratings = save::comfort_file_name("00000000000000aa");

TEST(RemoteCopy, BeforeAnyRoundItListsAsUnreachedAndWritesAreOwed) {
    StepCopy copy;
    EXPECT_EQ(copy.list().error, save::make_error_code(RemoteFault::unreachable));
    copy.write_own(mine, "[save1]\nDay=1\n");
    EXPECT_TRUE(copy.owes());
    EXPECT_EQ(copy.pokes, 1);
}

// A sync writes the record and then the ratings: both are owed, and both go in one round.
TEST(RemoteCopy, TheRecordAndTheRatingsOwedTogetherBothReachTheServer) {
    StepCopy copy;
    copy.write_own(mine, "record");
    copy.write_own(my_ratings, "ratings");
    copy.round();
    EXPECT_EQ(copy.files[mine], "record");
    EXPECT_EQ(copy.files[my_ratings], "ratings");
    EXPECT_FALSE(copy.owes());
    // Our own files are known as written: not fetched back.
    copy.round();
    EXPECT_EQ(copy.gets.count(mine), 0U);
}

TEST(RemoteCopy, AnotherDevicesRecordAndRatingsAreFetchedOnceAndReadFromTheCopy) {
    StepCopy copy;
    copy.files = {
        {phone, "[save1]\nDay=1\n"}, {phone_ratings, "2026-12-01 3\n"}, {"notes.txt", "x"}};
    copy.round();
    EXPECT_TRUE(copy.take_news());
    EXPECT_FALSE(copy.take_news());
    EXPECT_EQ(copy.read(phone).text, "[save1]\nDay=1\n");
    EXPECT_EQ(copy.read(phone_ratings).text, "2026-12-01 3\n");
    EXPECT_EQ(copy.list().names.size(), 3U);
    EXPECT_EQ(copy.gets.count("notes.txt"), 0U) << "what is not a device's file is never fetched";
    copy.round();
    EXPECT_EQ(copy.gets[phone], 1);
    EXPECT_FALSE(copy.take_news());
    copy.files[phone] = "[save1]\nDay=2\n";
    ++copy.versions[phone];
    copy.round();
    EXPECT_EQ(copy.gets[phone], 2);
    EXPECT_EQ(copy.read(phone).text, "[save1]\nDay=2\n");
}

TEST(RemoteCopy, WithoutETagsAnotherDevicesFileIsFetchedEachRoundButOursIsNot) {
    StepCopy copy;
    copy.etags = false;
    copy.files = {{phone, "p"}};
    copy.write_own(mine, "m");
    copy.round();
    copy.round();
    copy.round();
    EXPECT_EQ(copy.gets[phone], 3);
    EXPECT_EQ(copy.gets.count(mine), 0U);
}

// A fetch that fails keeps the file as it was, sends nothing, and is said; the next round mends.
TEST(RemoteCopy, AFailedFetchKeepsTheOldCopyAndWhatIsOwed) {
    StepCopy copy;
    copy.files = {{phone, "old"}};
    copy.round();
    copy.files[phone] = "new";
    ++copy.versions[phone];
    copy.failing_gets.insert(phone);
    copy.write_own(mine, "m");
    copy.round();
    EXPECT_EQ(copy.last_error(), save::make_error_code(RemoteFault::unreachable));
    EXPECT_EQ(copy.read(phone).text, "old");
    EXPECT_TRUE(copy.owes());
    EXPECT_EQ(copy.files.count(mine), 0U);
    copy.failing_gets.clear();
    copy.round();
    EXPECT_FALSE(copy.last_error());
    EXPECT_EQ(copy.read(phone).text, "new");
    EXPECT_EQ(copy.files[mine], "m");
}

TEST(RemoteCopy, AFailedListingKeepsTheCopyAndAFailedSendKeepsItOwed) {
    StepCopy copy;
    copy.files = {{phone, "p"}};
    copy.round();
    copy.write_own(mine, "m");

    save::RemoteCopy::Round away = copy.begin();
    away.failed(save::make_error_code(RemoteFault::timed_out));
    copy.end(std::move(away));
    EXPECT_EQ(copy.list().error, save::make_error_code(RemoteFault::timed_out));
    EXPECT_EQ(copy.read(phone).text, "p");

    save::RemoteCopy::Round full = copy.begin();
    full.listed({{phone, phone + "0", 1}});
    ASSERT_EQ(full.to_send().size(), 1U);
    full.sent(mine, save::make_error_code(RemoteFault::full));
    copy.end(std::move(full));
    EXPECT_EQ(copy.last_error(), save::make_error_code(RemoteFault::full));
    EXPECT_TRUE(copy.owes());
}

// What the sync writes while a round is away is not taken as sent by that round.
TEST(RemoteCopy, AWriteDuringARoundStaysOwedForTheNext) {
    StepCopy copy;
    copy.write_own(mine, "first");
    save::RemoteCopy::Round r = copy.begin();
    r.listed({});
    copy.write_own(mine, "second");
    for (const auto& [name, text] : r.to_send()) {
        EXPECT_EQ(text, "first");
        copy.files[name] = text;
        r.sent(name, {});
    }
    copy.end(std::move(r));
    EXPECT_TRUE(copy.owes());
    copy.round();
    EXPECT_EQ(copy.files[mine], "second");
    EXPECT_FALSE(copy.owes());
}

// Through the sync itself: a device with ratings sends its record too, whichever it wrote last.
TEST(RemoteCopy, ASyncWithRatingsSendsTheRecordAsWell) {
    test_support::TestFolder folder("bw-remote-copy-");
    const std::filesystem::path& dir = folder.path();
    test_support::spit(
        dir / "savedata.ini",
        "[save1]\nDay=1\nTotal=5\nFirsttime=0\n[Date]\n0=1/12/2026\n[Dailytotal]\n0=5\n");
    save::ComfortLog log(dir / save::ComfortLog::file_name);
    ASSERT_TRUE(log.rate({20423, "00000000000000bb", 3, 46000.0}));
    save::SaveFile record(dir / "savedata.ini");
    StepCopy copy;
    copy.round();
    save::sync_record(record, copy, "00000000000000bb", 46000.0);
    save::sync_comfort(log, copy, "00000000000000bb");
    copy.round();
    EXPECT_NE(copy.files[mine].find("1/12/2026"), std::string::npos);
    EXPECT_FALSE(copy.files[my_ratings].empty());
}

}  // namespace
