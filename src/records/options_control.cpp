/*
 * Builds the options screen as a list of pressable rows and carries out what a press on them asks
 * for. controls() reads the stored options, the device's abilities and the sync status, and gives
 * each control an action; act() then changes an option, opens another screen, hands over a file or
 * starts a sync dialogue. The sync question is answered later: choose_sync() remembers its id and
 * the choices offered, and dialog_answered() matches the reply against them. A server's address
 * goes through a form that comes back with a reason until it is accepted or fails to be stored.
 * The options and the runtime's sync status are the state these steps share.
 */
#include "records/options_control.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "lang/catalogue.h"
#include "lang/error_reason.h"
#include "lang/language.h"
#include "records/language_control.h"
#include "records/reminder_time_control.h"
#include "records/setting_control.h"
#include "save/options.h"
#include "save/record_copy.h"
#include "save/sync_account.h"
#include "shell/drawing.h"
#include "shell/reminder_booking.h"
#include "shell/runtime.h"
#include "shell/text_width.h"
#include "shell/theme.h"

namespace records {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

// The lines stand one under the other from the top, eight of them above the record's row; a
// device without vibration closes the gap.
constexpr double first_line_y = 310;
// Rows 48 apart with hit areas 46 high leave 2 between neighbours, so a press falls on one line at
// most. The eighth line stands at 310 + 7 * 48 = 646 and its hit area ends at 669, just above the
// file buttons' top at 675: a ninth line would run into them.
constexpr double line_step = 48;
constexpr double line_half_height = 23;
constexpr double line_left = 40;
constexpr double line_right = 600;
constexpr double label_x = 70;
constexpr double state_x = 450;
constexpr double switch_x = 540;
// The Reminders line's words open when reminders come; its state and switch, right of this, turn
// them on and off.
constexpr double reminder_split_x = 400;
// A switch's state word stands centred at state_x; a longer one ("Désactivé", "Выключено") ends
// short of the switch (76 wide) and runs left towards the label as far as it needs.
constexpr double state_right = switch_x - 38 - 14;
// The switch image's on and off frames.
constexpr int on_frame = 0;
constexpr int off_frame = 1;

using Kind = OptionsControl::Kind;

// The order here is the order on the screen and of the controls. A line marked as needing
// vibration is dropped by lines() on devices without it; the language, theme and sync kinds get
// branches of their own in controls(), and the rest become switches on the flag named.
constexpr std::array<OptionsControl::Line, 8> all_lines{{
    {lang::mark("Sounds"), save::option::sounds},
    {lang::mark("Voice"), save::option::voice},
    {lang::mark("Vibration"), save::option::vibration, Kind::toggle, true},
    {lang::mark("Reminders"), save::option::reminders},
    {lang::mark("Language"), save::option::language, Kind::language},
    {lang::mark("Theme"), save::option::theme, Kind::theme},
    {lang::mark("Sync"), save::option::sync_folder, Kind::sync},
    {lang::mark("Comfort check-in"), save::option::comfort_check_in},
}};
// Where a language's own name stands: room for the longest beside the label.
constexpr double language_x = 470;

// Where reminders cannot reach the user with the app closed, the words that say when they come,
// in the band between the lines and the way back.
constexpr double reach_note_y = 742;

// Gives the marked words, not yet translated: the painter in controls() passes them through tr().
// An empty result means there is nothing to tell, as when reminders arrive anywhere.
std::string_view reach_note(platform::Notifications::Reach reach) {
    using Reach = platform::Notifications::Reach;
    switch (reach) {
        case Reach::anywhere: break;
        case Reach::in_app: return lang::mark("Reminders show when you open the app.");
        case Reach::not_allowed:
            return lang::mark(
                "Reminders show when you open the app:\nnotifications are off for it here.");
        case Reach::while_open:
            return lang::mark(
                "Reminders show while the app is open:\nthis browser cannot wake it for them.");
    }
    return {};
}

constexpr shell::Button back = shell::Button::band(800, "back");

constexpr std::string_view not_stored = lang::mark("The options could not be saved.");
// The record in the user's hands: one row of three under the switches.
constexpr double file_row_y = 705;
// Three buttons fill the width of the lines: 600 - 40 - 3 * 176 leaves 32, so the gap is 16 and
// the buttons start at 40, 232 and 424, the last ending at 600.
constexpr double file_button_width = 176;
constexpr double file_button_half_height = 30;
constexpr double file_button_gap = (line_right - line_left - 3 * file_button_width) / 2;

// The index counts from the left, starting at 0. The last member is the button's centre, where its
// image goes: 128, 320 and 512 for the three.
constexpr shell::Button file_button(int index, std::string_view image) {
    const double x0 = line_left + index * (file_button_width + file_button_gap);
    return {shell::Rect::box(x0, x0 + file_button_width, file_row_y - file_button_half_height,
                             file_row_y + file_button_half_height),
            image,
            {x0 + file_button_width / 2, file_row_y}};
}

using Act = OptionsAction::Kind;
using FileButton = shell::ActionButton<OptionsAction>;
// The index given to file_button() sets the place on the row, while the order in the array sets
// the order in which the controls are added; keep the two in step.
constexpr std::array<FileButton, 3> file_buttons{{
    {lang::mark("Back up"), file_button(0, "back_up"), {Act::back_up}},
    {lang::mark("Restore"), file_button(1, "restore"), {Act::restore}},
    {lang::mark("Export"), file_button(2, "export"), {Act::export_csv}},
}};

constexpr std::string_view nothing_yet =
    lang::mark("There is no record yet: it begins with your first workout.");

// The index is the place among the lines shown, not in all_lines. Without vibration, Reminders
// moves from index 3 at 454 to index 2 at 406, and its hit area moves with it.
double line_y(std::size_t index) {
    return first_line_y + line_step * static_cast<double>(index);
}

shell::Rect line_hit(std::size_t index) {
    const double y = line_y(index);
    return shell::Rect::box(line_left, line_right, y - line_half_height, y + line_half_height);
}

}  // namespace

