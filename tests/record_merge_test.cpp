// One record from two devices' records: the cases the merge must tell apart, and its laws (order,
// repetition, nothing lost or counted twice, Total never drops) on each.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "save/ini_document.h"
#include "save/record_merge.h"

namespace {

using save::IniDocument;

constexpr double dec20 = 20807;  // 20/12/2026 00:00 UTC as a date-time

// A device as the app drives the record: what the screens write, then the store's stamp.
struct Device {
    std::string id;
    std::string text;

    void store(IniDocument& doc, double now) {
        save::stamp_origins(doc, id, now, false);
        text = doc.serialise();
    }
    // A workout of reps on a day, booked at now, then rated to code.
    void train(const std::string& date, int reps, double now, int code) {
        IniDocument doc = IniDocument::parse(text);
        const std::string n = doc.get("save1", "Day").value_or("0");
        doc.set("save1", "Day", std::to_string(std::stoi(n) + 1));
        doc.set("save1", "Nextworkout", base::number_text(now + 1));
        doc.set("Date", n, date);
        doc.set("Dailytotal", n, std::to_string(reps));
        doc.set("save1", "Firsttime", "0");
        store(doc, now);
        add_reps(reps, now);
        set_level(code, now + 0.001);
    }
    void add_reps(int reps, double now) {
        IniDocument doc = IniDocument::parse(text);
        const double total = base::parse_decimal(doc.get("save1", "Total").value_or("0")).value();
        doc.set("save1", "Total", base::number_text(total + reps));
        store(doc, now);
    }
    void set_level(int code, double now) {
        IniDocument doc = IniDocument::parse(text);
        doc.set("save1", "Progress", std::to_string(code));
        store(doc, now);
    }
    void merge(const std::string& theirs, double now) {
        IniDocument doc = IniDocument::parse(text);
        save::stamp_origins(doc, id, now, true);
        text = save::merge_records(doc.serialise(), theirs);
    }
};

// What a record holds for the user: its days (as a sorted list, the keys aside), Total, level.
struct Held {
    std::vector<std::pair<std::string, std::string>> days;
    std::string total;
    std::string progress;
    std::string day;
    bool operator==(const Held&) const = default;
};

Held held(const std::string& text) {
    const IniDocument doc = IniDocument::parse(text);
    Held h;
    const int n = std::stoi(doc.get("save1", "Day").value_or("0"));
    for (int i = 0; i < n; ++i) {
        const std::string key = std::to_string(i);
        h.days.emplace_back(doc.get("Date", key).value_or("None"),
                            doc.get("Dailytotal", key).value_or("0"));
    }
    std::sort(h.days.begin(), h.days.end());
    h.total = doc.get("save1", "Total").value_or("0");
    h.progress = doc.get("save1", "Progress").value_or("111");
    h.day = doc.get("save1", "Day").value_or("0");
    return h;
}

double total_of(const std::string& text) {
    return base::parse_decimal(IniDocument::parse(text).get("save1", "Total").value_or("0"))
        .value_or(0);
}

// A record as an earlier build writes it.
std::string legacy(const std::vector<std::pair<std::string, int>>& days, int total, int code,
                   const std::string& nextworkout = "20810.5") {
    std::string text = "[save1]\nFirsttime=0\nProgress=" + std::to_string(code) +
                       "\nTotal=" + std::to_string(total) + "\nDay=" + std::to_string(days.size()) +
                       "\nNextworkout=" + nextworkout + "\n[Date]\n";
    for (std::size_t i = 0; i < days.size(); ++i) {
        text += std::to_string(i) + "=" + days[i].first + "\n";
    }
    text += "[Dailytotal]\n";
    for (std::size_t i = 0; i < days.size(); ++i) {
        text += std::to_string(i) + "=" + std::to_string(days[i].second) + "\n";
    }
    return IniDocument::parse(text).serialise();
}

Device desktop() {
    return {"00000000000000d1", ""};
}
Device phone() {
    return {"00000000000000f2", ""};
}

struct Case {
    std::string name;
    std::string a;
    std::string b;
    std::vector<std::pair<std::string, std::string>> days;  // sorted
    std::string total;
    std::string progress;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    {
        Device d = desktop();
        Device p = phone();
        d.merge("", dec20);  // both sync, so both have origins
        p.merge("", dec20);
        d.train("20/12/2026", 30, dec20 + 0.4, 112);
        d.train("21/12/2026", 31, dec20 + 1.4, 113);
        p.train("22/12/2026", 32, dec20 + 2.4, 121);
        out.push_back({"disjoint logs",
                       d.text,
                       p.text,
                       {{"20/12/2026", "30"}, {"21/12/2026", "31"}, {"22/12/2026", "32"}},
                       "93",
                       "121"});
    }
    {
        // The phone was restored from the desktop's backup after one day, then trained on its own.
        const std::string phone_file =
            legacy({{"20/12/2026", 100}, {"23/12/2026", 14}}, 114 + 20, 211, "20811.7");
        const std::string desk_file =
            legacy({{"20/12/2026", 100}, {"21/12/2026", 100}, {"22/12/2026", 100}}, 300, 122);
        out.push_back({"shared restored prefix",
                       desk_file,
                       phone_file,
                       {{"20/12/2026", "100"},
                        {"21/12/2026", "100"},
                        {"22/12/2026", "100"},
                        {"23/12/2026", "14"}},
                       // A set the phone left unfinished counts too.
                       "334",
                       // The phone's level is the newer by its next training day.
                       "211"});
    }
    {
        Device d = desktop();
        Device p = phone();
        d.merge("", dec20);
        p.merge("", dec20);
        d.train("21/12/2026", 40, dec20 + 1.3, 112);
        p.train("21/12/2026", 40, dec20 + 1.6, 112);
        out.push_back({"same date on two devices",
                       d.text,
                       p.text,
                       {{"21/12/2026", "40"}, {"21/12/2026", "40"}},
                       "80",
                       "112"});
    }
    {
        Device d = desktop();
        Device p = phone();
        d.merge("", dec20);
        p.merge("", dec20);
        d.train("21/12/2026", 40, dec20 + 1.3, 113);
        p.merge(d.text, dec20 + 1.5);
        p.set_level(311, dec20 + 1.8);  // by hand, after the desktop's rating
        out.push_back({"a level set by hand after a rating",
                       d.text,
                       p.text,
                       {{"21/12/2026", "40"}},
                       "40",
                       "311"});
    }
    {
        Device d = desktop();
        Device p = phone();
        d.merge("", dec20);
        p.merge("", dec20);
        d.set_level(212, dec20 + 2);
        p.set_level(213, dec20 + 2);
        // Equal times: the larger device id wins, whichever side it is on.
        out.push_back({"equal times", d.text, p.text, {}, "0", "213"});
    }
    {
        Device d = desktop();
        d.text = legacy({{"20/12/2026", 50}}, 50, 112);
        d.merge("", dec20 + 0.6);
        d.train("21/12/2026", 51, dec20 + 1.4, 113);
        const std::string old_backup = legacy({{"20/12/2026", 50}, {"22/12/2026", 52}}, 110, 121);
        out.push_back({"a file without origins",
                       d.text,
                       old_backup,
                       {{"20/12/2026", "50"}, {"21/12/2026", "51"}, {"22/12/2026", "52"}},
                       "161",
                       "121"});
    }
    {
        const std::string damaged =
            "[save1]\nTotal=70\nDay=3\nProgress=112\n[Date]\n0=20/12/2026\n2=22/12/2026\n"
            "[Dailytotal]\n0=30\n1=forty\n2=40\n[Origin]\n0=zz 1 2\n";
        const std::string other = legacy({{"20/12/2026", 30}}, 30, 111);
        out.push_back({"a damaged day",
                       damaged,
                       other,
                       {{"20/12/2026", "30"}, {"22/12/2026", "40"}, {"None", "forty"}},
                       "70",
                       // The other's level is newer by its next training day.
                       "111"});
    }
    {
        // A hand-edited origin names the index of the next day, which holds the same date and
        // reps: two days of the log that read as one unless each is known apart.
        const std::string twice =
            "[save1]\nTotal=60\nDay=2\nProgress=112\n[Date]\n0=20/12/2026\n1=20/12/2026\n"
            "[Dailytotal]\n0=30\n1=30\n[Origin]\n0=- 1\n";
        out.push_back({"a day given twice",
                       legacy({{"19/12/2026", 20}}, 20, 111),
                       twice,
                       {{"19/12/2026", "20"}, {"20/12/2026", "30"}, {"20/12/2026", "30"}},
                       "80",
                       // Only the other names its next training day, so its level is the newer.
                       "111"});
    }
    return out;
}

TEST(RecordMerge, EachCaseHoldsEveryWorkoutOnceInEitherOrder) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string ab = save::merge_records(c.a, c.b);
        const std::string ba = save::merge_records(c.b, c.a);
        EXPECT_EQ(held(ab).days, c.days);
        EXPECT_EQ(held(ab).total, c.total);
        EXPECT_EQ(held(ab).progress, c.progress);
        EXPECT_EQ(held(ab), held(ba));
        EXPECT_EQ(held(ab).day, std::to_string(c.days.size()));
        // What is merged once is merged: again, with either side, changes no byte.
        EXPECT_EQ(save::merge_records(ab, c.a), ab);
        EXPECT_EQ(save::merge_records(ab, c.b), ab);
        EXPECT_EQ(save::merge_records(ab, ba), ab);
        EXPECT_EQ(save::merge_records(ab, ab), ab);
        EXPECT_GE(total_of(ab), total_of(c.a));
        EXPECT_GE(total_of(ab), total_of(c.b));
        // Ours keeps its keys: its own log reads as it did.
        const IniDocument before = IniDocument::parse(c.a);
        const IniDocument after = IniDocument::parse(ab);
        for (const std::string& key : before.keys("Date")) {
            EXPECT_EQ(before.get("Date", key), after.get("Date", key));
        }
    }
}

