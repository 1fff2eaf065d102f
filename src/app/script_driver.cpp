/*
 * Plays a script of commands against the app on a headless platform and writes what they give as a
 * transcript. run_script pulls commands one at a time from a stack of readers, deals with includes
 * itself, and hands the others to a ScriptSession, whose Impl picks the act overload for the
 * command's type. Those overloads queue input for the runtime, change the headless state, run
 * frames, or turn the present state into text lines. Printing and expecting share the same line
 * builders, so an expect compares with the text that the printing command would give. A
 * ScriptError from any step ends the run with exit code 2.
 */
#include "app/script_driver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "agents/ad_control.h"
#include "app/script_parser.h"
#include "app/sync_server.h"
#include "base/atomic_file.h"
#include "base/decimal.h"
#include "base/local_time.h"
#include "device/frame_pacer.h"
#include "device/number_entry.h"
#include "device/reminder_file.h"
#include "loop/frame_loop.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_app.h"
#include "save/save_file.h"

namespace app {

namespace {

using base::number_text;
using platform::headless::quoted;

using namespace script;
namespace fs = std::filesystem;

std::string coordinate(double v) {
    return number_text(v);
}

// The lines keep the order of the frame's items. Expects that name the same thing take lines by
// that order, so it is part of what scripts depend on.
std::vector<std::string> draw_lines(const platform::DisplayList& frame) {
    std::vector<std::string> lines;
    for (const auto& item : frame.items()) {
        std::ostringstream out;
        if (const auto* t = std::get_if<platform::TextItem>(&item)) {
            // The order of the words is fixed by state_kinds: after the kind come font, x, y,
            // align and colour, which makes the quoted text word 6.
            out << "text " << platform::font_name(t->font) << ' ' << coordinate(t->at.x) << ' '
                << coordinate(t->at.y) << ' ' << platform::align_name(t->align) << ' '
                << platform::colour_name(t->colour) << ' ' << platform::headless::quoted(t->text);
        } else if (const auto* i = std::get_if<platform::ImageItem>(&item)) {
            out << "image " << i->name << ' ' << i->frame << ' ' << coordinate(i->at.x) << ' '
                << coordinate(i->at.y);
        } else if (const auto* f = std::get_if<platform::FocusItem>(&item)) {
            out << "focus " << coordinate(f->x) << ' ' << coordinate(f->y) << ' '
                << coordinate(f->width) << ' ' << coordinate(f->height);
        } else {
            // An item of another kind gives no line at all, so expects do not count it.
            continue;
        }
        lines.push_back(out.str());
    }
    return lines;
}

std::string number(double v) {
    return number_text(v);
}
std::string count(long long v) {
    return std::to_string(v);
}
std::string flag(bool v) {
    return v ? "1" : "0";
}

// The one list of what `globals` prints, in its order, each as the transcript writes it.
struct GlobalRow {
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing, so they convert to it
    // and the table can be constexpr.
    std::string (*text)(const shell::Runtime& runtime);
};
// The size must equal the number of rows. With too few rows the rest would be filled with null
// pointers, which global_lines would then read and call.
constexpr std::array<GlobalRow, 16> global_rows{{
    {"progress", [](const shell::Runtime& r) { return number(r.globals().progress); }},
    {"set1", [](const shell::Runtime& r) { return count(r.globals().set1); }},
    {"set2", [](const shell::Runtime& r) { return count(r.globals().set2); }},
    {"set3", [](const shell::Runtime& r) { return count(r.globals().set3); }},
    {"level", [](const shell::Runtime& r) { return count(r.globals().level); }},
    {"firsttime", [](const shell::Runtime& r) { return flag(r.globals().firsttime); }},
    {"beginningset", [](const shell::Runtime& r) { return count(r.globals().beginningset); }},
    {"total", [](const shell::Runtime& r) { return count(r.globals().total); }},
    {"daysfollowed", [](const shell::Runtime& r) { return count(r.globals().daysfollowed); }},
    {"nextworkout",
     [](const shell::Runtime& r) { return base::format_local(r.globals().nextworkout); }},
    {"title",
     [](const shell::Runtime& r) { return platform::headless::quoted(r.globals().title); }},
    {"set", [](const shell::Runtime& r) { return count(r.globals().set); }},
    {"display", [](const shell::Runtime& r) { return count(r.globals().display); }},
    {"dailytotal", [](const shell::Runtime& r) { return count(r.globals().dailytotal); }},
    // The ad controller's own: it lives through the whole run.
    {"inter",
     [](const shell::Runtime& r) {
         // The controller is found by its type among the live screens; with none live the row
         // reads 0.
         for (const shell::Screen* s : r.live_screens()) {
             if (const auto* ads = dynamic_cast<const agents::AdControl*>(s)) {
                 return flag(ads->inter());
             }
         }
         return flag(false);
     }},
    {"AskedForLogin", [](const shell::Runtime& r) { return flag(r.globals().AskedForLogin); }},
}};

// The named globals in that order, or all of them.
std::vector<std::string> global_lines(const shell::Runtime& runtime,
                                      const std::vector<std::string>& names) {
    std::vector<std::string> lines;
    const auto line = [&](const GlobalRow& row) {
        lines.push_back(std::string("global ") + row.name + ' ' + row.text(runtime));
    };
    if (names.empty()) {
        std::for_each(global_rows.begin(), global_rows.end(), line);
    }
    for (const std::string& name : names) {
        const auto row = std::find_if(global_rows.begin(), global_rows.end(),
                                      [&](const GlobalRow& r) { return name == r.name; });
        if (row == global_rows.end()) {
            // The lines are handed back only once every name is found, so one unknown name means
            // that none of the command's lines is printed.
            throw ScriptError("no global " + quote_for_terminal(name));
        }
        line(*row);
    }
    return lines;
}

// With no blank in the line, find gives npos and substr then returns the whole line.
std::string_view first_word(std::string_view line) {
    return line.substr(0, line.find(' '));
}

// The first double-quoted word of a line, quotes and escapes included; empty when it has none.
std::string_view first_quoted(std::string_view line) {
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos) {
        return {};
    }
    for (std::size_t i = open + 1; i < line.size(); ++i) {
        // An escaped character is stepped over, so a \" inside the text does not end it.
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            // Both quotes are included: in `file "a b" 0644 3` the quotes stand at 5 and 9, so 5
            // characters are taken.
            return line.substr(open, i + 1 - open);
        }
    }
    // A text whose quote is not closed runs to the end of the line.
    return line.substr(open);
}

