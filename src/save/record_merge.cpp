#include "save/record_merge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/ascii.h"
#include "base/calendar_date.h"
#include "base/decimal.h"
#include "save/save_keys.h"

namespace save {

namespace mk = merge_keys;

namespace {

// No larger key is read as a day of the log; a file of 8 MiB holds far fewer days than this.
constexpr long long max_days = 1'000'000;
// An index of a day from before origins; beyond the log's keys for the days a file gives twice.
constexpr long long max_origin_index = 1'000'000'000;
// Day is held here, as the app's own reader holds it.
constexpr double max_day_count = 1e9;

std::optional<double> number_of(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    const std::optional<double> value = base::parse_decimal(*text);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

// A count or reps as the record holds them: a finite number from 0 up, else 0.
double amount_of(const std::optional<std::string>& text) {
    const std::optional<double> value = number_of(text);
    return value && *value > 0 && *value <= 1e12 ? std::floor(*value) : 0;
}

std::optional<long long> whole_of(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Days since 1970-01-01 of a date text D/M/YYYY, at noon; nothing for any other text.
std::optional<double> day_of_date_text(std::string_view text) {
    int parts[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? text.find('/', at) : text.size();
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<long long> part = whole_of(text.substr(at, end - at));
        if (!part || *part > 99999) {
            return std::nullopt;
        }
        parts[i] = static_cast<int>(*part);
        at = end + 1;
    }
    const base::CalendarDate date{parts[0], parts[1], parts[2]};
    if (date.day < 1 || date.day > 31 || date.month < 1 || date.month > 12) {
        return std::nullopt;
    }
    return static_cast<double>(base::day_number(date)) + 0.5;
}

struct Origin {
    std::string device;  // before_origins for a day from before origins
    long long number = 0;
    double time = 0;
};

std::optional<Origin> origin_of(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    const std::string_view t = *text;
    const std::size_t first = t.find(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view device = t.substr(0, first);
    const std::string_view rest = t.substr(first + 1);
    if (device == mk::before_origins) {
        const std::optional<long long> index = whole_of(rest);
        if (!index || *index >= max_origin_index) {
            return std::nullopt;
        }
        return Origin{std::string(device), *index, 0};
    }
    const std::size_t second = rest.find(' ');
    if (!is_device_id(device) || second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<long long> number = whole_of(rest.substr(0, second));
    const std::optional<double> time = base::parse_decimal(rest.substr(second + 1));
    if (!number || *number < 1 || !time || !std::isfinite(*time)) {
        return std::nullopt;
    }
    return Origin{std::string(device), *number, *time};
}

std::string origin_text(const Origin& o) {
    if (o.device == mk::before_origins) {
        return o.device + " " + std::to_string(o.number);
    }
    return o.device + " " + std::to_string(o.number) + " " + base::number_text(o.time);
}

struct Day {
    std::string date;  // as the log holds it
    std::string reps;  // as the log holds it
    Origin origin;
    bool had_origin = false;

    // A day from before origins is known by its index, date and reps; any other by its device,
    // that device's number and its booking time, so that a number given again (after the record
    // was put back from an older copy) is another workout.
    std::string identity() const {
        if (origin.device == mk::before_origins) {
            return "- " + std::to_string(origin.number) + "\n" + date + "\n" + reps;
        }
        return origin_text(origin);
    }
    // Days merged in follow in the order they were booked.
    double sort_time() const {
        if (origin.device == mk::before_origins) {
            return day_of_date_text(date).value_or(0);
        }
        return origin.time;
    }
};

struct Rating {
    double time = 0;
    std::string device;
    std::optional<double> code;
    auto tied() const { return std::tie(time, device, code); }
};

// What a record holds, as the merge sees it.
struct State {
    long long day_count = 0;         // where the next key goes: Day, or beyond the log's last key
    long long stored_day_count = 0;  // -1 when Day is missing or no count
    std::vector<Day> days;
    std::unordered_map<std::string, double> reps;
    double earlier = 0;
    Rating rating;
    std::optional<double> firsttime;
    std::optional<double> nextworkout;
    double total = 0;
    double stored_total = 0;
    bool stamped = false;

    double counted() const {
        double sum = earlier;
        for (const auto& [device, n] : reps) {
            sum += n;
        }
        for (const Day& day : days) {
            if (day.origin.device == mk::before_origins) {
                sum += amount_of(day.reps);
            }
        }
        return sum;
    }
};

long long log_length(const IniDocument& doc) {
    long long last = -1;
    for (const std::string_view section : {keys::date_section, keys::dailytotal_section}) {
        for (const std::string& key : doc.keys(section)) {
            if (const std::optional<long long> index = whole_of(key);
                index && *index < max_days && keys::log_key(*index) == key) {
                last = std::max(last, *index);
            }
        }
    }
    return last + 1;
}

State read_state(const IniDocument& doc) {
    State s;
    s.stamped = has_origins(doc);
    const long long in_log = log_length(doc);
    const std::optional<double> day = number_of(doc.get(keys::day.section, keys::day.name));
    s.stored_day_count = day && *day >= 0 && *day == std::floor(*day) && *day <= max_day_count
                             ? static_cast<long long>(*day)
                             : -1;
    s.day_count = std::max(s.stored_day_count, in_log);
    // Every key of the log is a day, whatever Day says: a Day beyond the keys names days that hold
    // nothing, and one below them would have the next day written over one.
    const long long n = in_log;
    s.days.reserve(static_cast<std::size_t>(n));
    std::unordered_set<std::string> seen;
    long long spare = n;
    for (long long i = 0; i < n; ++i) {
        const std::string key = keys::log_key(i);
        Day d;
        d.date = doc.get(keys::date_section, key).value_or(std::string(keys::no_date));
        d.reps = doc.get(keys::dailytotal_section, key).value_or("0");
        const std::optional<Origin> origin = origin_of(doc.get(mk::origin_section, key));
        d.had_origin = origin.has_value();
        d.origin = origin.value_or(Origin{std::string(mk::before_origins), i, 0});
        // A device's number given twice (a hand-edited file) names one workout. The day keeps
        // its key, known as a day from before origins by an index that no other day of this
        // record holds, so that a merge in either direction counts each day of it once.
        if (!seen.insert(d.identity()).second) {
            d.origin = Origin{std::string(mk::before_origins), i, 0};
            d.had_origin = false;
            while (!seen.insert(d.identity()).second) {
                d.origin.number = spare++;
            }
        }
        s.days.push_back(std::move(d));
    }
    for (const std::string& key : doc.keys(mk::reps_section)) {
        const double n_reps = amount_of(doc.get(mk::reps_section, key));
        // Keys are found whatever their case, so a device's written in capitals (a hand-edited
        // file) is that device's: read otherwise, its reps would be written back under it and
        // count again, as reps of before, at every merge.
        const std::string id = base::ascii_lower(key);
        if (id == base::ascii_lower(mk::earlier)) {
            s.earlier = n_reps;
        } else if (is_device_id(id)) {
            s.reps[id] = n_reps;
        }
    }
    s.total = amount_of(doc.get(keys::total.section, keys::total.name));
    // Reps in Total that nothing accounts for (an earlier build's sets, a file from before
    // origins) count as reps of before.
    if (const double counted = s.counted(); s.total > counted) {
        s.earlier += s.total - counted;
    }
    // A Total below its log's reps (a hand-made file, a run that ended between a day's booking
    // and its last set) is what the log holds.
    s.stored_total = s.total;
    s.total = s.counted();
    s.rating.code = number_of(doc.get(keys::progress.section, keys::progress.name));
    s.nextworkout = number_of(doc.get(keys::nextworkout.section, keys::nextworkout.name));
    s.firsttime = number_of(doc.get(keys::firsttime.section, keys::firsttime.name));
    const std::optional<double> rated = number_of(doc.get(mk::rating_section, mk::rating_time));
    const std::optional<std::string> by = doc.get(mk::rating_section, mk::rating_device);
    if (!s.rating.code) {
        // No level set is no rating: any other wins over it.
        s.rating.time = -std::numeric_limits<double>::max();
        s.rating.device.clear();
    } else if (rated && by && (is_device_id(*by) || *by == mk::before_origins)) {
        s.rating.time = *rated;
        s.rating.device = *by;
    } else {
        // The level of a record from before origins was last set about when its last day was
        // booked, a day before its next training day.
        s.rating.time = s.nextworkout ? *s.nextworkout - 1 : 0;
        s.rating.device = std::string(mk::before_origins);
    }
    return s;
}

void write_state(IniDocument& doc, const State& s, std::size_t first_new) {
    for (std::size_t i = 0; i < s.days.size(); ++i) {
        const std::string key = keys::log_key(static_cast<long long>(i));
        const Day& d = s.days[i];
        if (i >= first_new) {
            doc.set(keys::date_section, key, d.date);
            doc.set(keys::dailytotal_section, key, d.reps);
        }
        if (!d.had_origin || i >= first_new ||
            doc.get(mk::origin_section, key) != origin_text(d.origin)) {
            doc.set(mk::origin_section, key, origin_text(d.origin));
        }
    }
    if (s.days.size() > first_new || !doc.get(keys::day.section, keys::day.name).has_value() ||
        number_of(doc.get(keys::day.section, keys::day.name)) != static_cast<double>(s.day_count)) {
        doc.set(keys::day.section, keys::day.name, std::to_string(s.day_count));
    }
    if (amount_of(doc.get(keys::total.section, keys::total.name)) != s.total ||
        !doc.get(keys::total.section, keys::total.name)) {
        doc.set(keys::total.section, keys::total.name, base::number_text(s.total));
    }
    if (s.rating.code &&
        number_of(doc.get(keys::progress.section, keys::progress.name)) != s.rating.code) {
        doc.set(keys::progress.section, keys::progress.name, base::number_text(*s.rating.code));
    }
    if (s.firsttime &&
        number_of(doc.get(keys::firsttime.section, keys::firsttime.name)) != s.firsttime) {
        doc.set(keys::firsttime.section, keys::firsttime.name, base::number_text(*s.firsttime));
    }
    if (s.nextworkout &&
        number_of(doc.get(keys::nextworkout.section, keys::nextworkout.name)) != s.nextworkout) {
        doc.set(keys::nextworkout.section, keys::nextworkout.name,
                base::number_text(*s.nextworkout));
    }
    // In the order of the devices' ids, whichever way the counts came together.
    std::vector<const std::pair<const std::string, double>*> counts;
    for (const auto& count : s.reps) {
        counts.push_back(&count);
    }
    std::sort(counts.begin(), counts.end(),
              [](const auto* x, const auto* y) { return x->first < y->first; });
    for (const auto* count : counts) {
        doc.set(mk::reps_section, count->first, base::number_text(count->second));
    }
    doc.set(mk::reps_section, mk::earlier, base::number_text(s.earlier));
    if (s.rating.code) {
        doc.set(mk::rating_section, mk::rating_time, base::number_text(s.rating.time));
        doc.set(mk::rating_section, mk::rating_device, s.rating.device);
        doc.set(mk::rating_section, mk::rating_code, base::number_text(*s.rating.code));
    }
}

template <class T>
std::optional<T> pick(const std::optional<T>& a, const std::optional<T>& b, bool larger) {
    if (!a || !b) {
        return a ? a : b;
    }
    return larger ? std::max(*a, *b) : std::min(*a, *b);
}

}  // namespace

bool is_device_id(std::string_view text) {
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool has_origins(const IniDocument& record) {
    return !record.keys(mk::rating_section).empty() || !record.keys(mk::reps_section).empty();
}

bool stamp_origins(IniDocument& record, std::string_view device, double now, bool start) {
    const bool stamped = has_origins(record);
    if ((!stamped && !start) || !is_device_id(device) || !std::isfinite(now)) {
        return false;
    }
    const std::string before = record.serialise();
    State s = read_state(record);
    long long next = 0;
    for (const Day& d : s.days) {
        if (d.had_origin && d.origin.device == device) {
            next = std::max(next, d.origin.number);
        }
    }
    // A record that starts keeps its days as ones from before origins, and its reps outside them
    // as reps of before; on one that has origins, a day without is new since the last store, and
    // reps that only the total holds are this device's.
    if (stamped) {
        for (Day& d : s.days) {
            if (!d.had_origin) {
                d.origin = Origin{std::string(device), ++next, now};
            }
        }
        s.earlier = amount_of(record.get(mk::reps_section, mk::earlier));
        if (const double counted = s.counted(); s.stored_total > counted) {
            s.reps[std::string(device)] += s.stored_total - counted;
        }
    }
    s.reps.try_emplace(std::string(device), 0);
    s.total = std::max(s.stored_total, s.counted());
    const std::optional<double> stored_code =
        number_of(record.get(mk::rating_section, mk::rating_code));
    if (stamped && s.rating.code && s.rating.code != stored_code) {
        s.rating.time = now;
        s.rating.device = std::string(device);
    }
    write_state(record, s, s.days.size());
    return record.serialise() != before;
}

std::string merge_records(std::string_view ours, std::string_view theirs) {
    IniDocument doc = IniDocument::parse(ours);
    if (doc.empty()) {
        // No record yet: theirs is the record (as it is, unless its counts are off); nothing from
        // nothing is ours.
        return IniDocument::parse(theirs).empty() ? std::string(ours) : merge_records(theirs, ours);
    }
    const State a = read_state(doc);
    const State b = read_state(IniDocument::parse(theirs));

    State m = a;
    std::unordered_set<std::string> known;
    for (const Day& d : a.days) {
        known.insert(d.identity());
    }
    std::vector<const Day*> added;
    for (const Day& d : b.days) {
        if (known.insert(d.identity()).second) {
            added.push_back(&d);
        }
    }
    // By booking time; the rest only makes the order the same whichever record is ours.
    std::sort(added.begin(), added.end(), [](const Day* x, const Day* y) {
        return std::make_tuple(x->sort_time(), x->origin.device, x->origin.number, x->date,
                               x->reps) < std::make_tuple(y->sort_time(), y->origin.device,
                                                          y->origin.number, y->date, y->reps);
    });
    const std::size_t first_new = m.days.size();
    for (const Day* d : added) {
        Day copy = *d;
        copy.had_origin = true;
        m.days.push_back(std::move(copy));
    }
    for (const auto& [device, n] : b.reps) {
        double& mine = m.reps[device];
        mine = std::max(mine, n);
    }
    m.earlier = std::max(a.earlier, b.earlier);
    if (a.rating.tied() < b.rating.tied()) {
        m.rating = b.rating;
    }
    m.firsttime = pick(a.firsttime, b.firsttime, false);
    m.nextworkout = pick(a.nextworkout, b.nextworkout, true);
    m.day_count = std::max({a.day_count, b.day_count, static_cast<long long>(m.days.size())});
    m.total = m.counted();

    const bool same = added.empty() && m.day_count == std::max(a.stored_day_count, 0LL) &&
                      m.reps == a.reps && m.earlier == a.earlier &&
                      m.rating.tied() == a.rating.tied() && m.firsttime == a.firsttime &&
                      m.nextworkout == a.nextworkout && m.total == a.stored_total;
    if (same) {
        return std::string(ours);
    }
    write_state(doc, m, first_new);
    return doc.serialise();
}

std::optional<std::string> newest_log_date(std::string_view record) {
    const State s = read_state(IniDocument::parse(record));
    std::optional<std::string> newest;
    double newest_day = -1e300;
    for (const Day& d : s.days) {
        const std::optional<double> day = day_of_date_text(d.date);
        if (day && *day >= newest_day) {
            newest_day = *day;
            newest = d.date;
        }
    }
    return newest;
}

}  // namespace save