TEST(RecordMerge, GroupingDoesNotMatterForThreeDevices) {
    Device d = desktop();
    Device p = phone();
    Device t{"0000000000000ab3", ""};
    for (Device* each : {&d, &p, &t}) {
        each->merge("", dec20);
    }
    d.train("20/12/2026", 10, dec20 + 0.5, 112);
    p.train("21/12/2026", 11, dec20 + 1.5, 113);
    p.merge(d.text, dec20 + 1.6);
    t.train("22/12/2026", 12, dec20 + 2.5, 121);
    d.add_reps(5, dec20 + 2.6);  // a workout left after its first set
    const std::string left = save::merge_records(save::merge_records(d.text, p.text), t.text);
    const std::string right = save::merge_records(d.text, save::merge_records(p.text, t.text));
    const std::string other = save::merge_records(t.text, save::merge_records(d.text, p.text));
    EXPECT_EQ(held(left), held(right));
    EXPECT_EQ(held(left), held(other));
    EXPECT_EQ(held(left).total, "38");
    EXPECT_EQ(held(left).days.size(), 3U);
    EXPECT_EQ(held(left).progress, "121");
}

TEST(RecordMerge, ARecordThatNeverSyncsKeepsItsBytes) {
    const std::string mine =
        IniDocument::parse(legacy({{"20/12/2026", 30}, {"21/12/2026", 31}}, 61, 112) +
                           "[Other]\nKept=yes\n")
            .serialise();
    // Nothing new, from itself or from a restored older copy of it: ours as it is.
    EXPECT_EQ(save::merge_records(mine, mine), mine);
    EXPECT_EQ(save::merge_records(mine, legacy({{"20/12/2026", 30}}, 30, 111)), mine);
    EXPECT_EQ(save::merge_records(mine, ""), mine);
    // The store's stamp leaves a record without origins alone.
    IniDocument doc = IniDocument::parse(mine);
    EXPECT_FALSE(save::stamp_origins(doc, "00000000000000d1", dec20, false));
    EXPECT_EQ(doc.serialise(), mine);
    // A merge that brings something keeps every other section and key.
    const std::string merged = save::merge_records(mine, legacy({{"9/9/2026", 5}}, 5, 111));
    EXPECT_EQ(IniDocument::parse(merged).get("Other", "Kept"), "yes");
    EXPECT_EQ(held(merged).total, "66");
}

