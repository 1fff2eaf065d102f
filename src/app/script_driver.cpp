#include "app/script_driver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <variant>
#include <vector>

#include "app/wiring.h"
#include "platform/headless/headless_platform.h"
#include "platform/local_time.h"
#include "platform/sdl/sdl_app.h"
#include "save/save_file.h"
#include "shell/runtime.h"

namespace app {

namespace {

using platform::headless::number_text;
using platform::headless::quoted;

// One script line, checked before anything runs.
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
struct Draw {};
struct Screens {};
struct Globals {};
struct Events {};
struct Shot {
    std::string file;
};
using Command = std::variant<Frames, Press, Answer, Cancel, Ok, ClockForward, FacebookStatus,
                             FacebookResult, AdReady, Draw, Screens, Globals, Events, Shot>;

struct Line {
    int number;
    Command command;
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr long long max_frames = 100'000'000;  // about five weeks of app time

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

template <class T>
T parse_whole(const std::string& word, const char* what) {
    T value{};
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc{} || ptr != end) {
        throw ScriptError(std::string(what) + " must be a whole number, not '" + word + "'");
    }
    return value;
}

double parse_coordinate(const std::string& word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        throw ScriptError("a coordinate must be a number, not '" + word + "'");
    }
    return value;
}

void expect_args(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() != n + 1) {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

Command parse_line(const std::string& text) {
    const std::vector<std::string> w = words_of(text);
    const std::string& verb = w.front();
    if (verb == "frames") {
        expect_args(w, 1, "frames N");
        const auto n = parse_whole<long long>(w[1], "N");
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
        return Answer{parse_whole<long long>(w[1], "N")};
    }
    if (verb == "clock") {
        expect_args(w, 1, "clock +N(d|h|m|s)");
        const std::string& arg = w[1];
        if (arg.size() < 3 || arg.front() != '+') {
            throw ScriptError("usage: clock +N(d|h|m|s)");
        }
        const char unit = arg.back();
        const auto n = parse_whole<long long>(arg.substr(1, arg.size() - 2), "N");
        double per = 0;
        switch (unit) {
            case 'd': per = 1; break;
            case 'h': per = 1.0 / 24; break;
            case 'm': per = 1.0 / 1440; break;
            case 's': per = 1.0 / 86400; break;
            default: throw ScriptError("clock takes a unit d, h, m or s");
        }
        if (n < 0 || n > 36500 * 86400LL) {
            throw ScriptError("clock moves forward by up to 100 years");
        }
        return ClockForward{static_cast<double>(n) * per};
    }
    if (verb == "facebook") {
        expect_args(w, 1, "facebook STATUS");
        return FacebookStatus{w[1]};
    }
    if (verb == "facebook-result") {
        expect_args(w, 1, "facebook-result ok|error");
        if (w[1] != "ok" && w[1] != "error") {
            throw ScriptError("usage: facebook-result ok|error");
        }
        return FacebookResult{w[1] == "ok"};
    }
    if (verb == "shot") {
        expect_args(w, 1, "shot FILE");
        return Shot{w[1]};
    }
    const std::vector<std::pair<std::string_view, Command>> bare = {
        {"cancel", Cancel{}},   {"ok", Ok{}},           {"ad-ready", AdReady{}}, {"draw", Draw{}},
        {"screens", Screens{}}, {"globals", Globals{}}, {"events", Events{}},
    };
    for (const auto& [name, command] : bare) {
        if (verb == name) {
            if (w.size() != 1) {
                throw ScriptError(std::string(name) + " takes no arguments");
            }
            return command;
        }
    }
    throw ScriptError("unknown line '" + verb + "'");
}

std::vector<Line> parse_script(std::istream& in, const std::string& name) {
    std::vector<Line> lines;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        if (const auto hash = text.find('#'); hash != std::string::npos) {
            text.erase(hash);
        }
        if (text.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        try {
            lines.push_back({number, parse_line(text)});
        } catch (const ScriptError& e) {
            throw ScriptError(name + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    return lines;
}

std::string coordinate(double v) {
    return number_text(v);
}

void print_draw(const platform::DisplayList& frame, std::ostream& out) {
    for (const auto& item : frame.items()) {
        if (const auto* t = std::get_if<platform::TextItem>(&item)) {
            out << "text " << platform::font_name(t->font) << ' ' << coordinate(t->at.x) << ' '
                << coordinate(t->at.y) << ' ' << platform::align_name(t->align) << ' '
                << platform::colour_name(t->colour) << ' ' << platform::headless::quoted(t->text)
                << '\n';
        } else if (const auto* i = std::get_if<platform::ImageItem>(&item)) {
            out << "image " << i->name << ' ' << i->frame << ' ' << coordinate(i->at.x) << ' '
                << coordinate(i->at.y) << '\n';
        }
    }
}

void print_globals(const save::AppGlobals& g, std::ostream& out) {
    auto n = [&out](const char* name, double v) {
        out << "global " << name << ' ' << number_text(v) << '\n';
    };
    n("progress", g.progress);
    n("set1", static_cast<double>(g.set1));
    n("set2", static_cast<double>(g.set2));
    n("set3", static_cast<double>(g.set3));
    n("level", static_cast<double>(g.level));
    n("firsttime", static_cast<double>(g.firsttime));
    n("beginningset", static_cast<double>(g.beginningset));
    n("total", g.total);
    n("daysfollowed", g.daysfollowed);
    out << "global nextworkout " << platform::format_local(g.nextworkout) << '\n';
    out << "global title " << platform::headless::quoted(g.title) << '\n';
    n("set", static_cast<double>(g.set));
    n("display", static_cast<double>(g.display));
    n("dailytotal", static_cast<double>(g.dailytotal));
    n("inter", static_cast<double>(g.inter));
    n("AskedForLogin", static_cast<double>(g.AskedForLogin));
}

class Driver {
public:
    Driver(const ScriptOptions& options, std::ostream& out)
        : options_(options),
          headless_({options.now, options.ios, options.seed}),
          save_(options.data_dir / "savedata.ini"),
          runtime_(save_, headless_.platform()),
          out_(out) {
        wire(runtime_);
        runtime_.launch();
    }

    void run(const Line& line) {
        std::visit([this](const auto& c) { act(c); }, line.command);
    }

private:
    void act(const Frames& c) {
        for (long long i = 0; i < c.count; ++i) {
            runtime_.frame();
            headless_.advance_frame();
        }
    }
    void act(const Press& c) { runtime_.queue_press({c.x, c.y}); }
    void act(const Answer& c) { answer(true, c.value); }
    void act(const Cancel&) { answer(false, 0); }
    void answer(bool confirmed, long long value) {
        const auto open = newest_open(true);
        if (!open) {
            throw ScriptError("no whole-number dialog is open");
        }
        runtime_.queue_answer({(*open)->id, confirmed, value});
        headless_.state().open_dialogs.erase(*open);
    }
    void act(const Ok&) {
        const auto open = newest_open(false);
        if (!open) {
            throw ScriptError("no message box is open");
        }
        headless_.state().open_dialogs.erase(*open);
    }
    using OpenDialogs = std::vector<platform::OpenDialog>;
    std::optional<OpenDialogs::iterator> newest_open(bool question) {
        OpenDialogs& open = headless_.state().open_dialogs;
        for (auto it = open.end(); it != open.begin();) {
            if ((--it)->is_question() == question) {
                return it;
            }
        }
        return std::nullopt;
    }
    void act(const ClockForward& c) { headless_.advance_clock(c.days); }
    void act(const FacebookStatus& c) { headless_.state().facebook_status = c.status; }
    void act(const FacebookResult& c) { headless_.state().facebook_ok = c.ok; }
    void act(const AdReady&) { headless_.state().ad_ready = true; }
    void act(const Draw&) { print_draw(runtime_.last_frame(), out_); }
    void act(const Screens&) {
        for (const shell::Screen* s : runtime_.live_screens()) {
            out_ << "screen " << s->name();
            if (const std::string v = s->variant(); !v.empty()) {
                out_ << ' ' << v;
            }
            out_ << '\n';
        }
    }
    void act(const Globals&) { print_globals(runtime_.globals(), out_); }
    void act(const Events&) {
        for (const std::string& e : headless_.take_events()) {
            out_ << e << '\n';
        }
    }
    void act(const Shot& c) {
        std::string error;
        if (!platform::sdl::save_screenshot(runtime_.last_frame(), headless_.state().open_dialogs,
                                            options_.assets_dir, c.file, error)) {
            throw ScriptError("cannot write " + c.file + ": " + error);
        }
    }

    const ScriptOptions& options_;
    platform::headless::HeadlessPlatform headless_;
    save::SaveFile save_;
    shell::Runtime runtime_;
    std::ostream& out_;
};

}  // namespace

int run_script(const ScriptOptions& options, std::istream& script, std::ostream& out,
               std::ostream& err) {
    std::vector<Line> lines;
    try {
        lines = parse_script(script, options.script_name);
    } catch (const ScriptError& e) {
        err << e.what() << '\n';
        return 2;
    }
    Driver driver(options, out);
    for (const Line& line : lines) {
        try {
            driver.run(line);
        } catch (const ScriptError& e) {
            out.flush();
            err << options.script_name << ':' << line.number << ": " << e.what() << '\n';
            return 2;
        }
    }
    out.flush();
    return 0;
}

}  // namespace app
