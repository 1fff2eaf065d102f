/*
 * Stands in for a device: calls that would reach the outside world become text lines in
 * HeadlessState::events, and answers such as the time, the theme or the login status are read from
 * that same state. The adapters each hold a reference to the one state, and Ports owns them, so
 * the state has to outlive Ports. Whoever drives a run changes the state between frames, calls
 * advance_frame to move the clock and the frame number together, and collects the lines with
 * take_events. Questions return an id at once and stay in open_dialogs, while graph results wait
 * for a later frame.
 */
#include "platform/headless/headless_platform.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "base/atomic_file.h"
#include "base/local_time.h"
#include "base/uniform_random.h"
#include "device/reminder_file.h"

namespace platform::headless {

// With line breaks escaped, one event stays one transcript line. Other characters, tabs included,
// pass through unchanged.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    out += '"';
    return out;
}

namespace {

class RecordingSound final : public Sound {
public:
    explicit RecordingSound(HeadlessState& s) : s_(s) {}
    void click() override { s_.events.emplace_back("click"); }
    void cue(Cue cue) override { s_.events.push_back("cue " + std::string(cue_name(cue))); }

private:
    HeadlessState& s_;
};

// Time stands still between calls to advance_frame and advance_clock, so two reads within a frame
// give the same value.
class SetClock final : public Clock {
public:
    explicit SetClock(HeadlessState& s) : s_(s) {}
    double now() const override { return s_.now; }
    CalendarDate local_date(double date_time) const override {
        return base::local_date_of(date_time);
    }

private:
    HeadlessState& s_;
};

// Nothing here waits for an answer: a question gets the next id, joins open_dialogs and is closed
// from outside this class. Ids start at 1 and are shared by all kinds of question, which leaves 0
// for message boxes and the server form.
class RecordingDialogs final : public Dialogs {
public:
    explicit RecordingDialogs(HeadlessState& s) : s_(s) {}
    int ask_whole_number(std::string_view prompt, long long preset) override {
        const int id = s_.next_dialog++;
        s_.open_dialogs.push_back({id, std::string(prompt), preset, {}, -1, {}});
        s_.events.push_back("dialog " + std::to_string(id) + " " + quoted(prompt) + " " +
                            std::to_string(preset));
        return id;
    }
    // A scale has no preset, so both the dialog and the line carry -1 in its place. The highest
    // value and the skip label are kept in the dialog only and do not show in the transcript.
    int ask_on_scale(std::string_view prompt, long long highest, std::string_view skip) override {
        const int id = s_.next_dialog++;
        s_.open_dialogs.push_back({id, std::string(prompt), -1, {}, highest, std::string(skip)});
        s_.events.push_back("dialog " + std::to_string(id) + " " + quoted(prompt) + " -1");
        return id;
    }
    void message_box(std::string_view text) override {
        // A message box expects no answer, so it takes id 0 and does not use up a number from
        // next_dialog.
        s_.open_dialogs.push_back({0, std::string(text), 0, {}, -1, {}});
        s_.events.push_back("message " + quoted(text));
    }
    int ask_yes_no(std::string_view question, std::string_view yes, std::string_view no) override {
        const int id = s_.next_dialog++;
        s_.open_dialogs.push_back(
            {id, std::string(question), 0, {std::string(yes), std::string(no)}, -1, {}});
        s_.events.push_back("question " + std::to_string(id) + " " + quoted(question) + " " +
                            quoted(yes) + " " + quoted(no));
        return id;
    }
    int ask_choice(std::string_view question, const std::vector<std::string>& choices) override {
        const int id = s_.next_dialog++;
        OpenDialog d{id, std::string(question), 0, choices, -1, {}};
        // Yes/no questions fill the same list of labels, so this flag is what tells a choice
        // apart, even one with exactly two entries.
        d.choice = true;
        s_.open_dialogs.push_back(std::move(d));
        std::string line = "choice " + std::to_string(id) + " " + quoted(question);
        for (const std::string& c : choices) {
            // The headless:: prefix turns off argument-dependent lookup. For a std::string
            // argument, a plain call could pick the std::quoted template wherever <iomanip> is
            // visible, since ours needs a conversion to string_view.
            line += " " + headless::quoted(c);
        }
        s_.events.push_back(std::move(line));
        return id;
    }

private:
    HeadlessState& s_;
};

// Each call is recorded first and then passed on to the reminders file, if there is one. An empty
// path leaves file_ unset, and reminders then exist only as transcript lines.
class RecordingNotifications final : public Notifications {
public:
    RecordingNotifications(HeadlessState& s, const std::filesystem::path& file) : s_(s) {
        if (!file.empty()) {
            // The callback captures the shared state, not this adapter, and turns what
            // FileNotifications reports into ordinary log lines.
            file_.emplace(file, [&s](const std::string& line) {
                s.events.push_back("log " + quoted(std::string_view(line)));
            });
        }
    }
    void schedule(double fire_time, std::string_view title, std::string_view text,
                  std::string_view tag) override {
        s_.events.push_back("notify " + base::format_local(fire_time) + " " + quoted(title) + " " +
                            quoted(text) + " " + quoted(tag));
        if (file_) {
            file_->schedule(fire_time, title, text, tag);
        }
    }
    void cancel_all() override {
        s_.events.emplace_back("notify-cancel");
        if (file_) {
            file_->cancel_all();
        }
    }

private:
    HeadlessState& s_;
    std::optional<FileNotifications> file_;
};

class RecordingLinks final : public Links {
public:
    explicit RecordingLinks(HeadlessState& s) : s_(s) {}
    void open(std::string_view url) override { s_.events.push_back("link " + quoted(url)); }

private:
    HeadlessState& s_;
};

class SetSystem final : public System {
public:
    explicit SetSystem(HeadlessState& s) : s_(s) {}
    bool is_ios() const override { return s_.ios; }
    // A script stands for a phone, which can.
    bool can_vibrate() const override { return true; }
    std::string language() const override { return s_.language; }
    Theme theme() const override { return s_.theme; }
    void power_saving_off() override { s_.events.emplace_back("power-saving-off"); }

private:
    HeadlessState& s_;
};

class RecordingFacebook final : public FacebookClient {
public:
    explicit RecordingFacebook(HeadlessState& s) : s_(s) {}
    void init() override { s_.events.emplace_back("facebook-init"); }
    std::string status() override { return s_.facebook_status; }
    // Logging in records the permissions but leaves facebook_status as it is; a script sets the
    // status that should follow.
    void login(const std::vector<std::string>& permissions) override {
        std::string line = "facebook-login";
        for (const auto& p : permissions) {
            line += " " + headless::quoted(p);
        }
        s_.events.push_back(std::move(line));
    }
    int graph_request(std::string_view path, std::string_view method,
                      const PostFields& fields) override {
        std::string line = "post " + quoted(path) + " " + quoted(method);
        for (const auto& [name, value] : fields) {
            line += " " + name + "=" + headless::quoted(value);
        }
        s_.events.push_back(std::move(line));
        const int id = s_.next_request++;
        // The outcome is fixed here, at the time of the request: changing facebook_ok afterwards
        // affects later requests only. The frame number is stored so that take_results can hold
        // the answer back.
        s_.pending_results.push_back({{id, s_.facebook_ok}, s_.frame});
        return id;
    }
    // Splits the pending results by frame, keeping their order. A request made in frame 7 stays
    // pending for the rest of frame 7 and is returned by the first call in frame 8 or later; it is
    // then dropped from the list, so it is delivered once.
    std::vector<GraphResult> take_results() override {
        std::vector<GraphResult> due;
        std::vector<HeadlessState::PendingResult> later;
        for (const HeadlessState::PendingResult& p : s_.pending_results) {
            if (p.frame < s_.frame) {
                due.push_back(p.result);
            } else {
                later.push_back(p);
            }
        }
        s_.pending_results = std::move(later);
        return due;
    }

private:
    HeadlessState& s_;
};

class RecordingAds final : public AdsClient {
public:
    explicit RecordingAds(HeadlessState& s) : s_(s) {}
    void init(std::string_view unit1, std::string_view unit2) override {
        s_.events.push_back("ads-init " + quoted(unit1) + " " + quoted(unit2));
    }
    // The flag tells the drawing code to show the strip. Nothing in this adapter clears it, and a
    // repeated call only adds another line.
    void add_banner() override {
        s_.banner = true;
        s_.events.emplace_back("banner");
    }
    void load_interstitial() override { s_.events.emplace_back("interstitial-load"); }
    // Readiness follows ad_ready alone; loading or showing an interstitial does not change it.
    std::string interstitial_status() override { return s_.ad_ready ? "Ready" : "Loading"; }
    void show_interstitial() override { s_.events.emplace_back("interstitial-show"); }

private:
    HeadlessState& s_;
};

// Records each file with its contents, so a transcript shows what the user would get.
class RecordingFiles final : public RecordFiles {
public:
    RecordingFiles(HeadlessState& s, std::filesystem::path folder)
        : s_(s), folder_(std::move(folder)) {}
    // The line is recorded before any writing, so it appears even when the write fails. With no
    // folder set the call still succeeds, with an empty path.
    HandedFile hand_over(std::string_view name, std::string_view content) override {
        s_.events.push_back("file " + quoted(name) + " " + quoted(content));
        if (folder_.empty()) {
            return {true, {}, {}, {}};
        }
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        // Only the last part of the name is used: a name such as sub/a.txt lands in the folder as
        // a.txt.
        const std::filesystem::path path = folder_ / std::filesystem::path(name).filename();
        if (const base::FileResult written = base::write_atomically(path, content); !written) {
            return {false, {}, written.error, {}};
        }
        return {true, path.string(), {}, {}};
    }
    void choose_file() override { s_.events.emplace_back("choose-file"); }

private:
    HeadlessState& s_;
    std::filesystem::path folder_;
};

// The form as a dialog a script fills; the line it gives names the address and the user, and no
// line ever holds a password.
class RecordingServers final : public SyncServers {
public:
    RecordingServers(HeadlessState& s, std::function<bool(const SyncServer&)> keep)
        : s_(s), keep_(std::move(keep)) {}
    // Without a function to keep the password there is no point in showing the form.
    bool can_ask() const override { return static_cast<bool>(keep_); }
    void ask(const SyncServer& preset, std::string words, Submitted submitted) override {
        // This line has to be built before words is moved into the dialog below.
        s_.events.push_back("server-form " + headless::quoted(words) +
                            " url=" + headless::quoted(preset.url) +
                            " user=" + headless::quoted(preset.user));
        OpenDialog d{0, std::move(words), 0, {}, -1, {}};
        d.form = true;
        // The password is left blank even when the preset has one, so it reaches neither the
        // dialog nor the transcript.
        d.server = {preset.url, preset.user, {}};
        d.submitted = std::move(submitted);
        s_.open_dialogs.push_back(std::move(d));
    }
    bool keep_password(const SyncServer& server) override {
        // The test of keep_ comes first because calling an empty std::function throws; without one
        // the result is simply a failure. An empty password is recorded as forgetting the stored
        // one.
        const bool kept = keep_ && keep_(server);
        s_.events.push_back((server.password.empty() ? "password-forgotten " : "password-kept ") +
                            headless::quoted(server.url) + " " + headless::quoted(server.user) +
                            (kept ? " ok" : " failed"));
        return kept;
    }

private:
    HeadlessState& s_;
    std::function<bool(const SyncServer&)> keep_;
};

class RecordingLog final : public DebugLog {
public:
    explicit RecordingLog(HeadlessState& s) : s_(s) {}
    void write(std::string_view line) override { s_.events.push_back("log " + quoted(line)); }

private:
    HeadlessState& s_;
};

}  // namespace

