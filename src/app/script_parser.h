#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ports/key.h"
#include "ports/platform.h"

namespace app::script {

struct Frames {
    long long count;
};
struct Press {
    double x;
    double y;
};
struct Answer {
    long long value;
};
struct Cancel {};
struct Ok {};
struct ClockForward {
    double days;
};
struct FacebookStatus {
    std::string status;
};
struct FacebookResult {
    bool ok;
};
struct AdReady {};
// The device's colour scheme changes, as a user may change it with the app open.
struct SystemTheme {
    platform::Theme theme;
};
struct Draw {};
struct Screens {};
// Names of globals to print, in that order; none: all of them.
struct Globals {
    std::vector<std::string> names;
};
// Kinds of event line (their first word) to print, or with except to leave out; none: all. The
// events left out are gone all the same.
struct Events {
    std::vector<std::string> kinds;
    bool except = false;
};
// A transcript line, as the transcript would print it, that the run must give at this point.
struct Expect {
    std::string line;
};
struct Files {};
struct Shot {
    std::string file;
};
struct Buttons {};
struct Tap {
    std::string name;  // its words, one space apart
};
struct KeyPress {
    platform::Key key;
};
// A file dropped on the window to restore the record from; a name is found beside the script.
struct Drop {
    std::string path;
};
// The app out of sight (a hidden page, a minimised window) and back: see ScriptSession.
struct Hide {};
struct Show {};
// Syncs through the sync folder at once.
struct Sync {};
// Answers the open question with the answer of these words (any case).
struct Choose {
    std::string answer;
};
// Fills the open sync server form and submits it, the password taken from BW_SYNC_PASSWORD.
struct SyncForm {
    std::string url;
    std::string user;
};
// The lines of another file, run in its place; a name is found beside the file that names it.
struct Include {
    std::string file;
};
using Command =
    std::variant<Frames, Press, Answer, Cancel, Ok, ClockForward, FacebookStatus, FacebookResult,
                 AdReady, Draw, Screens, Globals, Events, Files, Shot, Buttons, Tap, KeyPress, Drop,
                 Include, Expect, SystemTheme, Sync, Hide, Show, Choose, SyncForm>;

// What is wrong with a line, in words that are safe to print: every byte of the script it quotes
// is printable ASCII or escaped.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr long long max_frames = 100'000'000;  // about five weeks of app time
inline constexpr std::size_t max_line_length = 4096;

// Space, tab, carriage return, vertical tab and form feed: what separates words, and all that a
// blank line may hold.
constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The kinds of line that events prints, by their first word.
bool is_event_kind(std::string_view kind);

// Where a line's comment starts: at its first '#', but in an expect line not within double quotes
// (a transcript's texts may hold one). The line's size when it has none.
std::size_t comment_start(std::string_view text);

// A line without its comment; nothing for a blank or comment-only line. Throws ScriptError.
std::optional<Command> parse_line(std::string_view text);

// ASCII letters compare without regard to case; every other byte as it is.
bool same_ignoring_case(std::string_view a, std::string_view b);

// Bytes for a terminal: printable ASCII as it is, any other byte as \xNN.
std::string printable(std::string_view text);
// The same in single quotes, for a word of the script in a message.
std::string quote_for_terminal(std::string_view text);

// Reads a script one line at a time, so that a long script costs no more memory than a short one.
class Reader {
public:
    explicit Reader(std::istream& in) : in_(in) {}

    // The next line that holds a command, or nothing at the end of the script. Throws ScriptError
    // for a bad line; line() then names it.
    std::optional<Command> next();
    // The number of the line last read, from 1.
    long long line() const { return line_; }
    // That line's command as written: without its comment and the blanks around it.
    std::string_view command_text() const;

private:
    // False at the end; a line longer than max_line_length is read to its end and reported.
    bool read_line(std::string& text);

    std::istream& in_;
    std::string text_;
    long long line_ = 0;
};

}  // namespace app::script