TEST(RecordMerge, TheUsersTwoDevicesEndWithOneRecord) {
    // Desktop on 20, 21 and 22 December; the phone on 21 and 23, the last rated too easy. The
    // phone restores the desktop's backup (a merge), then both sync.
    Device d = desktop();
    Device p = phone();
    d.train("20/12/2026", 30, dec20 + 0.8, 112);
    d.train("21/12/2026", 30, dec20 + 1.8, 113);
    p.train("21/12/2026", 30, dec20 + 1.4, 112);
    d.train("22/12/2026", 33, dec20 + 2.8, 121);
    p.train("23/12/2026", 14, dec20 + 3.8, 113);
    p.merge(d.text, dec20 + 3.9);
    d.merge(p.text, dec20 + 4.0);
    EXPECT_EQ(held(d.text), held(p.text));
    EXPECT_EQ(held(p.text).days.size(), 5U);
    EXPECT_EQ(held(p.text).total, "137");
    EXPECT_EQ(held(p.text).progress, "113");
    // Training goes on after the merge; the new day travels once.
    d.train("24/12/2026", 20, dec20 + 4.5, 121);
    p.merge(d.text, dec20 + 4.6);
    d.merge(p.text, dec20 + 4.7);
    EXPECT_EQ(held(d.text), held(p.text));
    EXPECT_EQ(held(p.text).days.size(), 6U);
    EXPECT_EQ(held(p.text).total, "157");
    EXPECT_EQ(held(p.text).progress, "121");
}

