#pragma once

// The ports: everything a screen does to the outside world goes through one of these, so that a
// screen runs the same in the window, in a script and in a test. No SDL type appears here.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/calendar_date.h"
#include "base/random.h"

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

enum class Font { big, title, heading, text };
enum class Align { centre, left };
// Named for the light theme: black is the screens' ink, white the text on a dark fill. An adapter
// draws each in the theme on show.
enum class Colour { black, white };
enum class Theme { light, dark };

std::string_view font_name(Font font);
std::string_view align_name(Align align);
std::string_view colour_name(Colour colour);
std::string_view theme_name(Theme theme);

// Text and images, in layout units. Images are centred on their point; a text's y is the top of its
// first line and x is each line's centre (or left edge).
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void text(Font font, Point at, Align align, Colour colour, std::string_view text) = 0;
    virtual void image(std::string_view name, int frame, Point at) = 0;
};

// The sounds that coach a workout by ear, apart from the click.
enum class Cue {
    chime,     // a set opens
    tick,      // 3, 2 and 1 seconds before a rest ends
    rest_end,  // the rest is over and the next set opens
    finish,    // the day's sets are done
};
std::string_view cue_name(Cue cue);

class Sound {
public:
    virtual ~Sound() = default;
    virtual void click() = 0;
    // Starts the cue and returns at once; a device without it stays silent.
    virtual void cue(Cue /*cue*/) {}
};

// Says a short text aloud. Returns at once, never waiting for the voice: a text spoken while
// another still sounds follows it.
class Speech {
public:
    virtual ~Speech() = default;
    virtual void speak(std::string_view text) = 0;
};

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void vibrate(int milliseconds) = 0;
};

// A date-time is a number of days since 1970-01-01 00:00 UTC, with a fraction.
using base::CalendarDate;

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    // Day, month and year in the local time zone.
    virtual CalendarDate local_date(double date_time) const = 0;
    // The same local time that many calendar days on, 23 or 25 hours a day across a
    // daylight-saving change; where that time does not exist, the first one after it that does.
    // In the local time zone unless an adapter knows better.
    virtual double add_days(double date_time, int days) const;
};

struct DialogAnswer {
    int id = 0;
    bool confirmed = false;
    long long value = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Asks for a whole number; returns the request id. The answer arrives later as a DialogAnswer
    // handed to the runtime.
    virtual int ask_whole_number(std::string_view prompt, long long preset) = 0;
    // Asks for a number from 0 to highest on the same pad, with skip as its way out (an answer
    // not confirmed). A device without such a pad asks for a whole number, and the screen checks.
    virtual int ask_on_scale(std::string_view prompt, long long highest, std::string_view skip) {
        (void)highest;
        (void)skip;
        return ask_whole_number(prompt, -1);
    }
    virtual void message_box(std::string_view text) = 0;
    // Asks a question with two answers; returns the request id. The answer arrives as a
    // DialogAnswer, confirmed for yes.
    virtual int ask_yes_no(std::string_view question, std::string_view yes,
                           std::string_view no) = 0;
    // Asks a question with two or more answers, the last one the way out; returns the request id.
    // The answer arrives as a DialogAnswer whose value is the index of the one chosen, confirmed
    // for all but the way out.
    virtual int ask_choice(std::string_view question, const std::vector<std::string>& choices) = 0;
};

class Notifications {
public:
    // Where a due reminder reaches the user on this device.
    enum class Reach {
        anywhere,     // the system shows it, whether the app runs or not
        in_app,       // only in the app, when it is next open: the device shows no notifications
        not_allowed,  // only in the app: notifications are not allowed (yet) for it
        while_open,   // as a notification, but only while the app runs: nothing wakes it
    };
    using Answered = std::function<void(bool remind)>;

    virtual ~Notifications() = default;
    virtual void schedule(double fire_time, std::string_view title, std::string_view text,
                          std::string_view tag) = 0;
    // Drops every booked reminder not shown yet.
    virtual void cancel_all() = 0;
    virtual Reach reach() const { return Reach::anywhere; }
    // Whether the user could still let reminders reach them outside the app, by asking.
    virtual bool can_ask() const { return false; }
    // Asks whether to remind them; answered, when it comes, is told what they said.
    virtual void ask(const Answered& /*answered*/) {}
};

class Links {
public:
    virtual ~Links() = default;
    virtual void open(std::string_view url) = 0;
};

class System {
public:
    virtual ~System() = default;
    virtual bool is_ios() const = 0;
    virtual void power_saving_off() = 0;
    // The user asked the system for less motion; a system that cannot say so never asks.
    virtual bool reduce_motion() const { return false; }
    // Whether the device has a vibration motor the app can use.
    virtual bool can_vibrate() const { return false; }
    // The colour scheme the device's settings ask for, asked again each frame so that a change
    // shows at once; light where the system cannot say.
    virtual Theme theme() const { return Theme::light; }
    // The code of the language the device's settings choose (see lang::languages).
    virtual std::string language() const { return "en"; }
    // Asks that the app's stored data be kept when space runs short, once a workout is booked; a
    // system that never clears it has nothing to do.
    virtual void keep_storage() {}
};

