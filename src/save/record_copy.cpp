/*
 * Turns the record into a CSV export, explains why a text is no record, and makes and reads the
 * dated names of backup files. The export gathers day indices from two sections of the open save
 * file, writes one row for each, and joins in the comfort ratings by calendar day. Two date forms
 * are parsed here, D/M/YYYY from the log and YYYY-MM-DD from file names, both through digits().
 */
#include "save/record_copy.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "base/atomic_file.h"
#include "base/decimal.h"
#include "save/comfort_log.h"
#include "save/ini_document.h"
#include "save/save_keys.h"
#include "save/saved_counts.h"

namespace save {

namespace {

constexpr std::string_view backup_prefix = "back-workout-backup-";
constexpr std::string_view backup_suffix = ".ini";

// A day index as the log writes it: decimal digits, no sign, no leading zero.
std::optional<long long> day_index(std::string_view key) {
    // "0" is an index but "07" is not, so that two spellings cannot stand for the same day.
    if (key.empty() || (key.size() > 1 && key.front() == '0')) {
        return std::nullopt;
    }
    long long n = 0;
    auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    // The whole key must be used up: "12a" stops at the a and is refused, as is a number too large
    // for long long.
    if (ec != std::errc{} || ptr != key.data() + key.size() || n < 0) {
        return std::nullopt;
    }
    return n;
}

// RFC 4180: a field with a comma, a quote or a line break goes in quotes, quotes doubled.
std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        // The quote just copied gets a second one: a"b goes out as "a""b".
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
    return out;
}

// A text cell a spreadsheet would take for a formula goes out with a leading quote, which it shows
// as text; the field's quoting then applies to the whole cell.
std::string text_field(std::string_view text) {
    // For example =1+2 becomes '=1+2, and -5,3 becomes "'-5,3" in quotes because of its comma.
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        return csv_field("'" + std::string(text));
    }
    return csv_field(text);
}

std::string number_field(double value) {
    // Whole numbers go out without a decimal part, 12.0 as 12. The finite and size checks keep the
    // value within long long, since casting one outside it is undefined.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return base::decimal_text(value);
}

std::optional<int> digits(std::string_view text) {
    int n = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Empty text already fails in from_chars, so front() is reached only when there is a
    // character. The sign is checked by itself because "-0" would parse as a plain 0.
    if (ec != std::errc{} || ptr != text.data() + text.size() || text.front() == '-') {
        return std::nullopt;
    }
    return n;
}

// The day of a log entry's date text, "D/M/YYYY"; nothing for one that is no date.
std::optional<long long> log_day(std::string_view text) {
    const std::size_t first = text.find('/');
    // Without a first slash second is npos too, so the one check below covers both.
    const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto d = digits(text.substr(0, first));
    const auto m = digits(text.substr(first + 1, second - first - 1));
    // A third slash ends up in the year part, where digits() refuses it.
    const auto y = digits(text.substr(second + 1));
    if (!d || !m || !y || *m < 1 || *m > 12 || *d < 1 || *y < 1000 || *y > 9999) {
        return std::nullopt;
    }
    const base::CalendarDate date{*d, *m, *y};
    const long long day = base::day_number(date);
    // A day past the end of its month, such as 31/2/2023, is refused when the day number does not
    // turn back into the same date.
    return base::date_of_day(day) == date ? std::optional<long long>(day) : std::nullopt;
}

// The month must be 1 to 12, as it indexes the table. 2000 and 2024 are leap years, 1900 is not.
int days_in_month(int month, int year) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

// Nothing returned means the text reads as a record; otherwise the words are the reason.
std::optional<std::string> why_not_a_record(std::string_view text) {
    switch (record_fault(IniDocument::parse(text))) {
        case RecordFault::not_text: return "it holds lines that are not text";
        case RecordFault::no_main_section: return "it has no [save1] section";
        case RecordFault::none: break;
    }
    return std::nullopt;
}

std::string record_csv(SaveFile& file) {
    file.open();
    // A day found in only one of the two sections still gets its row, a day in both gets just one,
    // and the set puts the rows in number order.
    std::set<long long> indices;
    for (const std::string_view section : {keys::date_section, keys::dailytotal_section}) {
        for (const std::string& key : file.keys(section)) {
            if (const auto n = day_index(key)) {
                indices.insert(*n);
            }
        }
    }
    // How the back felt goes in a column of its own, only once something was rated: the export
    // of a user who never rated stays as it was.
    const std::map<long long, int> comfort =
        rating_by_day(ComfortLog(file.path().parent_path() / ComfortLog::file_name).ratings());
    std::string out = comfort.empty() ? "index,date,reps\n" : "index,date,reps,back\n";
    for (const long long i : indices) {
        const std::string key = keys::log_key(i);
        // A day with reps but no date gets keys::no_date here, and one with a date but no reps
        // gets 0 below.
        const std::string date = file.read_text(keys::date_section, key, keys::no_date);
        out += key + "," + text_field(date) + "," +
               number_field(file.read_number(keys::dailytotal_section, key, 0));
        // Once the header has the fourth column each row needs it too, so an unrated day, or a
        // date log_day() cannot read, gets an empty cell.
        if (!comfort.empty()) {
            const std::optional<long long> day = log_day(date);
            const auto rated = day ? comfort.find(*day) : comfort.end();
            out += "," + (rated != comfort.end() ? std::to_string(rated->second) : std::string());
        }
        out += "\n";
    }
    // The totals are asked of the file, not added up from the rows above, so they must be read
    // before close().
    out += "\ntotal reps," + number_field(read_rep_total(file)) + "\n";
    out += "training days," + number_field(read_day_count(file)) + "\n";
    file.close();
    return out;
}

std::string backup_file_name(const base::CalendarDate& date) {
    return std::string(backup_prefix) + base::iso_date_text(date) + std::string(backup_suffix);
}

// Shares only the start of a backup's name, so backup_date() does not take an export for a backup.
std::string export_file_name(const base::CalendarDate& date) {
    return "back-workout-" + base::iso_date_text(date) + ".csv";
}

// The reverse of backup_file_name(): gives the date only for a name of exactly that form.
std::optional<base::CalendarDate> backup_date(std::string_view name) {
    constexpr std::size_t date_size = 10;  // YYYY-MM-DD
    // The length must be 20 + 10 + 4 = 34, which makes the fixed positions used on the date below
    // valid.
    if (name.size() != backup_prefix.size() + date_size + backup_suffix.size() ||
        name.substr(0, backup_prefix.size()) != backup_prefix ||
        name.substr(name.size() - backup_suffix.size()) != backup_suffix) {
        return std::nullopt;
    }
    const std::string_view date = name.substr(backup_prefix.size(), date_size);
    if (date[4] != '-' || date[7] != '-') {
        return std::nullopt;
    }
    const auto year = digits(date.substr(0, 4));
    const auto month = digits(date.substr(5, 2));
    const auto day = digits(date.substr(8, 2));
    // The month's range is tested before days_in_month() uses it. 2024-02-29 passes, 2023-02-29
    // does not.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
        *day > days_in_month(*month, *year)) {
        return std::nullopt;
    }
    return base::CalendarDate{*day, *month, *year};
}

}  // namespace save