void OptionsControl::created() {
    arm_guard(0);
}

// Asks the device anew at each call, so the drawn rows and their hit areas must come from one
// result, as they do in controls().
std::vector<OptionsControl::Line> OptionsControl::lines() const {
    std::vector<Line> out;
    const bool vibrates = shell_.platform.system.can_vibrate();
    for (const Line& l : all_lines) {
        if (!l.needs_vibration || vibrates) {
            out.push_back(l);
        }
    }
    return out;
}

// The option's name counts for the toggle alone; the other kinds carry none. Choosing a file to
// restore and choosing a folder just open the platform's chooser here.
void OptionsControl::act(const Action& action) {
    switch (action.kind) {
        case Act::toggle: toggle(action.option); break;
        case Act::languages: replace_with<LanguageControl>(); break;
        case Act::next_theme: next_theme(); break;
        case Act::sync_folder: choose_sync(); break;
        case Act::reminder_time: replace_with<ReminderTimeControl>(); break;
        case Act::back_up: back_up(); break;
        case Act::restore: shell_.platform.record_files.choose_file(); break;
        case Act::export_csv: export_record(); break;
        case Act::back: replace_with<SettingControl>(); break;
    }
}

// Copies the record's file as it is on disk, unlike export_record(), which writes its table from
// the record in memory. That is why the flush has to come before the read.
void OptionsControl::back_up() {
    save::SaveFile& save = shell_.save;
    // A change still waiting for the disk belongs in the copy; a store that fails says so itself.
    save.flush();
    const base::FileText record = base::read_file(save.path(), save::SaveFile::max_size);
    platform::Platform& p = shell_.platform;
    // A missing file is the normal state before the first workout, so it is told apart from real
    // read errors and must be tested before them.
    if (record.error == std::errc::no_such_file_or_directory) {
        p.dialogs.message_box(lang::tr(nothing_yet));
        return;
    }
    if (record.error) {
        p.dialogs.message_box(
            lang::fill(lang::tr("Your record could not be read ({1}), so it was not backed up."),
                       {lang::error_reason(record.error)}));
        return;
    }
    const std::string name = save::backup_file_name(p.clock.local_date(p.clock.now()));
    told(p.record_files.hand_over(name, record.text),
         lang::mark("Your record is backed up to\n{1}"),
         lang::mark("The backup could not be saved: {1}."));
}

