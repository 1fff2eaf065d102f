#pragma once

#include <string>
#include <string_view>

namespace save {

// Where a value lives in the save file.
struct Key {
    std::string_view section;
    std::string_view name;
};

namespace keys {

inline constexpr std::string_view main_section = "save1";
inline constexpr Key firsttime{main_section, "Firsttime"};
inline constexpr Key progress{main_section, "Progress"};
inline constexpr Key total{main_section, "Total"};
inline constexpr Key day{main_section, "Day"};
inline constexpr Key nextworkout{main_section, "Nextworkout"};

// The day log: one entry per training day, keyed by the day's index (0, 1, 2, ...).
inline constexpr std::string_view date_section = "Date";
inline constexpr std::string_view dailytotal_section = "Dailytotal";
// A log date that is missing reads as this.
inline constexpr std::string_view no_date = "None";

inline std::string log_key(long long index) {
    return std::to_string(index);
}

}  // namespace keys

}  // namespace save
