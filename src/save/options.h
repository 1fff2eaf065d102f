#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "save/ini_document.h"

namespace save {

// The user's choices of how the app behaves, kept apart from the record in options.ini beside it,
// so that a damaged options file never touches the record and the record's bytes never change.
// Read forgivingly: a missing file, key or unreadable value is its default. Every change is stored
// at once, atomically and private, as the record is.
class Options {
public:
    static constexpr std::string_view file_name = "options.ini";

    explicit Options(std::filesystem::path path);

    // On or off; every flag is on until the user turns it off.
    bool flag(std::string_view name) const;
    // Returns false when the change could not be stored; it holds in memory all the same, and the
    // next change stores it too.
    bool set_flag(std::string_view name, bool on);
    std::string text(std::string_view name, std::string_view fallback) const;
    bool set_text(std::string_view name, std::string_view value);

    // Every option back to its default: the file is removed. False when it could not be.
    bool reset();
    // Drops what was read, so that the next look reads the file again: for a file another
    // instance has written meanwhile.
    void forget() {
        doc_ = IniDocument();
        loaded_ = false;
    }

    const std::filesystem::path& path() const { return path_; }
    const std::error_code& last_error() const { return last_error_; }

private:
    void load() const;
    bool store();

    std::filesystem::path path_;
    mutable IniDocument doc_;
    mutable bool loaded_ = false;
    std::error_code last_error_;
};

namespace option {
inline constexpr std::string_view sounds = "Sounds";
inline constexpr std::string_view voice = "Voice";
inline constexpr std::string_view vibration = "Vibration";
// A language code the user chose; none, or one the app does not know: the device's language.
inline constexpr std::string_view language = "Language";
inline constexpr std::string_view reminders = "Reminders";
// The colours: one of theme_* below; none, or one the app does not know, follows the device.
inline constexpr std::string_view theme = "Theme";
inline constexpr std::string_view theme_system = "system";
inline constexpr std::string_view theme_light = "light";
inline constexpr std::string_view theme_dark = "dark";
// A text: the folder the record syncs through; none or empty, no sync.
inline constexpr std::string_view sync_folder = "Sync folder";
// Texts: a WebDAV address the record syncs through instead, and its user; the password is kept
// apart, never here.
inline constexpr std::string_view sync_url = "Sync address";
inline constexpr std::string_view sync_user = "Sync user";
// A text: empty until a workout booked a reminder on a device that can ask whether to remind
// outside the app, then the question's progress and the user's answer (asked_reminders_* below).
// When reminders come, once the user chose: "HH:MM", and the weekdays as seven 0s and 1s from
// Monday. No time: two days after each workout, as ever.
inline constexpr std::string_view reminder_time = "Reminder time";
inline constexpr std::string_view reminder_days = "Reminder days";
inline constexpr std::string_view asked_reminders = "Asked about reminders";
inline constexpr std::string_view asked_reminders_due = "to ask";
inline constexpr std::string_view asked_reminders_pending = "asked";
inline constexpr std::string_view asked_reminders_yes = "remind me";
inline constexpr std::string_view asked_reminders_no = "not now";
// The check-in after each workout, and what this device keeps of it: the day (YYYY-MM-DD) whose
// flare-up was last asked about, whether the next rating holds the level ("on"), and the day the
// rest line was last shown.
inline constexpr std::string_view comfort_check_in = "Comfort check-in";
inline constexpr std::string_view comfort_flare_asked = "Comfort flare asked";
inline constexpr std::string_view comfort_hold = "Comfort hold";
inline constexpr std::string_view comfort_rest_shown = "Comfort rest shown";
}  // namespace option

}  // namespace save