// A line's words, a double-quoted text with its blanks being one.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    bool quoted = false;
    // The extra step at i == line.size() closes the last word, which has no blank after it; the
    // size is tested first, so line[i] is not read there.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || (line[i] == ' ' && !quoted)) {
            // Quotes stay part of the word. Two blanks in a row give an empty word between them,
            // so spacing counts when lines are compared.
            words.push_back(line.substr(start, i - start));
            start = i + 1;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (quoted && line[i] == '\\') {
            ++i;
        }
    }
    return words;
}

// What an expect line is compared with: a kind of line that names a thing is compared with the
// line that names the same thing.
enum class Source { draw, buttons, screens, globals, files };
// Describes a kind of line that can be rebuilt from the present state as often as wanted, unlike
// an event, which is used up when it is expected.
struct LineKind {
    std::string_view kind;
    Source source;
    std::size_t name;  // the word that names the thing; 0: none does
};
// The name positions index words_of, with the kind itself as word 0. They must follow the
// builders: a change in the order of words in draw_lines, button_lines or file_lines has to be
// made here too.
constexpr std::array<LineKind, 8> state_kinds{{
    {"text", Source::draw, 6},
    {"image", Source::draw, 1},
    {"focus", Source::draw, 0},
    {"button", Source::buttons, 1},
    {"screen", Source::screens, 1},
    {"global", Source::globals, 1},
    {"folder", Source::files, 1},
    {"file", Source::files, 1},
}};

// A line of the data folder's listing, `file "PATH" MODE SIZE`, or the event of a file handed to
// the user, `file "NAME" "CONTENTS"`.
bool is_listed_file(std::string_view line) {
    const std::size_t open = line.find('"');
    // Points just past the blank after the quoted word. In `file "a.txt" 0644 12` that is 5 + 7 +
    // 1 = 13, the first digit of the mode; in the event a second quote stands there.
    const std::size_t after = open + first_quoted(line).size() + 1;
    // With no quote in the line, open is npos and after has wrapped round to 0, which is why open
    // is tested first.
    return open != std::string_view::npos && after < line.size() && line[after] != '"';
}