// Works from the record in memory, so a change still pending is enough to export even when no file
// exists yet.
void OptionsControl::export_record() {
    save::SaveFile& save = shell_.save;
    platform::Platform& p = shell_.platform;
    std::error_code ec;
    // With an error_code, exists() does not throw on a file system error but returns false, which
    // counts here as no file.
    if (!std::filesystem::exists(save.path(), ec) && !save.pending()) {
        p.dialogs.message_box(lang::tr(nothing_yet));
        return;
    }
    const std::string name = save::export_file_name(p.clock.local_date(p.clock.now()));
    told(p.record_files.hand_over(name, save::record_csv(save)),
         lang::mark("Your record is exported to\n{1}"),
         lang::mark("The export could not be saved: {1}."));
}

// Both texts come in marked and are translated here, with {1} filled by the place or the reason.
// Success without a place to name stays silent, so a platform that reports no path brings no
// message.
void OptionsControl::told(const platform::HandedFile& handed, std::string_view done,
                          std::string_view failed) {
    if (!handed.ok) {
        // An error code is worded by error_reason(); without one, the platform's own marked words
        // in why_not are translated instead.
        const std::string why =
            handed.error ? lang::error_reason(handed.error) : std::string(lang::tr(handed.why_not));
        shell_.platform.dialogs.message_box(lang::fill(lang::tr(failed), {why}));
    } else if (!handed.where.empty()) {
        shell_.platform.dialogs.message_box(lang::fill(lang::tr(done), {handed.where}));
    }
}

// The new value is the opposite of the stored one. A failed store brings a message but does not
// end the method: the reminder steps below still follow the new value.
void OptionsControl::toggle(std::string_view option) {
    save::Options& options = shell_.options;
    const bool on = !options.flag(option);
    if (!options.set_flag(option, on)) {
        shell_.platform.dialogs.message_box(lang::tr(not_stored));
    }
    // Off means none at all: those booked before go too, so none turns up later.
    if (option == save::option::reminders && !on) {
        shell_.platform.notifications.cancel_all();
    }
    // On again with a time chosen: the next one is booked at once, not only after a workout.
    if (option == save::option::reminders && on && shell::chosen_reminder_time(shell_)) {
        shell::book_reminder(shell_, shell_.platform.clock.now(), false);
    }
}

// Steps to the following choice and wraps round: with n choices, index n - 1 gives n % n = 0, the
// first again. The stored text is the choice's value, while controls() shows its words.
void OptionsControl::next_theme() {
    const std::size_t next =
        (shell::theme_choice(shell_.options) + 1) % shell::theme_choices.size();
    if (!shell_.options.set_text(save::option::theme, shell::theme_choices.at(next).value)) {
        shell_.platform.dialogs.message_box(lang::tr(not_stored));
    }
}