// A device that put its record back from an older copy goes on under a new id (see device_id.h);
// the same id giving a number again is one more guard.
TEST(RecordMerge, ADeviceThatGoesBackToAnOlderCopyLosesNoWorkoutElsewhere) {
    Device d = desktop();
    Device p = phone();
    d.merge("", dec20);
    p.merge("", dec20);
    const std::string before = d.text;
    d.train("20/12/2026", 30, dec20 + 0.5, 112);
    p.merge(d.text, dec20 + 0.6);
    // --restore of a copy from before that workout: the same id numbers a day 1 again.
    Device again{d.id, before};
    again.train("21/12/2026", 31, dec20 + 1.5, 112);
    EXPECT_EQ(held(save::merge_records(p.text, again.text)).days.size(), 2U);
    // Under its new id, its reps count too.
    Device renewed{"00000000000000e3", before};
    renewed.train("21/12/2026", 31, dec20 + 1.5, 112);
    p.merge(renewed.text, dec20 + 1.6);
    EXPECT_EQ(held(p.text).days.size(), 2U);
    EXPECT_EQ(held(p.text).total, "61");
}

TEST(RecordMerge, NewestLogDateIsTheLatestByCalendar) {
    EXPECT_EQ(save::newest_log_date(legacy({{"3/1/2027", 1}, {"31/12/2026", 1}}, 2, 111)),
              "3/1/2027");
    EXPECT_FALSE(save::newest_log_date("[save1]\nDay=0\n"));
}

}  // namespace

namespace {

// A hand-edited file that writes a device's id in capitals: keys are found whatever their case,
// so those reps are that device's, and merging again counts them no second time.
TEST(RecordMerge, ADevicesRepsUnderItsIdInCapitalsCountOnce) {
    const std::string mine = IniDocument::parse(
                                 "[save1]\nDay=1\nTotal=31\n[Date]\n0=20/12/2026\n[Dailytotal]\n"
                                 "0=31\n[Origin]\n0=00000000000000d1 1 20807.5\n[Reps]\n"
                                 "00000000000000D1=31\nEarlier=0\n")
                                 .serialise();
    const std::string theirs =
        IniDocument::parse(
            "[save1]\nDay=1\nTotal=31\n[Date]\n0=20/12/2026\n[Dailytotal]\n0=31\n[Origin]\n"
            "0=00000000000000d1 1 20807.5\n[Reps]\n00000000000000d1=31\nEarlier=0\n")
            .serialise();
    const std::string once = save::merge_records(mine, theirs);
    EXPECT_EQ(save::merge_records(once, theirs), once);
    EXPECT_EQ(IniDocument::parse(once).get("save1", "Total"), "31");
}

}  // namespace