// Null means that the line is no state line; the expect then treats it as an event. The pointer
// leads into state_kinds, so two lines are of one kind exactly when their pointers are equal.
const LineKind* state_kind_of(std::string_view line) {
    const std::string_view kind = first_word(line);
    if (kind == "file" && !is_listed_file(line)) {
        return nullptr;
    }
    for (const LineKind& k : state_kinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

// Builds what expects are counted and looked up by: `button "Start" 10 20 80 30` gives `button
// "Start"`, while a focus line gives just `focus`. A line too short to hold the name also gives
// the bare kind.
std::string key_of(const LineKind& kind, std::string_view line) {
    const std::vector<std::string_view> words = words_of(line);
    if (kind.name == 0 || kind.name >= words.size()) {
        return std::string(kind.kind);
    }
    return std::string(kind.kind) + ' ' + std::string(words[kind.name]);
}

// As the expected line is written, where a word "*" stands for any one word.
bool matches(std::string_view expected, std::string_view got) {
    if (expected == got) {
        return true;
    }
    const std::vector<std::string_view> want = words_of(expected);
    const std::vector<std::string_view> have = words_of(got);
    // A "*" stands for exactly one word, so the counts must agree: a trailing `chosen` or `on` of
    // a button has to be written in the expected line as well.
    if (want.size() != have.size()) {
        return false;
    }
    for (std::size_t i = 0; i < want.size(); ++i) {
        // The wildcard is the bare word. A quoted "*" keeps its quotes here and so matches only
        // the text of a single star.
        if (want[i] != "*" && want[i] != have[i]) {
            return false;
        }
    }
    return true;
}

void print(const std::vector<std::string>& lines, std::ostream& out) {
    for (const std::string& line : lines) {
        out << line << '\n';
    }
}

}  // namespace

class ScriptSession::Impl {
public:
    // The reminders file is placed in the data folder, and documents go to a folder inside it
    // unless the options name another one.
    Impl(const ScriptOptions& options, std::ostream& out)
        : options_(options),
          headless_({options.now, options.ios, options.seed,
                     options.data_dir / platform::FileNotifications::file_name,
                     options.documents_dir.empty() ? options.data_dir / "documents"
                                                   : options.documents_dir,
                     options.language, options.theme, password_keeper(options.data_dir)}),
          loop_(options.data_dir, headless_.platform()),
          runtime_(loop_.runtime()),
          out_(out) {
        loop_.sync_through_folders(sync_server(options.data_dir));
    }

    void run(const Command& command) {
        // Any other command ends a row of expects, so the next expect counts again from the first
        // line of its key.
        if (!std::holds_alternative<Expect>(command)) {
            expected_.clear();
        }
        // The overload is chosen at compile time for each alternative of Command: a new command
        // type without an act that takes it does not compile.
        std::visit([this](const auto& c) { act(c); }, command);
    }

    bool finish(std::ostream& err) { return loop_.finish(err); }

private:
    // Out of sight the frames still run but draw nothing, as a device's do when it catches up.
    void act(const Frames& c) {
        for (long long i = 0; i < c.count; ++i) {
            if (hidden_) {
                loop_.run_unseen(1);
            } else {
                loop_.step();
            }
            // The clock moves on after the frame has run, so a frame sees the time from before its
            // own step. Frames asked for while hidden do not lower owed_; Show still runs all of
            // those.
            headless_.advance_frame();
        }
    }
    // Out of sight a device runs no frames: the clock's time is owed, and the frames run when it
    // comes back. What the screens owe the record is written at once, and what they would tell
    // the user meanwhile is scheduled as an alert.
    void act(const Hide&) {
        if (hidden_) {
            throw ScriptError("the app is out of sight already");
        }
        hidden_ = true;
        loop_.hidden();
        alert_.reset();
        if (const auto a = loop_.alert()) {
            // The clock counts in days and the loop runs 30 frames a second: 900 frames left are
            // 30 seconds, which is 30 / 86400 of a day.
            alert_ = headless_.state().now + static_cast<double>(a->frames_left) / 30.0 / 86400.0;
            headless_.state().events.push_back("alert " + base::format_local(*alert_) + " " +
                                               platform::headless::quoted(a->title));
        }
    }
    void act(const Show&) {
        if (!hidden_) {
            throw ScriptError("the app is in sight already");
        }
        // The owed frames run before the app counts as in sight, each moving the clock by one
        // frame, so the alert below is judged by the time after the catch-up.
        for (; owed_ > 0; --owed_) {
            loop_.run_unseen(1);
            headless_.advance_frame();
        }
        hidden_ = false;
        // An alert whose time has come by now is past cancelling and gives no event; one still
        // ahead is withdrawn.
        if (alert_ && *alert_ > headless_.state().now) {
            headless_.state().events.emplace_back("alert-cancel");
        }
        alert_.reset();
    }
    void act(const Press& c) { runtime_.queue_press({c.x, c.y}); }
    void act(const Answer& c) {
        const auto open =
            newest_open([](const platform::OpenDialog& d) { return d.is_question(); });
        if (!open) {
            throw ScriptError("no whole-number dialog is open");
        }
        close(*open, true, c.value);
    }
    // A yes/no question is cancelled as the whole-number one is: its answer is no.
    void act(const Cancel&) {
        // A message box has id 0 and is passed over here; it is closed by Ok. A form is let
        // through whatever its id.
        const auto open =
            newest_open([](const platform::OpenDialog& d) { return d.id != 0 || d.form; });
        if (!open) {
            throw ScriptError("no whole-number dialog is open");
        }
        close(*open, false, 0);
    }
    // Closes a dialog as its user would, for the script's commands and its key presses alike. The
    // iterator must point into open_dialogs and is invalid afterwards.
    void close(std::vector<platform::OpenDialog>::iterator dialog, bool confirmed,
               long long value) {
        // Id 0 marks a dialog that waits for no answer, so it is just removed.
        if (dialog->id != 0) {
            runtime_.queue_answer({dialog->id, confirmed, value});
            // What was typed goes with the dialog, so that a later question with the same id
            // starts from its own preset.
            typed_.erase(dialog->id);
        }
        headless_.state().open_dialogs.erase(dialog);
    }
    // The newest dialog is on top and takes every key, as the window's card does; the keys it does
    // not know are lost rather than passed to the screen below.
    void act(const KeyPress& c) {
        OpenDialogs& open = headless_.state().open_dialogs;
        // With no dialog open the key belongs to the screen.
        if (open.empty()) {
            runtime_.queue_key(c.key);
            return;
        }
        const auto top = std::prev(open.end());
        using platform::Key;
        if (top->form) {
            // Nothing is typed into it here: sync-form fills it.
            if (c.key == Key::escape) {
                close(top, false, 0);
            }
            return;
        }
        if (!top->is_question()) {
            // Return says yes to a yes/no question, Escape no; either closes a message box.
            if (c.key == Key::enter || c.key == Key::escape) {
                close(top, c.key == Key::enter, 0);
            }
            return;
        }
        // The first key typed into a question creates its entry from the preset; later keys find
        // the same entry by the dialog's id. A negative highest means the question sets no bound,
        // and the general limit is used.
        platform::NumberEntry& entry =
            typed_
                .try_emplace(top->id, top->preset,
                             top->highest >= 0 ? top->highest : platform::NumberEntry::limit)
                .first->second;
        if (const auto digit = platform::digit_of(c.key)) {
            entry.type_digit(*digit);
        } else if (c.key == Key::backspace) {
            entry.backspace();
        } else if (c.key == Key::enter && entry.can_confirm()) {
            // The value is read before close erases the entry from typed_; entry refers to nothing
            // after this call. Return on an entry that cannot be confirmed leaves the dialog open.
            close(top, true, entry.value().value_or(0));
        } else if (c.key == Key::escape) {
            close(top, false, 0);
        }
    }
    std::vector<std::string> button_lines() const {
        std::vector<std::string> lines;
        for (const auto& live : runtime_.live_buttons()) {
            const shell::Area& a = live.button.area;
            std::ostringstream out;
            // The name is word 1, as state_kinds expects. The state words come last and are left
            // out when they do not apply, so a plain button's line has six words.
            out << "button " << quoted(live.button.name) << ' ' << coordinate(a.x) << ' '
                << coordinate(a.y) << ' ' << coordinate(a.width) << ' ' << coordinate(a.height)
                << (live.button.chosen ? " chosen" : "")
                << (live.button.toggle ? (live.button.on ? " on" : " off") : "");
            lines.push_back(out.str());
        }
        return lines;
    }
    void act(const Buttons&) { print(button_lines(), out_); }
    void act(const Tap& c) {
        for (const auto& live : runtime_.live_buttons()) {
            // The first live button with the name wins, whatever the case of its letters. The
            // press goes to the centre of its area through the same queue as a Press with
            // coordinates.
            if (same_ignoring_case(live.button.name, c.name)) {
                runtime_.queue_press(live.button.area.centre());
                return;
            }
        }
        throw ScriptError("no button " + quote_for_terminal(c.name) + " on the screen");
    }
    // As the window takes a dropped file once the user agreed to restore it.
    void act(const Drop& c) {
        platform::ChosenFile file;
        file.name = c.path;
        // The path is taken from the script's folder, while the name handed to the app stays as
        // the script wrote it.
        file.path = (options_.script_dir / c.path).string();
        base::FileText read = base::read_file(file.path, save::SaveFile::max_size);
        // A failed read is no script error: the loop gets the file with its error, so a script can
        // play that case too.
        if (read.error) {
            file.error = read.error;
        } else {
            file.content = std::move(read.text);
        }
        loop_.file(file);
    }
    void act(const Sync&) {
        if (!loop_.sync()->sync_now()) {
            throw ScriptError(
                "no sync folder or address is set (--sync-folder DIR, --sync-url URL)");
        }
    }
    void act(const Choose& c) {
        // The newest dialog that offers answers is taken, even when another kind of dialog lies on
        // top of it.
        const auto open = newest_open([](const platform::OpenDialog& d) { return d.choice; });
        if (!open) {
            throw ScriptError("no question with answers to choose from is open");
        }
        const std::vector<std::string>& answers = (*open)->answers;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (same_ignoring_case(answers[i], c.answer)) {
                // The answer goes in by its position, and the last one counts as not confirmed: of
                // three answers, 0 and 1 are confirmed and 2 is not.
                runtime_.queue_answer(
                    {(*open)->id, i + 1 < answers.size(), static_cast<long long>(i)});
                headless_.state().open_dialogs.erase(*open);
                return;
            }
        }
        throw ScriptError("no answer " + quote_for_terminal(c.answer) + " to the open question");
    }
    // Between frames, as a device hands in a submit; the password never reaches the transcript.
    void act(const SyncForm& c) {
        const auto open = newest_open([](const platform::OpenDialog& d) { return d.form; });
        if (!open) {
            throw ScriptError("no sync server form is open");
        }
        // Taken out of the dialog first, since the erase below destroys the dialog that holds it.
        // It is called with the form already gone, so a callback that opens a dialog does not
        // disturb the iterator.
        const platform::SyncServers::Submitted submitted = std::move((*open)->submitted);
        headless_.state().open_dialogs.erase(*open);
        // The password comes from the environment, so the script holds only the address and the
        // user; when the variable is not set, an empty password is submitted.
        const char* password = std::getenv("BW_SYNC_PASSWORD");
        if (submitted) {
            submitted({c.url, c.user, password != nullptr ? password : ""});
        }
    }
    // std::visit needs an overload for this type as well. run_script handles includes before they
    // get here, so this is reached only when a caller passes one straight to the session.
    void act(const Include&) { throw ScriptError("an include is read where the script is read"); }
    // Dismisses a message box, or says yes to a yes/no question.
    void act(const Ok&) {
        const auto open =
            newest_open([](const platform::OpenDialog& d) { return !d.is_question() && !d.form; });
        if (!open) {
            throw ScriptError("no message box is open");
        }
        close(*open, true, 0);
    }
    using OpenDialogs = std::vector<platform::OpenDialog>;
    // Searches from the back, where the newest dialog is. The iterator it returns holds until
    // open_dialogs next changes.
    template <class Pick>
    std::optional<OpenDialogs::iterator> newest_open(const Pick& pick) {
        OpenDialogs& open = headless_.state().open_dialogs;
        for (auto it = open.end(); it != open.begin();) {
            // Steps back before looking, so end() itself is not read and the first dialog is still
            // tried.
            if (pick(*--it)) {
                return it;
            }
        }
        return std::nullopt;
    }
    void act(const ClockForward& c) {
        if (hidden_) {
            // As a device's pacer does, frames older than that are let go and the clock jumps.
            constexpr long long max_owed = platform::FramePacer::max_owed_seconds * 30;
            // Half a day is 0.5 * 86400 * 30 = 1296000 frames. The clock itself does not move yet:
            // it follows as Show runs these frames.
            owed_ += std::llround(c.days * 86400.0 * 30.0);
            if (owed_ > max_owed) {
                // Only the part above the bound is jumped over: with 90 frames too many the clock
                // moves on 3 seconds at once and the rest stays owed.
                headless_.advance_clock(static_cast<double>(owed_ - max_owed) / 30.0 / 86400.0);
                owed_ = max_owed;
            }
        } else {
            // In sight the clock simply jumps, and no frame runs for the time skipped.
            headless_.advance_clock(c.days);
        }
    }
    void act(const FacebookStatus& c) { headless_.state().facebook_status = c.status; }
    void act(const FacebookResult& c) { headless_.state().facebook_ok = c.ok; }
    void act(const SystemTheme& c) { headless_.state().theme = c.theme; }
    void act(const AdReady&) { headless_.state().ad_ready = true; }
    void act(const Draw&) { print(draw_lines(runtime_.last_frame()), out_); }
    std::vector<std::string> screen_lines() const {
        std::vector<std::string> lines;
        for (const shell::Screen* s : runtime_.live_screens()) {
            lines.push_back("screen " + std::string(s->name()));
            // The variant is a further word, written only when the screen has one; an expected
            // line must then have it too, or a "*" in its place.
            if (const std::string v = s->variant(); !v.empty()) {
                lines.back() += ' ' + v;
            }
        }
        return lines;
    }
    void act(const Screens&) { print(screen_lines(), out_); }
    void act(const Globals& c) { print(global_lines(runtime_, c.names), out_); }
    void act(const Events& c) {
        for (const std::string& e : headless_.take_events()) {
            const bool named =
                std::find(c.kinds.begin(), c.kinds.end(), first_word(e)) != c.kinds.end();
            // Without kinds all events are printed. With them, except turns the choice round:
            // false prints the events of the named kinds, true prints the others.
            if (c.kinds.empty() || named != c.except) {
                out_ << e << '\n';
            }
        }
    }
    // Everything in the data folder, by path: folders with their mode, files with mode and size.
    std::vector<std::string> file_lines() const {
        // With an error code the walk does not throw: it stops at the first error, and what was
        // found until then is still listed.
        std::error_code ec;
        std::vector<fs::path> all;
        for (fs::recursive_directory_iterator it(options_.data_dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            all.push_back(it->path());
        }
        // A directory walk has no set order, so the paths are sorted to make the listing the same
        // on each run.
        std::sort(all.begin(), all.end());
        std::vector<std::string> lines;
        for (const fs::path& p : all) {
            // Looks at a link itself rather than at what it leads to, so a link to a folder is not
            // listed as a folder.
            const fs::file_status st = fs::symlink_status(p, ec);
            // The mask leaves at most four octal digits, such as 0755, so the text and its ending
            // zero fit.
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o",
                          static_cast<unsigned>(st.permissions()) & 07777U);
            const std::string name =
                platform::headless::quoted(fs::relative(p, options_.data_dir, ec).string());
            if (st.type() == fs::file_type::directory) {
                lines.push_back("folder " + name + ' ' + mode);
            } else {
                lines.push_back("file " + name + ' ' + mode + ' ' +
                                std::to_string(fs::file_size(p, ec)));
            }
        }
        return lines;
    }
    void act(const Files&) { print(file_lines(), out_); }
    void act(const Expect& c) {
        const LineKind* kind = state_kind_of(c.line);
        if (kind == nullptr) {
            expect_event(c.line);
            return;
        }
        std::vector<std::string> lines;
        switch (kind->source) {
            case Source::draw: lines = draw_lines(runtime_.last_frame()); break;
            case Source::buttons: lines = button_lines(); break;
            case Source::screens: lines = screen_lines(); break;
            case Source::globals: lines = global_lines(runtime_, {}); break;
            case Source::files: lines = file_lines(); break;
        }
        // Lines that name the same thing are taken in turn by the expects that follow each other.
        const std::string key = key_of(*kind, c.line);
        // With "*" as the name, each line of the kind counts. Such expects have a counter of their
        // own, apart from those that give a name.
        const bool any = key == std::string(kind->kind) + " *";
        std::size_t& taken = expected_[key];
        std::size_t seen = 0;
        for (const std::string& line : lines) {
            if (state_kind_of(line) == kind && (any || key_of(*kind, line) == key) &&
                seen++ == taken) {
                ++taken;
                // The line is chosen by its key alone and then compared whole, so a difference in,
                // say, a coordinate is reported with both lines rather than as a line not found.
                if (!matches(c.line, line)) {
                    throw ScriptError("expected " + quote_for_terminal(c.line) + ", got " +
                                      quote_for_terminal(line));
                }
                return;
            }
        }
        throw ScriptError("expected " + quote_for_terminal(c.line) + ", got no " +
                          (seen == 0 ? "" : "further ") + "line " + quote_for_terminal(key));
    }
    // The first event of the line's kind not yet printed or expected is taken and compared.
    void expect_event(const std::string& expected) {
        const std::string_view kind = first_word(expected);
        // Tells a mistyped kind apart from an event that did not happen.
        if (!is_event_kind(kind)) {
            throw ScriptError("no kind of line " + quote_for_terminal(kind));
        }
        std::vector<std::string>& pending = headless_.state().events;
        // Events of other kinds that came earlier stay pending, so expects check the order within
        // one kind but not between kinds.
        const auto next = std::find_if(pending.begin(), pending.end(),
                                       [&](const std::string& e) { return first_word(e) == kind; });
        if (next == pending.end()) {
            throw ScriptError("expected " + quote_for_terminal(expected) + ", got no " +
                              quote_for_terminal(kind) + " event");
        }
        // Copied because the erase destroys the string that is still to be compared and reported.
        const std::string got = *next;
        pending.erase(next);
        if (!matches(expected, got)) {
            throw ScriptError("expected " + quote_for_terminal(expected) + ", got " +
                              quote_for_terminal(got));
        }
    }
    void act(const Shot& c) {
        std::string error;
        const platform::headless::HeadlessState& s = headless_.state();
        // Draws the last frame together with the open dialogs and the banner. The file name is
        // passed on as written, not looked up from the script's folder as a dropped file is.
        if (!platform::sdl::save_screenshot(runtime_.last_frame(), s.open_dialogs, s.banner,
                                            options_.assets_dir, c.file, error)) {
            throw ScriptError("cannot write " + quote_for_terminal(c.file) + ": " + error);
        }
    }

    ScriptOptions options_;
    // The order of these members matters: loop_ is built on the platform that headless_ owns, and
    // runtime_ refers into loop_. They are destroyed the other way round, so the loop goes before
    // its platform.
    platform::headless::HeadlessPlatform headless_;
    loop::FrameLoop loop_;
    shell::Runtime& runtime_;
    std::ostream& out_;
    bool hidden_ = false;
    long long owed_ = 0;                          // frames the clock moved on by while out of sight
    std::optional<double> alert_;                 // when the alert scheduled at hiding falls due
    std::map<int, platform::NumberEntry> typed_;  // what keys typed into each open question
    // How many lines of each key the expects in a row have taken.
    std::map<std::string, std::size_t> expected_;
};