class RecordingSpeech final : public Speech {
public:
    explicit RecordingSpeech(HeadlessState& s) : s_(s) {}
    void speak(std::string_view text) override { s_.events.push_back("speak " + quoted(text)); }

private:
    HeadlessState& s_;
};

class RecordingVibrator final : public Vibrator {
public:
    explicit RecordingVibrator(HeadlessState& s) : s_(s) {}
    void vibrate(int milliseconds) override {
        s_.events.push_back("vibrate " + std::to_string(milliseconds));
    }

private:
    HeadlessState& s_;
};

// Owns one adapter of each kind. Defining it here keeps the adapter classes out of the header.
struct HeadlessPlatform::Ports {
    Ports(HeadlessState& s, std::uint64_t seed, const std::filesystem::path& reminders_file,
          const std::filesystem::path& documents_dir,
          std::function<bool(const SyncServer&)> keep_password)
        : sound(s),
          speech(s),
          vibrator(s),
          clock(s),
          dialogs(s),
          notifications(s, reminders_file),
          links(s),
          system(s),
          facebook(s),
          ads(s),
          files(s, documents_dir),
          servers(s, std::move(keep_password)),
          log(s),
          random(seed) {}
    RecordingSound sound;
    RecordingSpeech speech;
    RecordingVibrator vibrator;
    SetClock clock;
    RecordingDialogs dialogs;
    RecordingNotifications notifications;
    RecordingLinks links;
    SetSystem system;
    RecordingFacebook facebook;
    RecordingAds ads;
    RecordingFiles files;
    RecordingServers servers;
    RecordingLog log;
    base::UniformRandom random;
};

