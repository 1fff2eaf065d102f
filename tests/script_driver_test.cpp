/*
 * Tests the script driver from a single line up to whole runs. parse_line turns a line into a
 * command, gives nothing for a blank one and throws ScriptError for a bad one; Reader takes lines
 * from a stream one at a time and keeps their number; run_script carries them out, writes a
 * transcript to out and stops at a bad line, which goes to err with its place and gives status 2.
 * The runs keep their data and included files in temporary folders.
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

// Returns the parser's message, or a text that no case expects when the line was accepted, so a
// missing error shows up as a plain mismatch.
std::string error_of(std::string_view line) {
    try {
        parse_line(line);
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ScriptParser, EveryKindOfBlankLineIsSkipped) {
    for (const std::string_view line :
         {"", " ", "\t", "\r", "\v", "\f", " \v\f\t\r ", "# a comment", "\f# comment"}) {
        EXPECT_FALSE(parse_line(line).has_value()) << app::script::quote_for_terminal(line);
    }
    // The same characters separate words.
    const auto press = parse_line("press\v320\f640\r");
    ASSERT_TRUE(press.has_value());
    // The 640 also shows that the trailing carriage return is not taken as part of the number.
    EXPECT_EQ(std::get<app::script::Press>(*press).y, 640);
}

TEST(ScriptParser, BadLinesSayWhatIsWrongInPrintableWords) {
    struct Case {
        std::string_view line;
        std::string_view error;
    };
    // Some values lie just outside what is allowed: 36501 days is one more than 100 years of 365
    // days, and the long row of nines does not fit in a signed 64-bit integer. In "tap # Done" the
    // comment is cut off first, which leaves no name.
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
    };
    for (const Case& c : cases) {
        const std::string error = error_of(c.line);
        EXPECT_EQ(error, c.error) << app::script::quote_for_terminal(c.line);
        // A script may hold control bytes, which must not reach the message raw. Where char is
        // signed, bytes from 0x80 up are negative and fail the first comparison; where it is
        // unsigned they fail the second.
        for (const char ch : error) {
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << error;
        }
    }
}

TEST(ScriptParser, TapTakesTheRestOfTheLineAndKeysTheirNamesInAnyCase) {
    const auto tap = parse_line("tap \tStart  today\r # the training");
    ASSERT_TRUE(tap.has_value());
    EXPECT_EQ(std::get<app::script::Tap>(*tap).name, "Start today");
    struct Case {
        std::string_view line;
        platform::Key key;
    };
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

// Lines of "frames 0" without end: a reader that wanted the whole script first would never return.
class EndlessScript final : public std::streambuf {
protected:
    // Called whenever the buffer is used up: points the read area at the same text again and
    // returns its first character without consuming it, as the stream expects. It never reports
    // the end.
    int_type underflow() override {
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_.front());
    }

private:
    std::string line_ = "frames 0\n";
};

TEST(ScriptReader, ReadsOneLineAtATime) {
    EndlessScript endless;
    std::istream in(&endless);
    app::script::Reader reader(in);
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
    // The number has already moved on when the error is thrown, so a message can name the bad
    // line.
    EXPECT_EQ(reader.line(), 4);
    // The rest of the long line is gone; the next line is read as it is, even without a newline.
    ASSERT_TRUE(reader.next().has_value());
    EXPECT_EQ(reader.line(), 5);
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

// Runs text as a script whose includes start from dir and whose data lives in dir/data. The folder
// is not cleared between calls, so a later run in the same dir starts from what the earlier one
// left.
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
    // rfind with position 0 can match only at the start, so this is a prefix test. The echoed line
    // has lost its indent and its comment.
    EXPECT_EQ(run.out.rfind("> screens\nscreen ad_control\nscreen start_control\n> buttons\n", 0),
              0U)
        << run.out;
    EXPECT_NE(run.out.find("\n> events\n"), std::string::npos);
    EXPECT_EQ(run.out.find("> frames"), std::string::npos) << "a line with no output is not shown";
    EXPECT_EQ(run.out.find("> press"), std::string::npos);
}

TEST(ScriptDriver, AnIncludeRunsInPlaceAndAFailureSaysWhereInEachFile) {
    const test_support::TestFolder dir("bw-script-driver-");
    const auto& d = dir.path();
    // A folder with a file's name: it exists but must be refused with the same message as a
    // missing file.
    std::filesystem::create_directories(d / "sub" / "folder.lines");
    test_support::spit(d / "opening.lines", "frames 1\nscreens\n");
    // The path in the include is taken from this file's own folder, so ../opening.lines leads out
    // of sub.
    test_support::spit(d / "sub" / "nested.lines",
                       "# a comment\ninclude ../opening.lines\nevents\n");
    test_support::spit(d / "sub" / "bad.lines", "frames 1\nfly\n");
    test_support::spit(d / "self.lines", "include self.lines\n");
    struct Case {
        const char* script;
        int status;
        // An empty string matches any transcript, so the failing cases check only status and err.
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
        EXPECT_EQ(run.out.rfind(c.out, 0), 0U) << run.out;
        EXPECT_EQ(run.err, c.err);
    }
    // The file includes itself, so the depth limit has to end the run. Only part of the error is
    // searched for, because the places of the nested includes stand in front of it.
    const ScriptRun self = run_in(d, "include self.lines\n");
    EXPECT_EQ(self.status, 2);
    EXPECT_NE(self.err.find("includes go deeper than 8 files"), std::string::npos) << self.err;
}

// The offer to restore a daily copy is the one yes/no question: ok and Return say yes, cancel and
// Escape no; answer is only for a whole number.
TEST(ScriptDriver, AYesNoQuestionIsAnsweredByOkCancelAndItsKeys) {
    const test_support::TestFolder dir("bw-script-driver-");
    const std::string copy = "[save1]\nFirsttime=0\nProgress=122\n";
    // The 0xff byte makes the record unreadable, which brings up the question.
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
        // A restored record or a .replaced file from the case before would spoil the next one, so
        // each starts from nothing.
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
        EXPECT_EQ(test_support::slurp(data / "savedata.ini"), c.restored ? copy : damaged);
        EXPECT_EQ(std::filesystem::exists(data / "savedata.ini.replaced"), c.restored);
    }
}

}  // namespace