ScriptSession::ScriptSession(const ScriptOptions& options, std::ostream& out)
    : impl_(std::make_unique<Impl>(options, out)) {}

// Defined here, where Impl is complete, because the unique_ptr needs the whole type to delete it.
ScriptSession::~ScriptSession() = default;

void ScriptSession::run(const Command& command) {
    impl_->run(command);
}

bool ScriptSession::finish(std::ostream& err) {
    return impl_->finish(err);
}

namespace {

// Includes within includes stop here, so that a file that includes itself is an error.
constexpr std::size_t max_include_depth = 8;

// The script and the files it includes, innermost last.
class ScriptStack {
public:
    // The script's stream belongs to the caller and must outlive the stack; its frame therefore
    // owns no file.
    ScriptStack(std::istream& script, std::string name, fs::path dir) {
        frames_.push_back({nullptr, Reader(script), std::move(name), std::move(dir)});
    }

    // The next command of the innermost file that has one; nothing once the script ends.
    std::optional<Command> next() {
        while (!frames_.empty()) {
            if (std::optional<Command> command = frames_.back().reader.next()) {
                return command;
            }
            // The outermost frame stays even at its end, so where and command_text still have a
            // frame to read.
            if (frames_.size() == 1) {
                return std::nullopt;
            }
            // An include has run out, and the file that included it goes on with its next command.
            frames_.pop_back();
        }
        return std::nullopt;
    }

