/*
 * Builds the Platform the app runs on from an adapter's ports and card-based services, and keeps
 * what passes between the two. Presses and keys go to the card stack while a card is open and
 * otherwise gather in input_ until take_input empties it. Reminders and the one alert are checked
 * against the session's clock by poll_reminders. Frame times are separate: they count in the
 * adapter's own counter, through a pacer that exists only once start_frames has run.
 */
#include "device/device_session.h"

#include "lang/catalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/local_time.h"
#include "base/uniform_random.h"
#include "device/frame_pacer.h"
#include "device/reminder_file.h"
#include "device/simulated_ads.h"
#include "device/simulated_facebook.h"
#include "lang/catalogue.h"

namespace platform {

namespace {

class SystemClock final : public Clock {
public:
    double now() const override { return base::system_now(); }
    CalendarDate local_date(double date_time) const override {
        return base::local_date_of(date_time);
    }
};

class CardDialogs final : public Dialogs {
public:
    explicit CardDialogs(CardStack& cards) : cards_(cards) {}
    int ask_whole_number(std::string_view prompt, long long preset) override {
        return cards_.ask_whole_number(prompt, preset);
    }
    int ask_on_scale(std::string_view prompt, long long highest, std::string_view skip) override {
        return cards_.ask_on_scale(prompt, highest, std::string(skip));
    }
    void message_box(std::string_view text) override { cards_.card({}, std::string(text), {}); }
    int ask_yes_no(std::string_view question, std::string_view yes, std::string_view no) override {
        return cards_.ask_yes_no(question, std::string(yes), std::string(no));
    }
    int ask_choice(std::string_view question, const std::vector<std::string>& choices) override {
        return cards_.ask_choice(question, choices);
    }

private:
    CardStack& cards_;
};

// The form as a card; the password goes where the device keeps it.
class CardServers final : public SyncServers {
public:
    CardServers(CardStack& cards, const std::function<bool(const SyncServer&)>& keep)
        : cards_(cards), keep_(keep) {}
    bool can_ask() const override { return static_cast<bool>(keep_); }
    void ask(const SyncServer& preset, std::string words, Submitted submitted) override {
        cards_.ask_server({preset.url, preset.user, {}}, std::move(words), std::move(submitted));
    }
    // Checks keep_ first, as calling an empty std::function throws; without a keeper the password
    // counts as not kept.
    bool keep_password(const SyncServer& server) override { return keep_ && keep_(server); }

private:
    CardStack& cards_;
    // A reference to the session's own device_.keep_password, not a copy, so a function set later
    // through keep_passwords_with takes effect here and in can_ask.
    const std::function<bool(const SyncServer&)>& keep_;
};

// A given seed is used as it is, zero included. Otherwise two draws fill the upper and lower 32
// bits; the first is widened before the shift, as shifting a 32-bit value by 32 is undefined.
std::uint64_t seed_or_random(std::optional<std::uint64_t> seed) {
    if (seed) {
        return *seed;
    }
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32U) ^ device();
}

}  // namespace

