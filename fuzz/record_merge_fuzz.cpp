// The merge's laws on pairs of fuzzed records. The input is split at the first NUL byte into two
// records; each is also stamped as a device that starts to sync would. For each pair: what is
// merged once is merged (merging either side again changes no byte), the order of a merge changes
// no workout, total or level, and Total never drops.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "save/ini_document.h"
#include "save/record_merge.h"

namespace {

// Says which law broke, so that a crash found far away can be read without a debugger.
void check(bool ok, int line = __builtin_LINE()) {
    if (!ok) {
        std::fprintf(stderr, "the law at line %d broke\n", line);
        std::abort();
    }
}

double count_of(const std::string& text, std::string_view key) {
    const std::optional<double> count =
        base::parse_decimal(save::IniDocument::parse(text).get("save1", key).value_or("0"));
    // As the app reads a count: its whole part.
    return count && *count > 0 && *count <= 1e12 ? std::floor(*count) : 0;
}

double total_of(const std::string& text) {
    return count_of(text, "Total");
}

// What the user sees of a record: its log as a sorted list, its Total, level, first-run flag and
// next training day.
// A hand-edited file may give one device's workout two contents; the merge keeps each side's
// keys, so only the number of days is the same in either order. Elsewhere the days themselves are.
bool may_disagree(const std::string& text) {
    const save::IniDocument doc = save::IniDocument::parse(text);
    for (const std::string& key : doc.keys("Origin")) {
        if (doc.get("Origin", key).value_or("").rfind("- ", 0) != 0) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> held(const std::string& text, bool days_only_counted = false) {
    const save::IniDocument doc = save::IniDocument::parse(text);
    std::vector<std::string> out;
    // Every key of the log, as the record pages find them.
    long long n = 0;
    for (const char* section : {"Date", "Dailytotal"}) {
        for (const std::string& key : doc.keys(section)) {
            if (key.size() < 7 && key.find_first_not_of("0123456789") == std::string::npos &&
                (key == "0" || key[0] != '0')) {
                n = std::max(n, std::stoll(key) + 1);
            }
        }
    }
    for (long long i = 0; i < n; ++i) {
        const std::string key = std::to_string(i);
        out.push_back(doc.get("Date", key).value_or("None") + "\n" +
                      doc.get("Dailytotal", key).value_or("0"));
    }
    std::sort(out.begin(), out.end());
    if (days_only_counted) {
        out.assign(1, std::to_string(n));
    }
    out.push_back(std::to_string(count_of(text, "Total")));
    // As the app reads them: a value that is no number is none.
    for (const char* key : {"Progress", "Firsttime", "Nextworkout"}) {
        const std::optional<double> value = base::parse_decimal(doc.get("save1", key).value_or(""));
        out.push_back(value ? base::number_text(*value) : "none");
    }
    return out;
}

void laws(const std::string& a, const std::string& b) {
    const std::string ab = save::merge_records(a, b);
    const std::string ba = save::merge_records(b, a);
    check(save::merge_records(ab, a) == ab);
    check(save::merge_records(ab, b) == ab);
    check(save::merge_records(ab, ba) == ab);
    // A record is its own merge, held as a merged one: a Total or Day that is not what its log
    // holds is mended, and nothing else changes.
    const std::string aa = save::merge_records(a, a);
    check(save::merge_records(aa, a) == aa && held(aa) == held(save::merge_records(a, "")));
    std::vector<std::string> was = held(a);
    std::vector<std::string> is = held(aa);
    check(total_of(aa) >= total_of(a));
    was.erase(was.end() - 4);
    is.erase(is.end() - 4);
    check(aa == a || is == was);
    check(held(save::merge_records(ab, ba)) == held(ab));
    const bool counted = may_disagree(a) || may_disagree(b);
    check(held(ab, counted) == held(ba, counted));
    check(total_of(ab) >= total_of(a) && total_of(ab) >= total_of(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    // As a store writes them: parsed and written again.
    const std::string a = save::IniDocument::parse(input.substr(0, cut)).serialise();
    const std::string b = cut == std::string_view::npos
                              ? std::string()
                              : save::IniDocument::parse(input.substr(cut + 1)).serialise();
    laws(a, b);
    save::IniDocument sa = save::IniDocument::parse(a);
    save::IniDocument sb = save::IniDocument::parse(b);
    save::stamp_origins(sa, "00000000000000d1", 20807.5, true);
    save::stamp_origins(sb, "00000000000000f2", 20808.5, true);
    laws(sa.serialise(), sb.serialise());
    laws(save::merge_records(a, sb.serialise()), sa.serialise());
    return 0;
}
