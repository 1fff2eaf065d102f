/*
 * Turns script text into typed commands, one line at a time, and carries none of them out.
 * Reader::next takes a line off the stream, counts it and hands it to parse_line, which cuts the
 * comment, splits the rest into words and picks the command by the first word; for a blank line it
 * reads on. Bad input leaves as a ScriptError, with script words quoted through
 * quote_for_terminal. The words are views into the line, so commands that keep text copy it into
 * strings.
 */
#include "app/script_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <utility>
#include <vector>

#include "base/ascii.h"

namespace app::script {

namespace {

constexpr long long max_clock_seconds = 36500 * 86400LL;  // a hundred years

// Runs of blanks yield no empty words. The words are views into text, so its storage must outlive
// them.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// from_chars takes a minus sign but no plus sign or leading blank, and an overflow sets ec. It
// stops at the first character it can't use, so ptr must reach the end: '12x' would otherwise pass
// as 12.
long long parse_whole(std::string_view word, const char* what) {
    long long value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc{} || ptr != end) {
        throw ScriptError(std::string(what) + " must be a whole number, not " +
                          quote_for_terminal(word));
    }
    return value;
}

double parse_coordinate(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // from_chars also reads 'inf' and 'nan', which the isfinite test turns away; '1e3' is fine and
    // gives 1000.
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        throw ScriptError("a coordinate must be a number, not " + quote_for_terminal(word));
    }
    return value;
}

// n leaves out the verb, which is w[0], so after this check w[1] to w[n] can be read.
void expect_args(const std::vector<std::string_view>& w, std::size_t n, const char* usage) {
    if (w.size() != n + 1) {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

constexpr std::array<std::pair<std::string_view, platform::Key>, 10> named_keys{{
    {"Tab", platform::Key::tab},
    {"Shift+Tab", platform::Key::back_tab},
    {"Return", platform::Key::enter},
    {"Space", platform::Key::space},
    {"Escape", platform::Key::escape},
    {"Left", platform::Key::left},
    {"Right", platform::Key::right},
    {"Up", platform::Key::up},
    {"Down", platform::Key::down},
    {"Backspace", platform::Key::backspace},
}};

KeyPress parse_key(std::string_view name) {
    // Relies on the digit keys having consecutive values from digit_0 on: '7' becomes digit_0 + 7.
    // A longer number such as '12' goes on to the names and is refused there.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return {
            static_cast<platform::Key>(static_cast<int>(platform::Key::digit_0) + (name[0] - '0'))};
    }
    for (const auto& [n, key] : named_keys) {
        if (same_ignoring_case(n, name)) {
            return {key};
        }
    }
    throw ScriptError("unknown key " + quote_for_terminal(name) +
                      "; keys are Tab, Shift+Tab, Return, Space, Escape, Left, Right, Up, Down, "
                      "Backspace and the digits");
}

// The result is in days, whatever the unit: '+90m' gives 90 / 1440 = 0.0625. The shortest form has
// three characters: the plus, a digit and the unit.
ClockForward parse_clock(std::string_view arg) {
    if (arg.size() < 3 || arg.front() != '+') {
        throw ScriptError("usage: clock +N(d|h|m|s)");
    }
    double per = 0;
    switch (arg.back()) {
        case 'd': per = 1; break;
        case 'h': per = 1.0 / 24; break;
        case 'm': per = 1.0 / 1440; break;
        case 's': per = 1.0 / 86400; break;
        default: throw ScriptError("clock takes a unit d, h, m or s");
    }
    // Drops the plus and the unit. A second sign, as in '+-5d', still parses, so n must be checked
    // for being below zero.
    const long long n = parse_whole(arg.substr(1, arg.size() - 2), "N");
    // per * 86400 is the unit in seconds, rounded because fractions such as 1.0 / 24 are not exact
    // and a plain cast could cut 3600 to 3599. Dividing the limit, rather than multiplying n,
    // avoids overflow: d allows 36500, h 876000.
    const long long limit = max_clock_seconds / static_cast<long long>(std::lround(per * 86400));
    if (n < 0 || n > limit) {
        throw ScriptError("clock moves forward by up to 100 years");
    }
    return ClockForward{static_cast<double>(n) * per};
}