namespace {

// Platform is built from references, so a port the device lacks still needs an object behind it;
// this one and the two below do nothing or refuse.
class NoSpeech final : public Speech {
public:
    void speak(std::string_view /*text*/) override {}
};

class NoVibrator final : public Vibrator {
public:
    void vibrate(int /*milliseconds*/) override {}
};

class NoFiles final : public RecordFiles {
public:
    HandedFile hand_over(std::string_view /*name*/, std::string_view /*content*/) override {
        return {false, {}, {}, std::string(lang::mark("this device keeps no files"))};
    }
    void choose_file() override {}
};

constexpr std::string_view ask_title = lang::mark("Reminders");
constexpr std::string_view ask_text = lang::mark(
    "Back Workout can remind you when your next workout is due, even while the app is closed.");

// The booked reminders live in the data folder's file; the device's notifier says how far they
// reach and asks the user to let them reach further.
class DeviceNotifications final : public Notifications {
public:
    DeviceNotifications(const std::filesystem::path& file, ReminderNotifier* notifier,
                        CardStack& cards, ReminderFile::Teller tell)
        : file_(file, std::move(tell)), notifier_(notifier), cards_(cards) {}
    void schedule(double fire_time, std::string_view title, std::string_view text,
                  std::string_view tag) override {
        file_.schedule(fire_time, title, text, tag);
        // Keeps the earliest: with 5.5 booked, a new 5.25 lowers it to 5.25 and a new 6 changes
        // nothing. It lets poll_reminders tell what is due without reading the file.
        booked_ = std::min(booked_, fire_time);
    }
    void cancel_all() override {
        file_.cancel_all();
        booked_ = never;
    }
    Reach reach() const override { return notifier_ ? notifier_->reach() : Reach::in_app; }
    bool can_ask() const override { return notifier_ && notifier_->can_ask(); }
    void ask(const Answered& answered) override {
        ReminderNotifier* notifier = notifier_;
        if (notifier == nullptr) {
            return;  // nothing could come of it
        }
        // The device's own question must follow a press of the user's; the card's press is one.
        cards_.card(std::string(lang::tr(ask_title)), std::string(lang::tr(ask_text)),
                    {{std::string(lang::tr("Remind me")),
                      [notifier, answered] {
                          notifier->ask();
                          if (answered) {
                              answered(true);
                          }
                      }},
                     {std::string(lang::tr("Not now")), [answered] {
                          if (answered) {
                              answered(false);
                          }
                      }}});
    }
    ReminderFile& file() { return file_.file(); }
    // The earliest fire time in the file as its last reading left it, or booked since.
    double next_due() const { return booked_; }
    // Reads the file for it afresh, after due ones were taken out.
    void reread_next_due() {
        booked_ = never;
        for (const Reminder& r : file().load()) {
            booked_ = std::min(booked_, r.fire_time);
        }
    }

    // Infinity makes the empty case fall out of the comparisons: no finite time reaches it, and
    // std::min with a real fire time gives that time.
    static constexpr double never = std::numeric_limits<double>::infinity();

private:
    FileNotifications file_;
    double booked_ = never;
    ReminderNotifier* notifier_;
    CardStack& cards_;
};

}  // namespace

// Keeps references and pointers into the session's cards_ and device_, so both must be built
// before it and outlive it; their order in DeviceSession sees to that. Here, clock must stay
// declared before ads, which is handed it during initialisation.
struct DeviceSession::Services {
    Services(CardStack& cards, const std::filesystem::path& data_dir, ReminderNotifier* notifier,
             Clock* own_clock, DebugLog* log, std::uint64_t seed,
             const std::function<bool(const SyncServer&)>& keep_password)
        : clock(own_clock != nullptr ? *own_clock : system_clock),
          dialogs(cards),
          servers(cards, keep_password),
          notifications(data_dir / FileNotifications::file_name, notifier, cards, teller(log)),
          facebook(cards, data_dir, teller(log)),
          ads(cards, clock),
          random(seed) {}
    static std::function<void(const std::string&)> teller(DebugLog* log) {
        return [log](const std::string& line) {
            if (log != nullptr) {
                log->write(line);
            }
        };
    }
    NoSpeech no_speech;
    NoVibrator no_vibrator;
    NoFiles no_files;
    SystemClock system_clock;
    Clock& clock;
    CardDialogs dialogs;
    CardServers servers;
    DeviceNotifications notifications;
    SimulatedFacebook facebook;
    SimulatedAds ads;
    base::UniformRandom random;
    std::optional<FramePacer> pacer;
    std::uint64_t next_frame = 0;
    // One at a time and only in memory: unlike a booked reminder it is not written to the file.
    std::optional<Reminder> alert;
    std::optional<double> last_poll;  // a date-time of the clock
};