    void include(const std::string& file) {
        // The script itself is one frame, so eight includes inside one another make nine, and a
        // ninth include is refused.
        if (frames_.size() > max_include_depth) {
            throw ScriptError("includes go deeper than " + std::to_string(max_include_depth) +
                              " files");
        }
        // Paths are relative to the file that holds the include, not to the script that started it
        // all.
        const fs::path path = frames_.back().dir / file;
        auto in = std::make_unique<std::ifstream>();
        std::error_code ec;
        // On some systems a directory opens like a file and then just reads as empty, so it is
        // left unopened and reported as unreadable.
        if (!fs::is_directory(path, ec)) {
            in->open(path);
        }
        if (!in->is_open()) {
            throw ScriptError("cannot read " + quote_for_terminal(file));
        }
        Reader reader(*in);
        // The frame is added only once the file is open, so a failed include is reported at the
        // line that asked for it. The stream lives on the heap and keeps its address when the
        // frame is moved.
        frames_.push_back({std::move(in), std::move(reader), file, path.parent_path()});
    }

    // Belongs to the command that next gave last; it must be read before include puts another file
    // on top.
    std::string_view command_text() const { return frames_.back().reader.command_text(); }

    // "script:12: " and, for each include it is in, "lines.inc:3: ".
    std::string where() const {
        std::string out;
        for (const Frame& f : frames_) {
            out += f.name + ":" + std::to_string(f.reader.line()) + ": ";
        }
        return out;
    }

private:
    struct Frame {
        // Declared before reader, so that the reader is destroyed before the stream it reads from.
        std::unique_ptr<std::ifstream> file;  // null for the script itself
        Reader reader;
        std::string name;
        fs::path dir;
    };
    std::vector<Frame> frames_;
};

}  // namespace

