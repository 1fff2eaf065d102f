#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ports/platform.h"

namespace platform {

struct Reminder {
    double fire_time = 0;  // days since 1970
    std::string title;
    std::string text;
    std::string tag;

    bool operator==(const Reminder&) const = default;
};

// Local reminders on a desktop: kept in a file in the data folder, one line per reminder (fire
// time, title, text, tag), until they have come due and were shown, by the window or by the
// desktop's notification service.
class ReminderFile {
public:
    // Told, once, when the file is there but cannot be read (a pipe or a folder at its name, a
    // read error, far too large); it then reads as empty.
    using Teller = std::function<void(const std::string& line)>;
    // A few reminders take a few hundred bytes; a larger file is not the app's.
    static constexpr std::uintmax_t max_size = 1U << 20U;

    explicit ReminderFile(std::filesystem::path path, Teller tell = {})
        : path_(std::move(path)), tell_(std::move(tell)) {}

    // Returns false when the file could not be written.
    bool add(const Reminder& reminder);
    // The reminders due at now, oldest fire time first, taken out of the file. Each is handed out
    // once: when the file cannot be rewritten, the ones shown stay out of later answers and the
    // next rewrite drops them.
    std::vector<Reminder> take_due(double now);
    struct Taken {
        std::vector<Reminder> due;  // oldest fire time first
        bool stored = true;         // the file no longer holds them; when false, nothing is taken
    };
    // Takes the reminders due at now out of the file, to be shown once the caller has let the
    // folder go; whatever cannot be shown is put back. Taking them out first is what marks them
    // sent: one that a slow service shows after its answer is late is not shown again.
    Taken take_out_due(double now);
    // Puts reminders taken out back into the file, beside those there now. Returns false when
    // the file could not be written.
    bool put_back(const std::vector<Reminder>& reminders);
    // The same, adding lines at the end of the file without reading it, for a folder another
    // instance holds: it reads the file afresh before it rewrites it.
    bool append(const std::vector<Reminder>& reminders);
    // Empties the file. Returns false when it could not be written.
    bool clear();
    // The reminders in the file that have not been handed out.
    std::vector<Reminder> load() const;
    // Why the last load found the file unreadable; none when it read, or was not there.
    const std::error_code& read_error() const { return read_error_; }

    // Lines that are not a reminder (wrong field count, a fire time that is not a number) are
    // skipped; bytes that are not UTF-8 in a text are each read as U+FFFD, as the desktop's
    // service takes only UTF-8.
    static std::vector<Reminder> parse(std::string_view text);
    static std::string serialise(const std::vector<Reminder>& reminders);

private:
    bool store(const std::vector<Reminder>& reminders);

    std::filesystem::path path_;
    Teller tell_;
    // Handed out but still in the file, as its rewrite failed.
    std::vector<Reminder> shown_;
    mutable std::error_code read_error_;
    mutable bool told_ = false;
};

// The phone's local notifications where there are none: reminders wait in the file, and the adapter
// shows each one as a card once it has come due.
class FileNotifications final : public Notifications {
public:
    // The file's name in the data folder, the same for every adapter.
    static constexpr const char* file_name = "reminders.txt";

    explicit FileNotifications(std::filesystem::path file, ReminderFile::Teller tell = {})
        : file_(std::move(file), std::move(tell)) {}
    void schedule(double fire_time, std::string_view title, std::string_view text,
                  std::string_view tag) override {
        file_.add({fire_time, std::string(title), std::string(text), std::string(tag)});
    }
    void cancel_all() override { file_.clear(); }
    ReminderFile& file() { return file_; }

private:
    ReminderFile file_;
};

}  // namespace platform