namespace {

constexpr std::string_view nothing_lost =
    lang::mark("Nothing is lost: the app tries again in a minute.");

// The form again, with why the address was refused above it, or the address kept with the password
// where the device keeps it.
void ask_server(shell::Shell& shell, const platform::SyncServer& preset, std::string_view words);

// Takes the form's answer in a fixed order: trim, store the address and user, then keep the
// password, then mark the sync as changed. A refused address returns before the last two, so
// neither the kept password nor the sync status is touched by it.
void take_server(shell::Shell& shell, const platform::SyncServer& given) {
    platform::SyncServer server = given;
    // A pasted address often brings a blank or a line's end with it.
    const std::size_t first = server.url.find_first_not_of(" \t");
    const std::size_t last = server.url.find_last_not_of(" \t");
    // Blanks and tabs are cut at both ends. With two blanks in front of 11 characters and one
    // behind, first is 2 and last is 12, so 12 - 2 + 1 = 11 characters are kept. An address of
    // nothing but blanks gives npos and becomes empty.
    server.url = first == std::string::npos ? "" : server.url.substr(first, last - first + 1);
    platform::Platform& p = shell.platform;
    // The form again never shows a password written into the address.
    platform::SyncServer again = server;
    if (const std::string shown = save::shown_url(server.url); !shown.empty()) {
        again.url = shown;
    }
    // Both refusals open the form again, whose answer comes back to take_server(), so the user can
    // correct the address as often as needed. A failed store ends with a message instead.
    switch (save::set_sync_server(shell.options, server.url, server.user)) {
        case save::ServerSetting::kept: break;
        case save::ServerSetting::insecure:
            ask_server(shell, again,
                       lang::mark("The sync address must start with https:// (http:// only on this "
                                  "device)."));
            return;
        case save::ServerSetting::has_login:
            ask_server(shell, again,
                       lang::mark("Give the address without a user name or password in it: each "
                                  "has a field of its own."));
            return;
        case save::ServerSetting::not_stored: p.dialogs.message_box(lang::tr(not_stored)); return;
    }
    // Left empty, the password kept for the address and user stays as it was.
    if (!server.password.empty() && !p.sync_servers.keep_password(server)) {
        // This does not return: the address and user are already stored by now, so the sync status
        // below must still be told of them.
        p.dialogs.message_box(
            lang::tr("The password could not be kept here, so the app cannot sign in with it."));
    }
    shell::SyncStatus& status = shell.runtime.sync_status();
    // The count goes up even when the same address is entered again, since a new password alone
    // also makes a different sign-in.
    ++status.account;
    status.changed = true;
}

// Passes on the address and user but an empty password, whatever the preset holds, so a password
// typed before is not put back into the form. The callback holds the shell and not the options
// screen, so the answer does not need that screen to be open still; the shell must outlive it.
void ask_server(shell::Shell& shell, const platform::SyncServer& preset, std::string_view words) {
    shell.platform.sync_servers.ask(
        {preset.url, preset.user, {}}, std::string(lang::tr(words)),
        [&shell](const platform::SyncServer& server) { take_server(shell, server); });
}

constexpr std::string_view server_words = lang::mark(
    "The address of a folder on your WebDAV server, your user name there and an app "
    "password. Left empty, the password kept stays.");

}  // namespace

// Offers the ways to sync that the device has, with the present state above them. Where it can
// show neither a folder chooser nor a server form, the user is told the commands instead and no
// question is left open.
void OptionsControl::choose_sync() {
    platform::Platform& p = shell_.platform;
    const bool folders = p.record_files.can_choose_folder();
    const bool servers = p.sync_servers.can_ask();
    if (!folders && !servers) {
        tell_sync_commands();
        return;
    }
    const std::string folder = shell_.options.text(save::option::sync_folder, "");
    const std::string server = shell_.options.text(save::option::sync_url, "");
    const std::string& problem = shell_.runtime.sync_status().problem;
    std::string words;
    // A server goes before a folder when both are stored; sync_state() and tell_sync_commands()
    // use the same order, so the row and the dialogue name the same one.
    if (!server.empty()) {
        words = lang::fill(lang::tr("Your record syncs through the WebDAV server {1}."),
                           {shell_.runtime.sync_status().where});
    } else if (!folder.empty()) {
        words = lang::fill(lang::tr("Your record syncs through {1}."), {folder});
    } else {
        words = folders ? std::string(lang::tr("Sync your record with your other devices through a "
                                               "folder they share, or through a WebDAV server of "
                                               "yours."))
                        : std::string(lang::tr("Sync your record with your other devices through a "
                                               "WebDAV server of yours."));
        if (p.record_files.syncs_through_backups()) {
            words += " ";
            words += lang::tr(
                "Or back up here and restore on your other device: the two records "
                "merge.");
        }
    }
    // A problem is told only while a sync is set, so one left in the status after sync is turned
    // off does not show up beside the first offer.
    if (!problem.empty() && (!server.empty() || !folder.empty())) {
        words = problem + " " + std::string(lang::tr(nothing_lost)) + "\n\n" + words;
    }
    // The choices of an earlier question must go first, or the answer's index would point into the
    // old list.
    sync_choices_.clear();
    std::vector<std::string> labels;
    // Adds to both lists at once, so a label's place is also its choice's place. With servers
    // alone and no sync set, the labels are "A WebDAV server" and "Cancel", and answer 1 finds
    // SyncChoice::cancel.
    const auto offer = [&](SyncChoice choice, std::string_view label) {
        sync_choices_.push_back(choice);
        labels.emplace_back(lang::tr(label));
    };
    if (folders) {
        offer(SyncChoice::folder, lang::mark("A folder"));
    }
    if (servers) {
        offer(SyncChoice::server, lang::mark("A WebDAV server"));
    }
    if (!server.empty() || !folder.empty()) {
        offer(SyncChoice::off, lang::mark("Turn sync off"));
    }
    offer(SyncChoice::cancel, lang::mark("Cancel"));
    // The answer comes through dialog_answered(), which knows it by this id.
    sync_question_ = p.dialogs.ask_choice(words, labels);
}