constexpr std::array<std::string_view, 27> event_kinds{"click",
                                                       "cue",
                                                       "dialog",
                                                       "message",
                                                       "question",
                                                       "notify",
                                                       "notify-cancel",
                                                       "alert",
                                                       "alert-cancel",
                                                       "link",
                                                       "power-saving-off",
                                                       "facebook-init",
                                                       "facebook-login",
                                                       "post",
                                                       "ads-init",
                                                       "banner",
                                                       "interstitial-load",
                                                       "interstitial-show",
                                                       "file",
                                                       "choose-file",
                                                       "log",
                                                       "speak",
                                                       "vibrate",
                                                       "choice",
                                                       "server-form",
                                                       "password-kept",
                                                       "password-forgotten"};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// "events only post,message": the kinds, split at commas (blanks around them allowed).
Events parse_events(const std::vector<std::string_view>& w) {
    if (w.size() == 1) {
        return {};
    }
    constexpr const char* usage = "usage: events [only|except KIND,KIND...]";
    if (w.size() < 3 || (w[1] != "only" && w[1] != "except")) {
        throw ScriptError(usage);
    }
    Events events;
    events.except = w[1] == "except";
    // Joining the words without blanks makes 'post , message' read as 'post,message'. Blanks alone
    // therefore separate nothing: 'post message' becomes 'postmessage', which is no kind.
    std::string list;
    for (std::size_t i = 2; i < w.size(); ++i) {
        list.append(w[i]);
    }
    std::string_view rest = list;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view kind = rest.substr(0, comma);
        // Catches a doubled comma and one at either end of the list.
        if (kind.empty()) {
            throw ScriptError(usage);
        }
        if (!is_event_kind(kind)) {
            throw ScriptError("no kind of event " + quote_for_terminal(kind));
        }
        events.kinds.emplace_back(kind);
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return events;
}

}  // namespace

bool is_event_kind(std::string_view kind) {
    return std::find(event_kinds.begin(), event_kinds.end(), kind) != event_kinds.end();
}

// Scans the untrimmed text so that the result is an index into it; the trimmed view only serves to
// recognise the verb. In 'expect say "a # b" # note' the first hash is passed over and the second
// is returned. A quote left open hides every later hash.
std::size_t comment_start(std::string_view text) {
    const std::string_view line = trimmed(text);
    const bool quotes_hold_hashes =
        line.substr(0, 6) == "expect" && (line.size() == 6 || is_blank(line[6]));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#' && !quoted) {
            return i;
        }
        if (quotes_hold_hashes && c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\') {
            // Skips the character after a backslash, so an escaped quote doesn't end the quoted
            // text. A backslash at the very end moves i past the text, which just ends the loop.
            ++i;
        }
    }
    return text.size();
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return base::ascii_lower(a) == base::ascii_lower(b);
}

std::string printable(std::string_view text) {
    static constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte above 0x7f would be negative and spoil the shift below;
        // 0xe9 has to come out as \xe9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += hex.at(byte >> 4U);
            out += hex.at(byte & 0xfU);
        }
    }
    return out;
}

std::string quote_for_terminal(std::string_view text) {
    return "'" + printable(text) + "'";
}