using PostFields = std::vector<std::pair<std::string, std::string>>;

// How a graph request ended, reported after it was handed over, as a dialog answer is.
struct GraphResult {
    int request = 0;  // the id graph_request returned
    bool ok = false;
};

class FacebookClient {
public:
    virtual ~FacebookClient() = default;
    virtual void init() = 0;
    virtual std::string status() = 0;
    virtual void login(const std::vector<std::string>& permissions) = 0;
    // Returns at once with the request's id (ids count up from 1); the outcome comes later from
    // take_results.
    virtual int graph_request(std::string_view path, std::string_view method,
                              const PostFields& fields) = 0;
    // The outcomes learnt since the last call; the runtime asks once a frame and hands them to the
    // screens, and one nobody asked for any more is dropped.
    virtual std::vector<GraphResult> take_results() = 0;
};

class AdsClient {
public:
    virtual ~AdsClient() = default;
    virtual void init(std::string_view unit1, std::string_view unit2) = 0;
    virtual void add_banner() = 0;
    virtual void load_interstitial() = 0;
    virtual std::string interstitial_status() = 0;
    virtual void show_interstitial() = 0;
};

// A file the user handed the app to restore the record from.
struct ChosenFile {
    std::string name;     // as the user knows it: a path on a desktop, a file name in a browser
    std::string path;     // where it lies, where the device knows; empty in a browser
    std::string content;  // its bytes
    // Why it could not be read, then content is empty: the system's reason, or a text marked in
    // English (lang::mark) that the screen shows translated.
    std::error_code error;
    std::string unread;
};

// What became of a file the app gave the user.
struct HandedFile {
    bool ok = false;
    std::string where;  // the whole path it went to; empty where the device shows it itself
    // Why not, when not ok: the system's reason, or a text marked in English that the screen
    // shows translated (or one the device has put in the app's language itself).
    std::error_code error;
    std::string why_not;
};

// The record as files in the user's hands: copies out, and a file to restore from.
class RecordFiles {
public:
    virtual ~RecordFiles() = default;
    // Gives the user a file of that name: a download or the share sheet in a browser, a file in
    // the documents folder on a desktop. A name ending in .csv is a spreadsheet's.
    virtual HandedFile hand_over(std::string_view name, std::string_view content) = 0;
    // The user asked to restore: the device lets them choose a file, which comes in later with a
    // frame's input (or never, when they change their mind).
    virtual void choose_file() = 0;
    // Whether the user can open the app's own files by their paths; a browser keeps them out of
    // reach, so a message there names none.
    virtual bool paths_reachable() const { return true; }
    // Whether the user can choose a folder here for the record to sync through; where they can,
    // choose_folder asks, and the folder comes in later with a frame's input (or never).
    virtual bool can_choose_folder() const { return false; }
    virtual void choose_folder() {}
    // A device with no folder to sync through (a browser's own storage): the record goes from one
    // device to the other by a backup here and a restore there, which merges.
    virtual bool syncs_through_backups() const { return false; }
};

// A WebDAV server to sync the record through, as the user gives it.
struct SyncServer {
    std::string url;
    std::string user;
    std::string password;
};

// The form that asks for a sync server, and where its password is kept.
class SyncServers {
public:
    using Submitted = std::function<void(const SyncServer& server)>;

    virtual ~SyncServers() = default;
    // Whether this device can ask for a server and keep its password.
    virtual bool can_ask() const { return false; }
    // Shows the form filled with the preset's address and user (never a password), words above
    // its fields (what to give, or why the last try was refused); submitted is told what the user
    // sent, and never hears of a form cancelled. By value: a device keeps both while the form is
    // open.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): this default has no form to keep them
    virtual void ask(const SyncServer& /*preset*/, std::string /*words*/, Submitted /*submitted*/) {
    }
    // Keeps the password of the server's address and user where this device keeps secrets, never
    // in the options or the record; false when it could not. An empty password forgets the one
    // kept (sync turned off).
    virtual bool keep_password(const SyncServer& /*server*/) { return false; }
};

class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void write(std::string_view line) = 0;
};

using base::Random;

// One of each port, handed out by an adapter. The adapter owns them.
struct Platform {
    Sound& sound;
    Speech& speech;
    Vibrator& vibrator;
    Clock& clock;
    Dialogs& dialogs;
    Notifications& notifications;
    Links& links;
    System& system;
    FacebookClient& facebook;
    AdsClient& ads;
    RecordFiles& record_files;
    SyncServers& sync_servers;
    DebugLog& log;
    Random& random;
};

}  // namespace platform
