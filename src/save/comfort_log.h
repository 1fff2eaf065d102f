#pragma once

// How the user's back felt, a rating a day, kept beside the record in a file of its own so that
// the record's bytes never change for it. A rating is known by its day and the device that took
// it, so two devices that sync keep both and each day reads the latest of them.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace save {

struct ComfortRating {
    long long day = 0;   // calendar days since 1970-01-01, local
    std::string device;  // the id of the device that took it
    int rating = 0;      // 0 (no pain) to 10 (worst)
    double when = 0;     // the date-time it was given, for the latest of a day
    bool operator==(const ComfortRating&) const = default;
};

// The file's text: a line "YYYY-MM-DD DEVICE RATING WHEN" a rating, by day and device. Lines that
// do not read so are left out.
std::vector<ComfortRating> parse_comfort(std::string_view text);
std::string comfort_text(const std::vector<ComfortRating>& ratings);

// One rating a day and device: the one given later wins (on a tie, the higher, so a merge comes
// out the same either way round). Sorted by day, then device.
std::vector<ComfortRating> merge_comfort(const std::vector<ComfortRating>& a,
                                         const std::vector<ComfortRating>& b);

// Each day's rating: of several devices', the one given last.
std::map<long long, int> rating_by_day(const std::vector<ComfortRating>& ratings);

class ComfortLog {
public:
    static constexpr std::string_view file_name = "comfort.txt";

    explicit ComfortLog(std::filesystem::path path) : path_(std::move(path)) {}

    // Read afresh each time: a sync may have changed it. A missing or unreadable file has none.
    std::vector<ComfortRating> ratings() const;
    // Stores the rating, atomically and private, over the device's earlier one of that day.
    // False when it could not be stored.
    bool rate(const ComfortRating& rating);
    // Merges ratings from elsewhere in; true when the file changed and was stored.
    bool merge_in(const std::vector<ComfortRating>& others);
    // Every rating gone: the file is removed. False when it could not be.
    bool reset();

    const std::filesystem::path& path() const { return path_; }
    const std::error_code& last_error() const { return last_error_; }

private:
    bool store(const std::vector<ComfortRating>& ratings);

    std::filesystem::path path_;
    std::error_code last_error_;
};

}  // namespace save
