/*
 * Feeds random script lines to an app session and checks the save file after each line that was
 * carried out. run draws the starting file and then the lines from one seeded generator, while
 * check compares the file with what Watch remembers from earlier and returns a text for the first
 * broken rule. On a failure the lines so far and the starting file are written out for a replay. A
 * seed repeats its run only while the draws keep their number and order, so adding a draw anywhere
 * changes what the existing seeds do.
 */
#include "monkey.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/script_driver.h"
#include "app/script_parser.h"
#include "base/decimal.h"
#include "base/local_time.h"
#include "plan/progress_code.h"
#include "save/ini_document.h"
#include "save/save_keys.h"

namespace monkey {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view start_time = "2026-12-22T09:00:00";

// The standard fixes the numbers that mt19937_64 gives for a seed, but not those of the library's
// distributions, so the ranges are worked out here by hand.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : engine_(seed) {}
    long long between(long long lo, long long hi) {
        // Both ends can come up: between(1, 6) takes the remainder by 6, which is 0 to 5, and adds
        // 1. hi must not be below lo, since hi = lo - 1 would divide by zero.
        return lo + static_cast<long long>(engine_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& from) {
        return from.at(static_cast<std::size_t>(between(0, N - 1)));
    }

private:
    std::mt19937_64 engine_;
};

// Builds a file that keeps the rules check tests: Total is the sum of the daily totals, and Day is
// the number of entries in both log sections, numbered from 0.
std::string real_file(Dice& dice) {
    const long long days = dice.between(0, 60);
    static constexpr std::array<int, 6> codes{111, 123, 232, 513, 831, 833};
    std::ostringstream out;
    long long total = 0;
    // Each day adds a line to two sections that stand one after the other in the file, so the two
    // are collected apart and joined at the end.
    std::ostringstream log_dates;
    std::ostringstream log_totals;
    for (long long i = 0; i < days; ++i) {
        const long long reps = dice.between(7, 80);
        total += reps;
        log_dates << i << '=' << dice.between(1, 28) << '/' << dice.between(1, 12) << "/2026\n";
        log_totals << i << '=' << reps << '\n';
    }
    // The app writes Firsttime only as 0; a user who never answered has none.
    out << "[save1]\n"
        << (days > 0 || dice.chance(50) ? "Firsttime=0\n" : "") << "Progress=" << dice.pick(codes)
        << "\nTotal=" << total << "\nDay=" << days << "\nNextworkout=20809.375\n[Date]\n"
        << log_dates.str() << "[Dailytotal]\n"
        << log_totals.str();
    return out.str();
}

// Starts from a well-formed file and harms it one to four times, each time on the result of the
// harm before.
std::string damaged_file(Dice& dice) {
    std::string text = real_file(dice);
    static constexpr std::array<std::string_view, 8> harms{
        "Progress=abc\n", "Total=-5\n",     "Day=1e300\n", "[save1\n",
        "\xff\xfe\x01\n", "Progress=999\n", "Day=nan\n",   "=\n"};
    for (long long n = dice.between(1, 4); n > 0; --n) {
        // The position may equal the size, one past the last character. Cutting and inserting
        // accept that; overwriting a byte does not, hence the test in the last case.
        const auto at =
            static_cast<std::size_t>(dice.between(0, static_cast<long long>(text.size())));
        switch (dice.between(0, 3)) {
            case 0: text.resize(at); break;  // cut short
            case 1: text.insert(at, dice.pick(harms)); break;
            case 2:
                // Puts the harm on a line of its own after the line that holds the position, or at
                // the very end when no line break follows. The case above inserts at the position
                // itself and so can split a line in two.
                text.insert(text.find('\n', at) == std::string::npos ? text.size()
                                                                     : text.find('\n', at) + 1,
                            std::string(dice.pick(harms)));
                break;
            default:
                if (at < text.size()) {
                    text[at] = static_cast<char>(dice.between(0, 255));
                }
        }
    }
    return text;
}

std::string press_line(Dice& dice) {
    // Mostly where the buttons are: the columns of the bottom row and the band of every button,
    // bounds included; the rest anywhere, outside the layout too.
    static constexpr std::array<int, 9> columns{60, 100, 140, 232, 320, 420, 500, 560, 620};
    static constexpr std::array<int, 14> bounds{100, 500, 600, 650, 675, 700, 745,
                                                750, 800, 815, 850, 860, 899, 900};
    long long x = 0;
    long long y = 0;
    if (dice.chance(70)) {
        // Spreads around a column, so 320 gives 305 to 335. Exact bounds are drawn for y in 15 of
        // 100 such presses, to hit the edges where an off-by-one would show.
        x = dice.pick(columns) + dice.between(-15, 15);
        y = dice.chance(15) ? dice.pick(bounds) : dice.between(90, 920);
    } else {
        // Reaches 80 beyond the 640 by 960 layout on every side.
        x = dice.between(-80, 720);
        y = dice.between(-80, 1040);
    }
    return "press " + std::to_string(x) + " " + std::to_string(y);
}

// The limits are running totals, so the share of a command is the distance to the limit before it:
// 45 in 100 lines are presses, the next 30 are short waits and the 5 after that long ones. Moving
// one limit also changes the share of its neighbour.
std::string next_line(Dice& dice) {
    const long long roll = dice.between(1, 100);
    if (roll <= 45) {
        return press_line(dice);
    }
    if (roll <= 75) {
        return "frames " + std::to_string(dice.between(1, 20));
    }
    if (roll <= 80) {
        return "frames " + std::to_string(dice.between(100, 3700));  // a rest runs out
    }
    if (roll <= 86) {
        static constexpr std::array<long long, 9> answers{-3, 0, 2, 3, 4, 5, 12, 999, 1000000};
        return "answer " + std::to_string(dice.pick(answers));
    }
    if (roll <= 89) {
        return "cancel";
    }
    if (roll <= 91) {
        return "ok";
    }
    if (roll <= 94) {
        static constexpr std::array<std::string_view, 4> units{"s", "m", "h", "d"};
        return "clock +" + std::to_string(dice.between(1, 50)) + std::string(dice.pick(units));
    }
    if (roll <= 97) {
        static constexpr std::array<std::string_view, 7> statuses{
            "IDLE", "OPENING", "AUTHORISED", "DENIED", "CLOSED", "CLOSED_LOGIN_FAILED", "weird"};
        return "facebook " + std::string(dice.pick(statuses));
    }
    if (roll <= 99) {
        return dice.chance(50) ? "facebook-result ok" : "facebook-result error";
    }
    return "ad-ready";
}

// A missing key and a value that is no number look the same to the caller; both come back empty.
std::optional<double> number(const save::IniDocument& doc, save::Key key) {
    const auto text = doc.get(key.section, key.name);
    return text ? base::parse_decimal(*text) : std::nullopt;
}

// What the checks remember from one line to the next.
struct Watch {
    bool trusted = true;      // the file holds only what the app wrote
    bool progress_ok = true;  // Progress was a code (or missing) before the app touched it
    double total = 0;         // Total may only grow, until a reset
    double day = 0;
    std::string last_text;  // the file as last read
    // Whether the file was there at the last look, which tells a file that was removed from one
    // that has not been written yet.
    bool existed = false;
};

std::optional<std::string> read_file(const fs::path& file) {
    // Read as bytes, so that the comparison with the text before sees the file exactly as written.
    // A missing file gives no value, unlike an empty one.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty when every invariant holds.
std::string check(const fs::path& file, Watch& w, Outcome& outcome) {
    const std::optional<std::string> text = read_file(file);
    if (!text) {
        if (w.existed) {
            ++outcome.resets;  // only a reset removes the file
        }
        // With the file gone, what was known about a damaged start no longer applies: the defaults
        // trust the next file fully and count from zero.
        w = Watch{};
        return {};
    }
    const bool changed = !w.existed || *text != w.last_text;
    w.existed = true;
    w.last_text = *text;
    // A damaged start stays unjudged until the app rewrites it, because run stores the initial
    // text as the last one seen.
    if (!changed) {
        return {};
    }
    const auto doc = save::IniDocument::parse(*text);
    if (doc.unreadable_lines() != 0) {
        return "the file the app wrote does not read back";  // it changed, so the app wrote it
    }
    const auto progress = number(doc, save::keys::progress);
    // progress_ok is false when the starting file already held a wrong number, which must not be
    // blamed on the app. A Progress that is missing or no number passes as well.
    if (w.progress_ok && progress && !plan::is_progress_code(*progress)) {
        return "Progress is " + *doc.get("save1", "Progress") + ", not a code";
    }
    // A missing Total counts as 0, so losing the key after it has grown is reported as a drop.
    const double total = number(doc, save::keys::total).value_or(0);
    if (total < w.total) {
        return "Total dropped from " + base::number_text(w.total) + " to " +
               base::number_text(total);
    }
    w.total = total;
    const double day = number(doc, save::keys::day).value_or(0);
    // A damaged file may start with gaps in its log or a wrong Day, so these rules are left out
    // for it until a reset.
    if (w.trusted) {
        if (day < w.day) {
            return "Day dropped";
        }
        // Counts the growth of Day since the last look, so the days already in a starting file are
        // not taken for workouts of this run: from 12 to 13 adds one.
        outcome.workouts += static_cast<int>(day - w.day);
        w.day = day;
        // The log holds exactly the days 0 to Day - 1, in both sections.
        const auto days = static_cast<long long>(day);
        std::vector<std::string> want;
        for (long long i = 0; i < days; ++i) {
            want.push_back(save::keys::log_key(i));
        }
        for (const std::string_view section :
             {save::keys::date_section, save::keys::dailytotal_section}) {
            std::vector<std::string> have = doc.keys(section);
            // Shorter keys first, then by character, gives the order of the numbers: 9 comes
            // before 10, which plain text order would turn round. The wanted keys are built in
            // that order, and the comparison needs both lists to agree.
            std::sort(have.begin(), have.end(), [](const std::string& a, const std::string& b) {
                return a.size() != b.size() ? a.size() < b.size() : a < b;
            });
            // Comparing whole lists catches a gap, a surplus key and a misnamed one alike: for Day
            // = 3 only 0, 1, 2 will do.
            if (have != want) {
                return "Day is " + std::to_string(days) + " but " + std::string(section) +
                       " holds " + std::to_string(have.size()) + " keys, not the days before it";
            }
        }
        if (const auto first = number(doc, save::keys::firsttime); first && *first == 1) {
            return "Firsttime was written as 1";
        }
    }
    return {};
}

}  // namespace

std::string start_name(Start start) {
    switch (start) {
        case Start::fresh: return "fresh";
        case Start::real: return "real";
        case Start::damaged: return "damaged";
    }
    return "fresh";
}

Outcome run(std::uint64_t seed, const fs::path& dir, int lines) {
    Dice dice(seed);
    // The start comes from the seed too, so the seed and the number of lines settle the whole run.
    const auto start = static_cast<Start>(seed % 3);
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const fs::path file = data / "savedata.ini";
    std::string initial;
    // A fresh start writes nothing and relies on the folder being empty; a save file left there by
    // an earlier run would be taken for the app's own.
    if (start != Start::fresh) {
        initial = start == Start::real ? real_file(dice) : damaged_file(dice);
        std::ofstream(file, std::ios::binary) << initial;
    }

    Outcome outcome;
    Watch watch;
    watch.trusted = start != Start::damaged;
    // A damaged start is judged from what the app reads in it, and only once it has been rewritten.
    if (start != Start::fresh) {
        const auto doc = save::IniDocument::parse(initial);
        const auto progress = number(doc, save::keys::progress);
        // A file without a readable Progress counts as good, so a wrong code that appears later is
        // the app's doing.
        watch.progress_ok = !progress || plan::is_progress_code(*progress);
        watch.total = number(doc, save::keys::total).value_or(0);
        watch.day = number(doc, save::keys::day).value_or(0);
    }
    watch.existed = start != Start::fresh;
    // Makes the first check see no change until the app has written the file itself.
    watch.last_text = initial;

    app::ScriptOptions options;
    options.script_name = "monkey";
    options.data_dir = data;
    options.now = base::parse_local(start_time).value_or(0);
    options.seed = seed;
    std::ostringstream transcript;
    std::ostringstream script;
    // The head of the script records the start time and the seed given to the session, which a
    // replay needs besides the lines.
    script << "# monkey seed " << seed << ", " << start_name(start) << " start\n#: --now "
           << start_time << " --seed " << seed << '\n';
    {
        // The inner block ends the session before the reproduction files are written. The
        // transcript is declared outside it because the session writes to it and it has to live
        // longer.
        app::ScriptSession session(options, transcript);
        for (int i = 0; i < lines; ++i) {
            const std::string line = next_line(dice);
            // The result is used below without a test, so next_line must produce only lines that
            // hold a command.
            const auto command = app::script::parse_line(line);
            try {
                session.run(*command);
            } catch (const app::script::ScriptError&) {
                // A line left out is neither counted nor checked, so the outcome can report fewer
                // lines than were asked for.
                continue;  // nothing to answer: the line is left out, as a script would fail
            }
            script << line << '\n';
            ++outcome.lines;
            if (const auto* f = std::get_if<app::script::Frames>(&*command)) {
                outcome.frames += f->count;
            }
            if (i % 50 == 49) {
                session.run(app::script::Events{});  // keeps the record of events short
                // The verdict rests on the save file alone, so the collected output can be dropped
                // before it grows with the run.
                transcript.str({});
            }
            // Checked line by line, so the failure names the command that broke the rule, and the
            // script ends with it.
            if (std::string failure = check(file, watch, outcome); !failure.empty()) {
                outcome.ok = false;
                outcome.failure =
                    failure + ", after line " + std::to_string(outcome.lines) + ": " + line;
                break;
            }
        }
    }
    if (!outcome.ok) {
        outcome.reproduction = dir / ("monkey-" + std::to_string(seed));
        std::ofstream(outcome.reproduction.string() + ".script") << script.str();
        if (start != Start::fresh) {
            // Writes the text kept from the beginning, since the session has been changing the
            // save file itself. For seed 7 the pair is monkey-7.script and monkey-7.ini.
            std::ofstream(outcome.reproduction.string() + ".ini", std::ios::binary) << initial;
        }
    }
    return outcome;
}

}  // namespace monkey
