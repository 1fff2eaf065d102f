#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Reminder {
    double fire_time = 0;  // days since 1970
    std::string title;
    std::string text;
    std::string tag;
};

// Local reminders on a desktop, which has no notification service the app can hand them to: kept in
// a file in the data folder, one line per reminder (fire time, title, text, tag), and shown by the
// window once they have come due.
class ReminderFile {
public:
    explicit ReminderFile(std::filesystem::path path) : path_(std::move(path)) {}

    // Returns false when the file could not be written.
    bool add(const Reminder& reminder);
    // The reminders due at now, oldest fire time first, taken out of the file.
    std::vector<Reminder> take_due(double now);
    std::vector<Reminder> load() const;

    // Lines that are not a reminder (wrong field count, a fire time that is not a number) are
    // skipped.
    static std::vector<Reminder> parse(std::string_view text);
    static std::string serialise(const std::vector<Reminder>& reminders);

private:
    std::filesystem::path path_;
};

}  // namespace platform