std::optional<Command> parse_line(std::string_view text) {
    // Cut before splitting, so no word holds comment text and a hash needs no blank before it:
    // 'draw#x' is 'draw'.
    text = text.substr(0, comment_start(text));
    const std::vector<std::string_view> w = words_of(text);
    if (w.empty()) {
        return std::nullopt;
    }
    const std::string_view verb = w.front();
    if (verb == "frames") {
        expect_args(w, 1, "frames N");
        const long long n = parse_whole(w[1], "N");
        if (n < 0 || n > max_frames) {
            throw ScriptError("frames N takes 0 to " + std::to_string(max_frames));
        }
        return Frames{n};
    }
    if (verb == "press") {
        expect_args(w, 2, "press X Y");
        return Press{parse_coordinate(w[1]), parse_coordinate(w[2])};
    }
    if (verb == "answer") {
        expect_args(w, 1, "answer N");
        return Answer{parse_whole(w[1], "N")};
    }
    if (verb == "clock") {
        expect_args(w, 1, "clock +N(d|h|m|s)");
        return parse_clock(w[1]);
    }
    if (verb == "facebook") {
        expect_args(w, 1, "facebook STATUS");
        return FacebookStatus{std::string(w[1])};
    }
    if (verb == "facebook-result") {
        expect_args(w, 1, "facebook-result ok|error");
        if (w[1] != "ok" && w[1] != "error") {
            throw ScriptError("usage: facebook-result ok|error");
        }
        return FacebookResult{w[1] == "ok"};
    }
    if (verb == "theme") {
        expect_args(w, 1, "theme light|dark");
        if (w[1] != "light" && w[1] != "dark") {
            throw ScriptError("usage: theme light|dark");
        }
        return SystemTheme{w[1] == "dark" ? platform::Theme::dark : platform::Theme::light};
    }
    if (verb == "key") {
        expect_args(w, 1, "key KEY");
        return parse_key(w[1]);
    }
    if (verb == "tap") {
        if (w.size() < 2) {
            throw ScriptError("usage: tap NAME");
        }
        // A name may hold blanks, so the line takes one word or more.
        std::string name(w[1]);
        for (std::size_t i = 2; i < w.size(); ++i) {
            name.append(" ").append(w[i]);
        }
        return Tap{std::move(name)};
    }
    if (verb == "choose") {
        if (w.size() < 2) {
            throw ScriptError("usage: choose ANSWER");
        }
        std::string answer(w[1]);
        for (std::size_t i = 2; i < w.size(); ++i) {
            answer.append(" ").append(w[i]);
        }
        return Choose{std::move(answer)};
    }
    if (verb == "sync-form") {
        if (w.size() < 2 || w.size() > 3) {
            throw ScriptError("usage: sync-form URL [USER]");
        }
        return SyncForm{std::string(w[1]), w.size() == 3 ? std::string(w[2]) : std::string()};
    }
    if (verb == "shot") {
        expect_args(w, 1, "shot FILE");
        return Shot{std::string(w[1])};
    }
    if (verb == "drop") {
        expect_args(w, 1, "drop PATH");
        return Drop{std::string(w[1])};
    }
    if (verb == "events") {
        return parse_events(w);
    }
    if (verb == "globals") {
        Globals globals;
        globals.names.assign(w.begin() + 1, w.end());
        return globals;
    }
    if (verb == "expect") {
        // Taken from the text and not from the words, as joining those would lose the spacing
        // inside the line. The trimmed text starts with the verb, so cutting the verb's length
        // stays in range.
        const std::string_view line = trimmed(trimmed(text).substr(verb.size()));
        if (line.empty()) {
            throw ScriptError("usage: expect LINE");
        }
        return Expect{std::string(line)};
    }
    if (verb == "include") {
        expect_args(w, 1, "include FILE");
        return Include{std::string(w[1])};
    }
    // Verbs that take no arguments, tried after all the others. The table is built on the first
    // call and reused; the caller gets a copy of the entry.
    static const std::array<std::pair<std::string_view, Command>, 10> bare{{
        {"cancel", Cancel{}},
        {"ok", Ok{}},
        {"ad-ready", AdReady{}},
        {"draw", Draw{}},
        {"screens", Screens{}},
        {"files", Files{}},
        {"buttons", Buttons{}},
        {"hide", Hide{}},
        {"show", Show{}},
        {"sync", Sync{}},
    }};
    for (const auto& [name, command] : bare) {
        if (verb == name) {
            if (w.size() != 1) {
                throw ScriptError(std::string(name) + " takes no arguments");
            }
            return command;
        }
    }
    throw ScriptError("unknown line " + quote_for_terminal(verb));
}

// Takes characters from the stream buffer one by one, so that even an endless line stores no more
// than max_line_length of them.
bool Reader::read_line(std::string& text) {
    text.clear();
    std::streambuf* buf = in_.rdbuf();
    if (buf == nullptr) {
        return false;
    }
    // Tells an empty line from the end of the input: 'a\nb' has two lines, while the newline after
    // a last line starts no further one.
    bool any = false;
    bool too_long = false;
    for (;;) {
        const auto c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in_.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        if (c == '\n') {
            break;
        }
        if (text.size() < max_line_length) {
            text += std::char_traits<char>::to_char_type(c);
        } else {
            // Reading goes on to the newline, so that the next call starts at a fresh line and not
            // within this one.
            too_long = true;
        }
    }
    if (!any) {
        return false;
    }
    // Counted before the throw below, so that line() names the line that is too long.
    ++line_;
    if (too_long) {
        throw ScriptError("a line holds at most " + std::to_string(max_line_length) +
                          " characters");
    }
    return true;
}

// The view points into text_, so it holds only until the next call of next().
std::string_view Reader::command_text() const {
    const std::string_view text = text_;
    return trimmed(text.substr(0, comment_start(text)));
}

std::optional<Command> Reader::next() {
    // Parsing leaves text_ as read, so after the return command_text() and line() both still
    // describe the command handed out.
    while (read_line(text_)) {
        if (auto command = parse_line(text_)) {
            return command;
        }
    }
    return std::nullopt;
}

}  // namespace app::script