void OptionsControl::dialog_answered(const platform::DialogAnswer& answer) {
    // Answers to other dialogues are passed over. Zero stands for no question waiting, so an
    // answer with id 0 must not match it.
    if (answer.id != sync_question_ || sync_question_ == 0) {
        return;
    }
    // Cleared before the answer is used, so a second answer with the same id does nothing.
    sync_question_ = 0;
    const auto index = static_cast<std::size_t>(answer.value);
    // The range test also catches a negative value, which the cast turns into a very large index.
    if (!answer.confirmed || index >= sync_choices_.size()) {
        return;
    }
    platform::Platform& p = shell_.platform;
    switch (sync_choices_[index]) {
        case SyncChoice::folder: p.record_files.choose_folder(); break;
        case SyncChoice::server:
            // The form starts from what is stored, so a user can change the password alone without
            // typing the address again.
            ask_server(shell_,
                       {shell_.options.text(save::option::sync_url, ""),
                        shell_.options.text(save::option::sync_user, ""),
                        {}},
                       server_words);
            break;
        case SyncChoice::off:
            // No password left behind for a sync that is off.
            if (const std::string url = shell_.options.text(save::option::sync_url, "");
                !url.empty()) {
                // An empty password is handed over under the stored address and user. This has to
                // come before set_sync_server() below, which is given an empty address.
                p.sync_servers.keep_password(
                    {url, shell_.options.text(save::option::sync_user, ""), {}});
            }
            // Folder and server are both cleared, as either may be set. The || stops at the first
            // failure: if the folder cannot be stored, the server's setting is left alone, and one
            // message serves for both cases.
            if (!shell_.options.set_text(save::option::sync_folder, "") ||
                save::set_sync_server(shell_.options, std::string(), std::nullopt) !=
                    save::ServerSetting::kept) {
                p.dialogs.message_box(lang::tr(not_stored));
            }
            shell_.runtime.sync_status().changed = true;
            break;
        case SyncChoice::cancel: break;
    }
}

// For devices that can ask for neither a folder nor a server. A server set comes first, then a
// folder; with neither, the words depend on whether the platform syncs through backups or takes
// commands.
void OptionsControl::tell_sync_commands() {
    platform::Platform& p = shell_.platform;
    const std::string folder = shell_.options.text(save::option::sync_folder, "");
    const std::string server = shell_.options.text(save::option::sync_url, "");
    const std::string& problem = shell_.runtime.sync_status().problem;
    if (!server.empty()) {
        std::string words = lang::fill(
            lang::tr(
                "Your record syncs through the WebDAV server {1}. Another address, or none, is "
                "set with back-workout --sync-url URL --sync-user NAME and the password in "
                "BW_SYNC_PASSWORD."),
            {shell_.runtime.sync_status().where});
        if (!problem.empty()) {
            words = problem + " " + std::string(lang::tr(nothing_lost)) + "\n\n" + words;
        }
        p.dialogs.message_box(words);
        return;
    }
    p.dialogs.message_box(
        !folder.empty()
            ? lang::fill(lang::tr("Your record syncs through {1}. Another folder, or none, is set "
                                  "with back-workout --sync-folder DIR."),
                         {folder})
        : p.record_files.syncs_through_backups()
            ? std::string(lang::tr("Sync in this browser works through Back up and Restore: "
                                   "back up here, restore on your other device, and the two "
                                   "records merge."))
            : std::string(lang::tr("Choose a folder your devices share with back-workout "
                                   "--sync-folder DIR, and your record syncs through it.")) +
                  " " +
                  std::string(lang::tr("Or a WebDAV server of yours: back-workout --sync-url URL "
                                       "--sync-user NAME, with the password in "
                                       "BW_SYNC_PASSWORD.")));
}

