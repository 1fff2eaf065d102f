#pragma once

#include <array>
#include <string_view>

#include "lang/language.h"

namespace shell {

// The 61 images the screens draw, by their own names.
inline constexpr std::array<std::string_view, 61> image_catalogue = {
    "icon",
    "training",
    "fullversion",
    "record",
    "setting",
    "moreapps",
    "fb_icon",
    "progress_bar_1",
    "progress_bar_2",
    "progress_bar_3",
    "1_100",
    "2_100",
    "3_100",
    "start_today",
    "main_menu",
    "1_200",
    "2_200",
    "3_200",
    "done",
    "tutorial",
    "continue",
    "1_startingposition",
    "2_startingposition",
    "3_startingposition",
    "1_musclecontraction",
    "2_musclecontraction",
    "3_musclecontraction",
    "1_muscleinvolved",
    "2_muscleinvolved",
    "3_muscleinvolved",
    "too_hard",
    "just_right",
    "too_easy",
    "fb",
    "easy",
    "normal",
    "hard",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "reset_everthing",
    "options",
    "option_row",
    "language",
    "switch",
    "back_up",
    "restore",
    "export",
    "back",
    "back_to_set",
    "progress",
    "month_previous",
    "month_next",
    "day_cell",
    "week_bar",
    "chart_axis",
};

// Each image's size in layout units, as it is drawn centred on its point (the artwork is made at
// twice that), from its first frame; the assets' test holds the built files to it.
struct ImageSize {
    std::string_view name;
    double width;
    double height;
};
inline constexpr std::array<ImageSize, 61> image_sizes = {{
    {"icon", 280, 280},
    {"training", 560, 66},
    {"fullversion", 560, 66},
    {"record", 560, 66},
    {"setting", 160, 68},
    {"moreapps", 170, 68},
    {"fb_icon", 130, 68},
    {"progress_bar_1", 500, 56},
    {"progress_bar_2", 500, 56},
    {"progress_bar_3", 500, 56},
    {"1_100", 50, 50},
    {"2_100", 50, 50},
    {"3_100", 50, 50},
    {"start_today", 560, 84},
    {"main_menu", 560, 84},
    {"1_200", 520, 168},
    {"2_200", 520, 168},
    {"3_200", 520, 168},
    {"done", 560, 84},
    {"tutorial", 560, 84},
    {"continue", 560, 84},
    {"1_startingposition", 560, 300},
    {"2_startingposition", 560, 300},
    {"3_startingposition", 560, 300},
    {"1_musclecontraction", 560, 300},
    {"2_musclecontraction", 560, 300},
    {"3_musclecontraction", 560, 300},
    {"1_muscleinvolved", 560, 300},
    {"2_muscleinvolved", 560, 300},
    {"3_muscleinvolved", 560, 300},
    {"too_hard", 560, 84},
    {"just_right", 560, 84},
    {"too_easy", 560, 84},
    {"fb", 560, 84},
    {"easy", 160, 60},
    {"normal", 160, 60},
    {"hard", 160, 60},
    {"1", 60, 60},
    {"2", 60, 60},
    {"3", 60, 60},
    {"4", 60, 60},
    {"5", 60, 60},
    {"6", 60, 60},
    {"7", 60, 60},
    {"8", 60, 60},
    {"reset_everthing", 560, 84},
    {"options", 520, 54},
    {"option_row", 560, 46},
    {"language", 270, 60},
    {"switch", 76, 40},
    {"back_up", 176, 60},
    {"restore", 176, 60},
    {"export", 176, 60},
    {"back", 560, 84},
    {"back_to_set", 560, 84},
    {"progress", 520, 54},
    {"month_previous", 48, 48},
    {"month_next", 48, 48},
    {"day_cell", 46, 30},
    {"week_bar", 26, 90},
    {"chart_axis", 500, 2},
}};

// The frames the screens use of each image: the icon's animation, and a marked (0) and an unmarked
// (1) frame of each settings choice and language, and an on (0) and an off (1) frame of a switch.
// Every other image has frame 0 only, but for the calendar's day cell (plain, trained, today, today
// trained) and the bar of a week's reps, one frame per height.
inline constexpr int icon_frame_count = 8;
inline constexpr int day_cell_frame_count = 4;
inline constexpr int week_bar_frame_count = 45;
inline constexpr double week_bar_step = 2;  // the height of frame f is (f + 1) steps

// The images with words on them, made once more for every language but English as NAME.CODE
// ("main_menu.de"); every other image is the same in every language.
inline constexpr std::array<std::string_view, 35> word_images = {
    "training",
    "fullversion",
    "record",
    "start_today",
    "main_menu",
    "done",
    "tutorial",
    "continue",
    "too_hard",
    "just_right",
    "too_easy",
    "fb",
    "reset_everthing",
    "options",
    "back",
    "back_to_set",
    "moreapps",
    "setting",
    "fb_icon",
    "easy",
    "normal",
    "hard",
    "back_up",
    "restore",
    "export",
    "progress",
    // The tutorial's pictures, with what to do and the muscles' names on them.
    "1_startingposition",
    "2_startingposition",
    "3_startingposition",
    "1_musclecontraction",
    "2_musclecontraction",
    "3_musclecontraction",
    "1_muscleinvolved",
    "2_muscleinvolved",
    "3_muscleinvolved",
};

template <std::size_t N>
constexpr bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

constexpr bool has_words(std::string_view name) {
    return listed(word_images, name);
}

// The image a language's variant is made from: "main_menu" for "main_menu.de" (a language code
// has no dot), the name itself for every other.
constexpr std::string_view base_image(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return name;
    }
    const std::string_view code = name.substr(dot + 1);
    for (const lang::Language& l : lang::languages) {
        if (l.code == code && code != lang::english && has_words(name.substr(0, dot))) {
            return name.substr(0, dot);
        }
    }
    return name;
}

constexpr int frames_of(std::string_view full_name) {
    const std::string_view name = base_image(full_name);
    if (name == "icon") {
        return icon_frame_count;
    }
    if (name == "day_cell") {
        return day_cell_frame_count;
    }
    if (name == "week_bar") {
        return week_bar_frame_count;
    }
    if (name == "easy" || name == "normal" || name == "hard" || name == "switch" ||
        name == "language" || (name.size() == 1 && name[0] >= '1' && name[0] <= '8')) {
        return 2;
    }
    return 1;
}

constexpr bool is_catalogue_image(std::string_view full_name) {
    return listed(image_catalogue, base_image(full_name));
}

// A language's variant has the size of the image it is made from; outside the catalogue, none.
constexpr ImageSize size_of(std::string_view full_name) {
    const std::string_view name = base_image(full_name);
    for (const ImageSize& s : image_sizes) {
        if (s.name == name) {
            return s;
        }
    }
    return {name, 0, 0};
}

}  // namespace shell