// Members are built in the order the header declares them: state_ first, because the adapters bind
// to it, then ports_, then platform_, which is made from the adapters. Reordering those
// declarations would use members before they exist. The state's values are filled in last, and the
// adapters see them through their references.
HeadlessPlatform::HeadlessPlatform(const Options& options)
    : start_(options.now),
      ports_(std::make_unique<Ports>(state_, options.seed, options.reminders_file,
                                     options.documents_dir, options.keep_password)),
      platform_{ports_->sound,    ports_->speech,        ports_->vibrator, ports_->clock,
                ports_->dialogs,  ports_->notifications, ports_->links,    ports_->system,
                ports_->facebook, ports_->ads,           ports_->files,    ports_->servers,
                ports_->log,      ports_->random} {
    state_.now = options.now;
    state_.ios = options.ios;
    state_.language = options.language;
    state_.theme = options.theme;
}

// Defined here, where Ports is complete, because unique_ptr needs the full type to delete it.
HeadlessPlatform::~HeadlessPlatform() = default;

// Raising the frame number also makes graph requests from earlier frames due.
void HeadlessPlatform::advance_frame() {
    ++frames_;
    state_.frame = frames_;
    // From the frame count, not by adding 1/30 s again and again, so no rounding drift builds up.
    state_.now = start_ + offset_ + static_cast<double>(frames_) / 30.0 / 86400.0;
}

void HeadlessPlatform::advance_clock(double days) {
    // The jump is kept in offset_ because advance_frame recomputes the time from scratch and would
    // otherwise lose it. Adding it to now as well makes it visible before the next frame. The
    // frame number stays put, so a jump alone brings no graph result due.
    offset_ += days;
    state_.now += days;
}

// Leaves the list empty, so each line is handed out once.
std::vector<std::string> HeadlessPlatform::take_events() {
    return std::exchange(state_.events, {});
}

}  // namespace platform::headless