// device_ is filled first, and the pointers below are taken from it because the move has emptied
// the parameter. sound, links, system and log must be set, as they are dereferenced here; the
// other ports may be missing.
DeviceSession::DeviceSession(DevicePorts device, const std::filesystem::path& data_dir,
                             std::optional<std::uint64_t> seed)
    : device_(std::move(device)),
      services_(std::make_unique<Services>(cards_, data_dir, device_.notifier.get(),
                                           device_.clock.get(), device_.log.get(),
                                           seed_or_random(seed), device_.keep_password)),
      platform_{
          *device_.sound,
          device_.speech ? *device_.speech : static_cast<Speech&>(services_->no_speech),
          device_.vibrator ? *device_.vibrator : static_cast<Vibrator&>(services_->no_vibrator),
          services_->clock,
          services_->dialogs,
          services_->notifications,
          *device_.links,
          *device_.system,
          services_->facebook,
          services_->ads,
          device_.record_files ? *device_.record_files
                               : static_cast<RecordFiles&>(services_->no_files),
          services_->servers,
          *device_.log,
          services_->random} {}

// Defined here because the unique_ptr can only delete Services where its definition is known.
DeviceSession::~DeviceSession() = default;

bool DeviceSession::banner_shown() const {
    return services_->ads.banner_shown();
}

// The tag the app's own notifications of a moment (the rest's end) go under, apart from the
// reminders'.
constexpr std::string_view alert_tag = "rest_over";
constexpr double seconds_per_day = 86400;

// Turns frames into a fraction of a day: 900 frames / 30 is 30 seconds, / 86400 about 0.000347.
// The cast comes before the division so that 45 frames give 1.5 seconds, not 1.
void DeviceSession::alert_in(long long frames, std::string title) {
    const double at =
        services_->clock.now() + static_cast<double>(frames) / frames_per_second / seconds_per_day;
    services_->alert = Reminder{at, std::move(title), {}, std::string(alert_tag)};
}

void DeviceSession::cancel_alert() {
    services_->alert.reset();
}

void DeviceSession::poll_reminders() {
    Services& s = *services_;
    const double now = s.clock.now();
    const bool due = now >= s.notifications.next_due() || (s.alert && s.alert->fire_time <= now);
    // Leaves early only within a second of the last poll. A clock set back makes now smaller than
    // last_poll and polls at once; without that test the wait would last until the clock had
    // caught up.
    if (s.last_poll && !due && now >= *s.last_poll && now - *s.last_poll < 1 / seconds_per_day) {
        return;
    }
    s.last_poll = now;
    // Out of sight nothing else would tell the user; with no notifier it goes unsaid, as the app
    // shows what happened the moment it is back.
    if (std::optional<Reminder>& a = services_->alert;
        a && a->fire_time <= services_->clock.now()) {
        if (device_.notifier) {
            device_.notifier->show(*a);
        }
        a.reset();
    }
    // take_due has already removed these from what the file will give again, so one the notifier
    // cannot show must become a card now or be lost.
    for (Reminder& r : services_->notifications.file().take_due(services_->clock.now())) {
        if (!device_.notifier || !device_.notifier->show(r)) {
            cards_.card(std::move(r.title), std::move(r.text), {});
        }
    }
    // Also needed after a poll that found nothing, since another process may have changed the
    // file. Without it a reminder just shown would stay the earliest and have the file read on
    // each frame.
    services_->notifications.reread_next_due();
}

std::optional<long long> DeviceSession::frames_until_due() const {
    const Services& s = *services_;
    double at = s.notifications.next_due();
    if (s.alert) {
        at = std::min(at, s.alert->fire_time);
    }
    if (at == DeviceNotifications::never) {
        return std::nullopt;
    }
    // Less a hair, so that a date-time's rounding does not add a frame.
    constexpr double hair = 1e-3;
    // One second ahead is 30 frames; if rounding made it 30.0000001, ceil alone would give 31, and
    // less 0.001 it gives 30. A real fraction still rounds up: 30.3 becomes 31.
    const double frames =
        std::ceil((at - s.clock.now()) * seconds_per_day * frames_per_second - hair);
    // A reminder weeks away is looked at again in a day.
    constexpr double most = seconds_per_day * frames_per_second;
    // An overdue time gives a negative count, raised to 1; the upper bound is 86400 * 30 = 2592000
    // frames. Clamping comes before the cast, so the value fits a long long.
    return static_cast<long long>(std::clamp(frames, 1.0, most));
}

