/*
 * Turns comfort ratings into lines of text and back, and keeps them in one file. The log holds no
 * ratings in memory: rate and merge_in each read the file, work on the list and write the whole of
 * it back. Parsing and merging both end in merge_comfort, so lists come out sorted with one rating
 * per day and device, which lets merge_in tell by plain comparison whether anything changed.
 */
#include "save/comfort_log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <tuple>

#include "base/atomic_file.h"
#include "base/calendar_date.h"
#include "base/decimal.h"

namespace save {

namespace {

// Years of ratings are a few kilobytes; anything larger is not ours.
constexpr std::uintmax_t max_size = 4U << 20U;
constexpr std::size_t max_device_size = 64;

// from_chars stops at the first character that is no digit, so the end is compared too: "7x" gives
// nothing, and neither does empty text or a number too large for int. A minus sign is read, which
// leaves the range to the callers.
std::optional<int> whole(std::string_view text) {
    int n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return n;
}

// "YYYY-MM-DD" of a real date.
std::optional<long long> iso_day(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto y = whole(text.substr(0, 4));
    const auto m = whole(text.substr(5, 2));
    const auto d = whole(text.substr(8, 2));
    if (!y || !m || !d || *y < 1000 || *m < 1 || *m > 12 || *d < 1) {
        return std::nullopt;
    }
    const base::CalendarDate date{*d, *m, *y};
    const long long day = base::day_number(date);
    // No upper limit on the day was tested above; the way to a day number and back catches 32 as
    // well as 30 February.
    if (base::date_of_day(day) != date) {
        return std::nullopt;  // the 31st of a shorter month
    }
    return day;
}

bool device_word(std::string_view text) {
    return !text.empty() && text.size() <= max_device_size &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '-' || c == '_';
           });
}

// The blank-separated words of a line; no stream, whose library the browser's build leaves out.
std::vector<std::string_view> words_of(std::string_view line) {
    // The views point into line, so its text must outlive them.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// At equal times the higher rating counts as later: of 4 and 7 given at the same instant, 7 wins.
bool later(const ComfortRating& a, const ComfortRating& b) {
    return std::tie(a.when, a.rating) > std::tie(b.when, b.rating);
}

}  // namespace

std::vector<ComfortRating> parse_comfort(std::string_view text) {
    std::vector<ComfortRating> out;
    std::size_t at = 0;
    while (at < text.size()) {
        // With no newline left, find gives npos and min makes that the end of the text, so a last
        // line without one is read too.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::vector<std::string_view> w = words_of(text.substr(at, end - at));
        at = end + 1;
        if (w.size() != 4) {
            continue;
        }
        const auto day = iso_day(w[0]);
        const auto rating = whole(w[2]);
        const auto when = base::parse_decimal(w[3]);
        if (!day || !device_word(w[1]) || !rating || *rating < 0 || *rating > 10 || !when) {
            continue;
        }
        out.push_back({*day, std::string(w[1]), *rating, *when});
    }
    return merge_comfort(out, {});
}

std::string comfort_text(const std::vector<ComfortRating>& ratings) {
    std::string out;
    for (const ComfortRating& r : ratings) {
        out += base::iso_date_text(base::date_of_day(r.day)) + " " + r.device + " " +
               std::to_string(r.rating) + " " + base::number_text(r.when) + "\n";
    }
    return out;
}

std::vector<ComfortRating> merge_comfort(const std::vector<ComfortRating>& a,
                                         const std::vector<ComfortRating>& b) {
    std::vector<ComfortRating> all = a;
    all.insert(all.end(), b.begin(), b.end());
    std::sort(all.begin(), all.end(), [](const ComfortRating& x, const ComfortRating& y) {
        if (x.day != y.day || x.device != y.device) {
            return std::tie(x.day, x.device) < std::tie(y.day, y.device);
        }
        // The winner comes first in its group of one day and device, and unique keeps the first of
        // equal neighbours.
        return later(x, y);
    });
    all.erase(std::unique(all.begin(), all.end(),
                          [](const ComfortRating& x, const ComfortRating& y) {
                              return x.day == y.day && x.device == y.device;
                          }),
              all.end());
    return all;
}

std::map<long long, int> rating_by_day(const std::vector<ComfortRating>& ratings) {
    std::map<long long, const ComfortRating*> latest;
    for (const ComfortRating& r : ratings) {
        // A new day's slot starts as null; the pointers lead into ratings, which stays unchanged
        // here.
        const ComfortRating*& known = latest[r.day];
        if (known == nullptr || later(r, *known)) {
            known = &r;
        }
    }
    std::map<long long, int> out;
    for (const auto& [day, r] : latest) {
        out[day] = r->rating;
    }
    return out;
}

std::vector<ComfortRating> ComfortLog::ratings() const {
    const base::FileText file = base::read_file(path_, max_size);
    return file.error ? std::vector<ComfortRating>{} : parse_comfort(file.text);
}

bool ComfortLog::store(const std::vector<ComfortRating>& ratings) {
    const base::FileResult result = base::write_atomically(path_, comfort_text(ratings));
    last_error_ = result.error;
    return static_cast<bool>(result);
}

bool ComfortLog::rate(const ComfortRating& rating) {
    std::vector<ComfortRating> all = ratings();
    // The earlier rating is taken out before the merge. Otherwise a clock set back would let it
    // win by its later time, and the new rating would be lost.
    std::erase_if(all, [&rating](const ComfortRating& r) {
        return r.day == rating.day && r.device == rating.device;
    });
    return store(merge_comfort(all, {rating}));
}

bool ComfortLog::merge_in(const std::vector<ComfortRating>& others) {
    const std::vector<ComfortRating> mine = ratings();
    const std::vector<ComfortRating> merged = merge_comfort(mine, others);
    // False means either that nothing was new, and then nothing is written, or that storing
    // failed.
    return merged != mine && store(merged);
}

bool ComfortLog::reset() {
    std::error_code error;
    // A file that is not there gives no error here, so a log already empty resets as well.
    std::filesystem::remove(path_, error);
    last_error_ = error;
    return !error;
}

}  // namespace save