// The short state for the Sync line: "Off", "Not reached", or the name of the server or folder. A
// stored problem hides the name, and the press on the line tells more.
std::string OptionsControl::sync_state() const {
    const std::string folder = shell_.options.text(save::option::sync_folder, "");
    const std::string server = shell_.options.text(save::option::sync_url, "");
    if (!server.empty()) {
        if (!shell_.runtime.sync_status().problem.empty()) {
            return std::string(lang::tr("Not reached"));
        }
        // The server's name says enough on the line: the press gives the whole address.
        const std::string& where = shell_.runtime.sync_status().where;
        const std::size_t host = where.find("://");
        const std::string rest = host == std::string::npos ? where : where.substr(host + 3);
        return rest.substr(0, rest.find('/'));
    }
    if (folder.empty()) {
        return std::string(lang::tr("Off"));
    }
    if (!shell_.runtime.sync_status().problem.empty()) {
        return std::string(lang::tr("Not reached"));
    }
    // "/data/Sync" gives "Sync", but "/data/Sync/" has an empty filename, so the whole path is
    // shown rather than nothing.
    const std::string name = std::filesystem::path(folder).filename().string();
    return name.empty() ? folder : name;
}

// Empty while reminders are off, when their reach does not matter; controls() then has the band
// free for a sync problem.
std::string_view OptionsControl::note() const {
    if (!shell_.options.flag(save::option::reminders)) {
        return {};
    }
    return reach_note(shell_.platform.notifications.reach());
}