std::uint64_t DeviceSession::frame_time(long long frames) const {
    const Services& s = *services_;
    if (!s.pacer || frames <= 1) {
        return s.next_frame;
    }
    return s.pacer->after(static_cast<std::uint64_t>(frames - 1));
}

bool DeviceSession::take_opened() {
    return device_.notifier && device_.notifier->take_opened();
}

bool DeviceSession::press(Point at) {
    if (cards_.open()) {
        return false;
    }
    input_.events.emplace_back(at);
    return true;
}

void DeviceSession::key(Key key) {
    if (!cards_.open()) {
        input_.events.emplace_back(key);
        return;
    }
    using CardKey = CardStack::Key;
    // Tests whether there is a digit, not its value, so 0 counts as one.
    if (const std::optional<int> d = digit_of(key)) {
        cards_.key(CardKey::digit, *d);
        return;
    }
    switch (key) {
        case Key::backspace: cards_.key(CardKey::backspace); break;
        case Key::enter: cards_.key(CardKey::enter); break;
        case Key::escape: cards_.key(CardKey::escape); break;
        // Only the form moves within itself.
        case Key::tab: cards_.key(CardKey::tab); break;
        case Key::back_tab: cards_.key(CardKey::back_tab); break;
        case Key::left: cards_.key(CardKey::left); break;
        case Key::right: cards_.key(CardKey::right); break;
        // Other keys are swallowed: none reaches the app while a card is open.
        default: break;
    }
}

void DeviceSession::focus(std::size_t live_index) {
    if (!cards_.open()) {
        input_.focus = live_index;
    }
}

void DeviceSession::hand_in(ChosenFile file) {
    input_.files.push_back(std::move(file));
}

void DeviceSession::take_input(DeviceInput& input) {
    input.answers = cards_.take_answers();
    input.events = std::exchange(input_.events, {});
    // std::exchange leaves a known empty value behind; a plain move would leave the optional
    // engaged, and the same focus would be handed over again next frame.
    input.focus = std::exchange(input_.focus, std::nullopt);
    input.files = std::exchange(input_.files, {});
    input.shown = std::exchange(input_.shown, false);
    input.sync_folder = std::exchange(input_.sync_folder, std::nullopt);
}

void DeviceSession::start_frames(std::uint64_t counts_per_second, std::uint64_t now) {
    services_->pacer.emplace(counts_per_second, now, frames_per_second);
    services_->next_frame = now;
}

bool DeviceSession::frames_started() const {
    return services_->pacer.has_value();
}

bool DeviceSession::frame_due(std::uint64_t now, std::uint64_t early) const {
    // early is added to now rather than taken from next_frame, where an unsigned value could wrap
    // below zero. With next_frame 1000 and early 15, a frame is due from 985 on.
    return now + early >= services_->next_frame;
}

std::uint64_t DeviceSession::frames_owed(std::uint64_t now) const {
    return services_->pacer ? services_->pacer->owed(now) : 0;
}

void DeviceSession::ran_unseen(std::uint64_t frames) {
    Services& s = *services_;
    if (s.pacer && frames > 0) {
        // next_frame stays as it is; the frame_done after the next frame then gives the deadline
        // beyond the skipped ones.
        s.pacer->skip(frames);
    }
}

// Counts one frame on, so call it once for each frame run in view; unseen ones go to ran_unseen
// instead.
std::uint64_t DeviceSession::frame_done(std::uint64_t now) {
    Services& s = *services_;
    if (!s.pacer) {
        throw std::logic_error("frame_done before start_frames");
    }
    // A frame may end before the time it was due at, when it was started a little early.
    s.next_frame = s.pacer->next(std::max(now, s.next_frame));
    return s.next_frame;
}

}  // namespace platform