// Returns 0 when the script ran to its end and the session finished well, 1 when finishing failed,
// and 2 when a script error stopped it.
int run_script(const ScriptOptions& options, std::istream& script, std::ostream& out,
               std::ostream& err) {
    // A line's output waits here until its line is known to have given some.
    std::ostringstream line_out;
    ScriptSession session(options, line_out);
    ScriptStack stack(script, options.script_name, options.script_dir);
    std::string text;
    auto flush = [&] {
        // The command is echoed only in front of output it gave, so a press or a matched expect
        // leaves no trace in the transcript.
        if (const std::string given = line_out.str(); !given.empty()) {
            out << "> " << printable(text) << '\n' << given;
            line_out.str({});
        }
    };
    for (;;) {
        try {
            std::optional<Command> command = stack.next();
            if (!command) {
                break;
            }
            // Copied before the command runs, because flush needs it afterwards, also when the
            // command throws.
            text = stack.command_text();
            if (const auto* include = std::get_if<script::Include>(&*command)) {
                stack.include(include->file);
                continue;
            }
            session.run(*command);
            flush();
        } catch (const ScriptError& e) {
            // Shows what the failed command had already written. If reading the next command was
            // what failed, nothing is waiting and the older text is not echoed again.
            flush();
            // The transcript is pushed out before the message, so the two keep their order when
            // both go to one terminal.
            out.flush();
            // Messages from outside the parser (a failed shot) may carry raw bytes too.
            err << printable(stack.where()) << printable(e.what()) << '\n';
            // The session is still finished after an error, and may report more to err, but its
            // result does not change the exit code.
            session.finish(err);
            return 2;
        }
    }
    out.flush();
    return session.finish(err) ? 0 : 1;
}

}  // namespace app