// Hit areas, actions and painters are made together from one reading of the options. The painters
// are kept in the list and run after this method has returned, so they capture values and must not
// refer to its locals.
shell::ControlList<OptionsControl::Action> OptionsControl::controls() const {
    shell::ControlList<Action> list;
    const std::vector<Line> shown = lines();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Line& line = shown[i];
        const double y = line_y(i);
        // Copies the name and height, because the line itself lives in a local vector. The name is
        // a view of fixed text from all_lines, so copying the view is enough.
        const auto label = [name = line.name, y](Canvas& canvas) {
            canvas.text(Font::heading, {label_x, y - 19}, Align::left, Colour::black,
                        lang::tr(name));
        };
        if (line.kind == Kind::language) {
            list.add(line.name, line_hit(i), {Act::languages})
                .drawn("option_row", {shell::layout::centre_x, y})
                .painted([label, y](Canvas& canvas) {
                    label(canvas);
                    const std::optional<lang::Language> l = lang::find_language(lang::current());
                    // A current code that matches no language shows the first one's name.
                    canvas.text(Font::text, {language_x, y - 13}, Align::centre, Colour::black,
                                l ? l->own_name : lang::languages[0].own_name);
                });
            continue;
        }
        if (line.kind == Kind::theme) {
            const std::string_view words =
                shell::theme_choices.at(shell::theme_choice(shell_.options)).words;
            list.add(line.name, line_hit(i), {Act::next_theme})
                .drawn("option_row", {shell::layout::centre_x, y})
                .painted([label, y, words](Canvas& canvas) {
                    label(canvas);
                    canvas.text(Font::text, {language_x, y - 13}, Align::centre, Colour::black,
                                lang::tr(words));
                });
            continue;
        }
        if (line.kind == Kind::sync) {
            // The state is worked out once, when the list is built, and the painter keeps its own
            // copy.
            list.add(line.name, line_hit(i), {Act::sync_folder})
                .drawn("option_row", {shell::layout::centre_x, y})
                .painted([label, y, state = sync_state()](Canvas& canvas) {
                    label(canvas);
                    canvas.text(Font::text, {language_x, y - 13}, Align::centre, Colour::black,
                                state);
                });
            continue;
        }
        const bool on = shell_.options.flag(line.option);
        // While reminders are on, the line's words open when they come, and its switch turns
        // them off; the time chosen stands in for On.
        const bool timed = line.option == save::option::reminders && on;
        // Empty when reminders are off or no time has been chosen; the painter then falls back to
        // "Off" or "On".
        const std::optional<save::ReminderTime> time =
            timed ? shell::chosen_reminder_time(shell_) : std::nullopt;
        shell::Rect hit = line_hit(i);
        if (timed) {
            // In reading order: the words, then the switch.
            shell::Rect words = hit;
            words.x1 = reminder_split_x;
            // This area runs from 40 to 400 and the switch from 400 to 600. It has no painter of
            // its own: the switch's control below draws the whole row, the words included.
            list.add(lang::mark("Reminder time"), words, {Act::reminder_time});
            hit.x0 = reminder_split_x;
        }
        list.add(line.name, hit, {Act::toggle, line.option})
            .drawn("option_row", {shell::layout::centre_x, y})
            .as_switch(on)
            .painted([label, y, on, time](Canvas& canvas) {
                label(canvas);
                // TRANSLATORS: the state of a switch of the options screen, as a setting says it.
                const std::string state = time ? save::time_text(time->minutes)
                                          : on ? std::string(lang::tr("On"))
                                               : std::string(lang::tr("Off"));
                const double width = shell::text_width(Font::text, state);
                // Centred at 450, a word up to 76 wide ends by 488 and stays centred. One 100 wide
                // would reach 500, so it is drawn from 388 to end at 488, clear of the switch.
                if (state_x + width / 2 <= state_right) {
                    canvas.text(Font::text, {state_x, y - 13}, Align::centre, Colour::black, state);
                } else {
                    canvas.text(Font::text, {state_right - width, y - 13}, Align::left,
                                Colour::black, state);
                }
                canvas.image("switch", on ? on_frame : off_frame, {switch_x, y});
            });
    }
    for (const FileButton& b : file_buttons) {
        list.add(b);
    }
    // The band holds one text at a time, and the reminders' note goes first. A problem shows here
    // only when a server is set.
    if (const std::string_view words = note(); !words.empty()) {
        list.paint([words](Canvas& canvas) {
            canvas.text(Font::text, {shell::layout::centre_x, reach_note_y}, Align::centre,
                        Colour::black, lang::tr(words));
        });
    } else if (const std::string& problem = shell_.runtime.sync_status().problem;
               !problem.empty() && !shell_.options.text(save::option::sync_url, "").empty()) {
        // Why the server failed, where the reminders' note would stand: the line says only
        // "Not reached".
        list.paint([problem](Canvas& canvas) {
            // Some languages' reasons take two lines; the second still ends above Back.
            std::vector<std::string> rows{""};
            // Fills rows word by word, starting from one empty row so that rows.back() is valid. A
            // word wider than 580 by itself is not split but stands alone in its row.
            std::size_t at = 0;
            while (at < problem.size()) {
                const std::size_t space = problem.find(' ', at);
                // At the last word space is npos, and the large count makes substr take everything
                // to the end.
                const std::string word = problem.substr(at, space - at);
                const std::string longer = rows.back().empty() ? word : rows.back() + " " + word;
                if (!rows.back().empty() && shell::text_width(Font::text, longer) > 580) {
                    rows.push_back(word);
                } else {
                    rows.back() = longer;
                }
                at = space == std::string::npos ? problem.size() : space + 1;
            }
            // Rows past the second are left out; the two drawn stand at 742 and 768.
            for (std::size_t i = 0; i < rows.size() && i < 2; ++i) {
                canvas.text(Font::text,
                            {shell::layout::centre_x, reach_note_y + 26.0 * static_cast<double>(i)},
                            Align::centre, Colour::black, rows[i]);
            }
        });
    }
    list.add(lang::mark("Back"), back, {Act::back}).leads_back();
    return list;
}

shell::ScreenDescription OptionsControl::description() const {
    shell::ScreenDescription d = ControlScreen::description();
    d.summary = lang::tr("Options");
    return d;
}

// The header is drawn before the controls, so where they overlap the controls lie on top.
void OptionsControl::drawn(Canvas& canvas) const {
    shell::draw_title_header(canvas, shell_.globals);
    ControlScreen::drawn(canvas);
}

}  // namespace records
