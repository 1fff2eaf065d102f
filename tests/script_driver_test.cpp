/*
 * These tests pin down the script language that drives the app: how a line is parsed, how lines
 * are read, and what a run prints. The parser tests call parse_line alone and check either the
 * variant it returns or the text of the ScriptError. The reader tests wrap a stream and check that
 * each call to next takes one command and that line() follows the input. The driver tests go
 * through app::run_script with string streams, a temporary folder and exact transcripts. In those,
 * status 0 means the whole script ran and status 2 that it stopped on an error, with the place of
 * the error as a prefix in the error stream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <variant>

#include "app/script_driver.h"
#include "app/script_parser.h"
#include "test_files.h"

namespace {

using app::script::Command;
using app::script::parse_line;
using app::script::ScriptError;

// The result of parse_line is dropped, as only the refusal matters here. A line that is accepted
// by mistake gives "(no error)", which no case expects, so it fails as a readable mismatch.
std::string error_of(std::string_view line) {
    try {
        parse_line(line);
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ScriptParser, EveryKindOfBlankLineIsSkipped) {
    // An empty optional means that there is nothing to run, which is not the same as an error. The
    // last entry shows that a comment may follow a form feed, so the hash need not be the first
    // character.
    for (const std::string_view line :
         {"", " ", "\t", "\r", "\v", "\f", " \v\f\t\r ", "# a comment", "\f# comment"}) {
        EXPECT_FALSE(parse_line(line).has_value()) << app::script::quote_for_terminal(line);
    }
    // The same characters separate words.
    const auto press = parse_line("press\v320\f640\r");
    // The ASSERT has to come before the value is taken, since dereferencing an empty optional is
    // undefined.
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(std::get<app::script::Press>(*press).y, 640);
}

TEST(ScriptParser, BadLinesSayWhatIsWrongInPrintableWords) {
    struct Case {
        std::string_view line;
        std::string_view error;
    };
    // Several cases sit right at the edge between two messages. "frames -1" is a whole number out
    // of range, while "1e3" is no whole number at all, and neither are twenty nines, which exceed
    // 64 bits. 36501 days is one more than 100 times 365, so leap days do not stretch the limit.
    // "tap # Done" loses its name to the comment, and "key Shift + Tab" is three words where one
    // is wanted. An empty entry in a list of kinds, in the middle or at the end, is a usage error
    // and is not skipped.
    const Case cases[] = {
        {"jump 3", "unknown line 'jump'"},
        {"jump\x1b[31m", "unknown line 'jump\\x1b[31m'"},
        {"\x80\xff", "unknown line '\\x80\\xff'"},
        {"frames", "usage: frames N"},
        {"frames -1", "frames N takes 0 to 100000000"},
        {"frames 1e3", "N must be a whole number, not '1e3'"},
        {"press 1 nan", "a coordinate must be a number, not 'nan'"},
        {"press 1 inf", "a coordinate must be a number, not 'inf'"},
        {"answer 99999999999999999999", "N must be a whole number, not '99999999999999999999'"},
        {"clock +d", "usage: clock +N(d|h|m|s)"},
        {"clock +3w", "clock takes a unit d, h, m or s"},
        {"clock +36501d", "clock moves forward by up to 100 years"},
        {"clock +9999999999999s", "clock moves forward by up to 100 years"},
        {"draw now", "draw takes no arguments"},
        {"buttons all", "buttons takes no arguments"},
        {"tap", "usage: tap NAME"},
        {"tap # Done", "usage: tap NAME"},
        {"key", "usage: key KEY"},
        {"key Shift + Tab", "usage: key KEY"},
        {"key F1",
         "unknown key 'F1'; keys are Tab, Shift+Tab, Return, Space, Escape, Left, Right, "
         "Up, Down, Backspace and the digits"},
        {"key 10",
         "unknown key '10'; keys are Tab, Shift+Tab, Return, Space, Escape, Left, Right, "
         "Up, Down, Backspace and the digits"},
        {"events only", "usage: events [only|except KIND,KIND...]"},
        {"events post", "usage: events [only|except KIND,KIND...]"},
        {"events only post,,message", "usage: events [only|except KIND,KIND...]"},
        {"events except post,", "usage: events [only|except KIND,KIND...]"},
        {"events only posts", "no kind of event 'posts'"},
        {"events only text", "no kind of event 'text'"},
        {"theme", "usage: theme light|dark"},
        {"theme sepia", "usage: theme light|dark"},
        {"expect", "usage: expect LINE"},
        {"expect \t# a note", "usage: expect LINE"},
    };
    for (const Case& c : cases) {
        const std::string error = error_of(c.line);
        EXPECT_EQ(error, c.error) << app::script::quote_for_terminal(c.line);
        // Both bounds are needed whether char is signed or not: a byte such as 0x80 is negative
        // and fails the first where char is signed, and fails the second where it is unsigned.
        // This keeps escape sequences from a script out of the terminal.
        for (const char ch : error) {
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << error;
        }
    }
}

TEST(ScriptParser, TapTakesTheRestOfTheLineAndKeysTheirNamesInAnyCase) {
    // The name is the rest of the line with each run of blanks made one space and the ends
    // trimmed, so the tab, the double space and the carriage return all vanish.
    const auto tap = parse_line("tap \tStart  today\r # the training");
    ASSERT_TRUE(tap.has_value());
    EXPECT_EQ(std::get<app::script::Tap>(*tap).name, "Start today");
    struct Case {
        std::string_view line;
        platform::Key key;
    };
    // Key names match in any case, and Shift+Tab is a single word that gives a key of its own,
    // back_tab. The digits are tried at both ends of their range, 0 and 9.
    const Case cases[] = {
        {"key Tab", platform::Key::tab},       {"key shift+TAB", platform::Key::back_tab},
        {"key return", platform::Key::enter},  {"key Space", platform::Key::space},
        {"key ESCAPE", platform::Key::escape}, {"key Left", platform::Key::left},
        {"key Down", platform::Key::down},     {"key Backspace", platform::Key::backspace},
        {"key 0", platform::Key::digit_0},     {"key 9", platform::Key::digit_9},
    };
    for (const Case& c : cases) {
        const auto k = parse_line(c.line);
        ASSERT_TRUE(k.has_value()) << c.line;
        EXPECT_EQ(std::get<app::script::KeyPress>(*k).key, c.key) << c.line;
    }
}

TEST(ScriptParser, FiltersTakeKindsAndExpectTakesTheLineWithTheHashesInItsQuotes) {
    using app::script::Events;
    using app::script::Expect;
    // Blanks around a comma are allowed, so the list may span several words: "post," and
    // "message,notify-cancel" still give three kinds. The parser stores the names in the order
    // written.
    const auto only = parse_line("events only post, message,notify-cancel # the posts");
    ASSERT_TRUE(only.has_value());
    EXPECT_EQ(std::get<Events>(*only).kinds,
              (std::vector<std::string>{"post", "message", "notify-cancel"}));
    // One command type serves both filters: the same list of kinds, with the flag telling whether
    // it is kept or left out.
    EXPECT_FALSE(std::get<Events>(*only).except);
    const auto except = parse_line("events except notify");
    ASSERT_TRUE(except.has_value());
    EXPECT_TRUE(std::get<Events>(*except).except);
    const auto globals = parse_line("globals total set1");
    ASSERT_TRUE(globals.has_value());
    EXPECT_EQ(std::get<app::script::Globals>(*globals).names,
              (std::vector<std::string>{"total", "set1"}));
    struct Case {
        std::string_view line;
        std::string_view expected;
    };
    // Outside quotes, blanks at the ends are trimmed and a hash starts a comment, even right after
    // a closing quote as in the last case. Inside quotes, both hashes and double spaces are kept,
    // because the text is later compared with output that has them. A backslash before a quote
    // keeps the quoted text open, so the hash in \"#\" is still text.
    const Case cases[] = {
        {"expect  global total 120 \t", "global total 120"},
        {"expect global total 120 # after the third set", "global total 120"},
        {"expect text text 320 10 centre black \"#1  of 3\" # note",
         "text text 320 10 centre black \"#1  of 3\""},
        {"\texpect message \"a \\\"#\\\" b\"#", "message \"a \\\"#\\\" b\""},
    };
    for (const Case& c : cases) {
        const auto e = parse_line(c.line);
        ASSERT_TRUE(e.has_value()) << c.line;
        EXPECT_EQ(std::get<Expect>(*e).line, c.expected);
    }
    // Other lines keep their comments at the first hash.
    EXPECT_EQ(std::get<app::script::Tap>(*parse_line("tap \"Done #2\"")).name, "\"Done");
}

// Lines of "frames 0" without end: a reader that wanted the whole script first would never return.
class EndlessScript final : public std::streambuf {
protected:
    // Each time the buffer runs dry, the get area is set back to the start of the same nine
    // characters, so the stream never reports an end. underflow must return the current character
    // without consuming it, and to_int_type keeps a character from being taken for end of file.
    int_type underflow() override {
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_.front());
    }

private:
    // The get area points into this string, so it must not change while the stream is in use. The
    // newline is what lets a reader stop after one line.
    std::string line_ = "frames 0\n";
};

TEST(ScriptReader, ReadsOneLineAtATime) {
    EndlessScript endless;
    std::istream in(&endless);
    app::script::Reader reader(in);
    // Getting out of this loop is itself the test: reading ahead to the end of the input would
    // hang instead of failing.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(reader.next().has_value());
        EXPECT_EQ(reader.line(), i);
    }
}

TEST(ScriptReader, CountsSkippedLinesAndRefusesAnOverlongOne) {
    std::istringstream in("\n# note\nscreens\n" + std::string(5000, 'x') + "\nevents");
    app::script::Reader reader(in);
    ASSERT_TRUE(reader.next().has_value());
    EXPECT_EQ(reader.line(), 3);
    EXPECT_THROW(reader.next(), ScriptError);
    EXPECT_EQ(reader.line(), 4);
    // The rest of the long line is gone; the next line is read as it is, even without a newline.
    ASSERT_TRUE(reader.next().has_value());
    EXPECT_EQ(reader.line(), 5);
    // At the end of the input, next gives an empty optional and does not throw, so a caller can
    // tell the end from a bad line.
    EXPECT_FALSE(reader.next().has_value());
}

TEST(ScriptDriver, RunsEachLineBeforeReadingTheNext) {
    const test_support::TestFolder dir("bw-script-driver-");
    app::ScriptOptions options;
    options.script_name = "script";
    options.data_dir = dir.path();
    std::istringstream script("frames 1\nscreens\n\v\nfly\x07\nscreens\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(app::run_script(options, script, out, err), 2);
    EXPECT_NE(out.str().find("screen start_control\n"), std::string::npos);
    EXPECT_EQ(err.str(), "script:4: unknown line 'fly\\x07'\n");
}

struct ScriptRun {
    int status;
    std::string out;
    std::string err;
};

// Runs a script with dir as the base for its includes and dir/data as the app's data folder. An
// existing data folder is kept as it is, so a caller can put a damaged save there first, and runs
// that share a dir also share what earlier ones saved. Use run_fresh where that matters.
ScriptRun run_in(const std::filesystem::path& dir, const std::string& text) {
    app::ScriptOptions options;
    options.script_name = "script";
    options.script_dir = dir;
    options.data_dir = dir / "data";
    std::filesystem::create_directories(options.data_dir);
    std::istringstream script(text);
    std::ostringstream out;
    std::ostringstream err;
    const int status = app::run_script(options, script, out, err);
    return {status, out.str(), err.str()};
}

TEST(ScriptDriver, EachLineThatGaveOutputStandsAboveIt) {
    const test_support::TestFolder dir("bw-script-driver-");
    const ScriptRun run = run_in(dir.path(),
                                 "frames 1\n  screens \t# the live ones\npress 1 1\nframes 1\n"
                                 "buttons\nevents\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind with position 0 can match only at the very start, so this is a "starts with" check.
    // The shown line is the trimmed one: the indent and the comment after "screens" are gone.
    EXPECT_EQ(run.out.rfind("> screens\nscreen ad_control\nscreen start_control\n> buttons\n", 0),
              0U)
        << run.out;
    // The events themselves are not compared here, only that their heading starts a line of its
    // own.
    EXPECT_NE(run.out.find("\n> events\n"), std::string::npos);
    EXPECT_EQ(run.out.find("> frames"), std::string::npos) << "a line with no output is not shown";
    EXPECT_EQ(run.out.find("> press"), std::string::npos);
}

TEST(ScriptDriver, AnIncludeRunsInPlaceAndAFailureSaysWhereInEachFile) {
    const test_support::TestFolder dir("bw-script-driver-");
    const auto& d = dir.path();
    // A folder with the name of a script: the path exists, so testing for existence would not be
    // enough to refuse it.
    std::filesystem::create_directories(d / "sub" / "folder.lines");
    test_support::spit(d / "opening.lines", "frames 1\nscreens\n");
    // The path with ".." is resolved from the folder of nested.lines, not from that of the main
    // script; from there it would lead outside the test folder.
    test_support::spit(d / "sub" / "nested.lines",
                       "# a comment\ninclude ../opening.lines\nevents\n");
    test_support::spit(d / "sub" / "bad.lines", "frames 1\nfly\n");
    test_support::spit(d / "self.lines", "include self.lines\n");
    struct Case {
        const char* script;
        int status;
        const char* out;  // what the transcript starts with
        const char* err;
    };
    const Case cases[] = {
        {"include opening.lines\nglobals\n", 0, "> screens\nscreen ad_control\n", ""},
        {"include sub/nested.lines\n", 0,
         "> screens\nscreen ad_control\nscreen start_control\n> events\n", ""},
        {"frames 1\ninclude sub/bad.lines\n", 2, "",
         "script:2: sub/bad.lines:2: unknown line 'fly'\n"},
        {"include none.lines\n", 2, "", "script:1: cannot read 'none.lines'\n"},
        {"include sub/folder.lines\n", 2, "", "script:1: cannot read 'sub/folder.lines'\n"},
        {"include opening.lines extra\n", 2, "", "script:1: usage: include FILE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptRun run = run_in(d, c.script);
        EXPECT_EQ(run.status, c.status);
        // An empty expected text matches any output, so the failing cases check only the status
        // and the error.
        EXPECT_EQ(run.out.rfind(c.out, 0), 0U) << run.out;
        EXPECT_EQ(run.err, c.err);
    }
    // A file that includes itself would recurse without end, so the depth limit has to stop it.
    // Only part of the message is compared, as its prefix grows with each level.
    const ScriptRun self = run_in(d, "include self.lines\n");
    EXPECT_EQ(self.status, 2);
    EXPECT_NE(self.err.find("includes go deeper than 8 files"), std::string::npos) << self.err;
}

// A run in a fresh data folder, from the start menu 15 frames in.
ScriptRun run_fresh(const std::filesystem::path& dir, const std::string& lines) {
    std::filesystem::remove_all(dir / "data");
    return run_in(dir, "frames 15\n" + lines);
}

// A tap on Today's Training, that asks for the pull-ups.
constexpr const char* ask = "tap Today's Training\nframes 2\n";

TEST(ScriptDriver, EventsPrintTheKindsAskedForAndLeaveOutTheRest) {
    const test_support::TestFolder dir("bw-script-driver-");
    struct Case {
        const char* lines;
        const char* out;
    };
    // The whole output is compared, so an event of another kind that slipped through would fail
    // the case. The ask steps raise a click and a dialog on top of the events of the start, which
    // is why the second case names those kinds to leave them out.
    const Case cases[] = {
        {"events only click,dialog\n",
         "> events only click,dialog\nclick\ndialog 1 \"To determine how fit you are, please "
         "tell us how many pull ups you can do nonstop :\" 2\n"},
        {"events except banner,dialog,click,ads-init\n",
         "> events except banner,dialog,click,ads-init\ninterstitial-load\npower-saving-off\n"},
        // What a filter leaves out is gone too; a filter that prints nothing shows no line.
        {"events only post\nevents\n", ""},
        {"globals set3 total\n", "> globals set3 total\nglobal set3 1\nglobal total 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const ScriptRun run = run_fresh(dir.path(), std::string(ask) + c.lines);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    // An unknown global is an error when the line runs, not when it is parsed: the names are plain
    // words to the parser. "total" is known, but "sets" still stops the run.
    const ScriptRun bad = run_fresh(dir.path(), "globals total sets\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "script:2: no global 'sets'\n");
}

// An expect that holds prints nothing; one that does not stops the run on its line with both.
TEST(ScriptDriver, ExpectComparesTheNextLineOfItsKind) {
    const test_support::TestFolder dir("bw-script-driver-");
    const std::string asked = std::string(ask) + "answer 4\nframes 2\n";  // lines 2 to 5
    struct Case {
        std::string lines;  // after the first line
        const char* err;    // what it starts with; empty: the run goes on to the end
        const char* out = "";
    };
    // The message tells the reasons apart. "got 'X'" means that a line naming the same thing was
    // found but differs, "no line" that nothing has that name, and "no further line" that earlier
    // expects in the same row took them all. Another command ends the row: after "frames 1" the
    // icon can be expected again. The kind file has two forms: followed by a mode it is compared
    // with the files listed, followed by a quoted text it is looked for among the events.
    const Case cases[] = {
        // Events: the next one of the line's kind, taken; the others wait for events.
        {ask + std::string("expect click\nevents only click,banner,dialog\n"), "",
         "> events only click,banner,dialog\nbanner\ndialog 1 \"To determine how fit you are, "
         "please tell us how many pull ups you can do nonstop :\" 2\n"},
        {"expect power-saving-off\nexpect banner\n", ""},
        {ask + std::string("expect click\nexpect click\n"),
         "script:5: expected 'click', got no 'click' event\n"},
        {ask + std::string("expect dialog 1 \"How many?\" 2\n"),
         "script:4: expected 'dialog 1 \"How many?\" 2', got 'dialog 1 \"To determine how fit "
         "you are, please tell us how many pull ups you can do nonstop :\" 2'\n"},
        {"events only banner\nexpect banner\n",
         "script:3: expected 'banner', got no 'banner' event\n", "> events only banner\nbanner\n"},
        // What the screen shows: the line that names the same thing, wherever it stands.
        {asked + "expect global set1 5\nexpect global progress 112\n"
                 "expect global title \"Back Workout\"\nexpect screen training_control\n"
                 "expect global total 1\n",
         "script:10: expected 'global total 1', got 'global total 0'\n"},
        // A word "*" stands for any one word; a quoted text is one word.
        {asked + "expect button * 0 700 640 100\nexpect button \"Main Menu\" * * 640 *\n"
                 "expect global title *\nexpect global *\n",
         "script:9: expected 'global *', got 'global progress 112'\n"},
        {ask + std::string("expect dialog 1 * 2\nexpect power-saving-off *\n"),
         "script:5: expected 'power-saving-off *', got 'power-saving-off'\n"},
        {asked + "expect button \"Main Menu\" 0 800 640 100\n"
                 "expect button \"Start Today\" 0 800 640 80\n",
         "script:7: expected 'button \"Start Today\" 0 800 640 80', got 'button \"Start Today\" "
         "0 700 640 100'\n"},
        {asked + "expect file \"savedata.ini\" 0600 33\nexpect file \"savedata.ini\" 0644 33\n",
         "script:7: expected 'file \"savedata.ini\" 0644 33', got no further line 'file "
         "\"savedata.ini\"'\n"},
        {"expect button \"Start today\" 0 0 1 1\n",
         "script:2: expected 'button \"Start today\" 0 0 1 1', got no line 'button \"Start "
         "today\"'\n"},
        {"expect screen menu_control\n",
         "script:2: expected 'screen menu_control', got no line 'screen menu_control'\n"},
        // Lines that name the same thing are taken in turn by the expects in a row.
        {"expect image icon 0 320 450\nexpect image icon 0 320 450\n",
         "script:3: expected 'image icon 0 320 450', got no further line 'image icon'\n"},
        {"expect image icon 0 320 450\nframes 1\nexpect image icon 0 320 450\n"
         "expect text font_title 320 230 centre black \"Quendra Back Workout\"\n"
         "expect text font_title 320 231 centre black \"Quendra Back Workout\"\n",
         "script:6: expected 'text font_title 320 231 centre black \"Quendra Back Workout\"', got "
         "no further line 'text \"Quendra Back Workout\"'\n"},
        {"expect folder \"documents\" 0700\n",
         "script:2: expected 'folder \"documents\" 0700', got no line 'folder \"documents\"'\n"},
        {"expect file \"savedata.ini\" \"[save1]\"\n",
         "script:2: expected 'file \"savedata.ini\" \"[save1]\"', got no 'file' event\n"},
        {"expect sparkle 3\n", "script:2: no kind of line 'sparkle'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const ScriptRun run = run_fresh(dir.path(), c.lines);
        // An empty err marks a case that must run to its end. The prefix check below holds for any
        // text then, so the status is what carries the test.
        EXPECT_EQ(run.status, *c.err == 0 ? 0 : 2);
        EXPECT_EQ(run.err.rfind(c.err, 0), 0U) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

// The offer to restore a daily copy is the one yes/no question: ok and Return say yes, cancel and
// Escape no; answer is only for a whole number.
TEST(ScriptDriver, AYesNoQuestionIsAnsweredByOkCancelAndItsKeys) {
    const test_support::TestFolder dir("bw-script-driver-");
    const std::string copy = "[save1]\nFirsttime=0\nProgress=122\n";
    // The byte 0xff can't occur in valid UTF-8, and it is what makes the save unreadable here.
    const std::string damaged = "[save1]\nProgress=\xff\n";
    struct Case {
        const char* line;
        bool restored;
        const char* err;
    };
    const Case cases[] = {
        {"ok", true, ""},
        {"key Return", true, ""},
        {"cancel", false, ""},
        {"key Escape", false, ""},
        {"answer 3", false, "script:2: no whole-number dialog is open\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::filesystem::path data = dir.path() / "data";
        // run_fresh would not do: it deletes the data folder, and the damaged save and the copy
        // have to be there before the app starts. Each case changes these files, so they are made
        // anew.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data / "backups");
        test_support::spit(data / "savedata.ini", damaged);
        test_support::spit(data / "backups" / "savedata-2026-12-20.ini", copy);
        const ScriptRun run = run_in(dir.path(), "events\n" + std::string(c.line) + "\nframes 2\n");
        EXPECT_NE(run.out.find("question 1 \"Your record could not be read. Restore the copy of "
                               "2026-12-20?\" \"Yes\" \"No\"\n"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.err, c.err);
        // A yes leaves the save equal to the copy byte for byte, and a no leaves the damaged one
        // untouched. For "answer 3" the run stops before its frames, so nothing is restored
        // either. The .replaced file must exist only after a yes.
        EXPECT_EQ(test_support::slurp(data / "savedata.ini"), c.restored ? copy : damaged);
        EXPECT_EQ(std::filesystem::exists(data / "savedata.ini.replaced"), c.restored);
    }
}

}  // namespace
