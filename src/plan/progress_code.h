#pragma once

#include <optional>
#include <string_view>

namespace plan {

// A code is handled as a number everywhere; a value is a code only if it equals one of the 72
// exactly (level 1-8, stage 1-3, difficulty 1-3), so 111.5 or 114 is no code.
using ProgressCode = double;

inline constexpr ProgressCode default_code = 111;

struct Workout {
    int set1 = 0;
    int set2 = 0;
    int set3 = 0;
    int level = 0;
};

bool is_progress_code(double value);
ProgressCode make_code(int level, int stage, int difficulty);
// The digits of a valid code; 0 for a value that is no code.
int code_level(ProgressCode code);
int code_stage(ProgressCode code);
int code_difficulty(ProgressCode code);

std::optional<Workout> workout_of(double code);
std::optional<int> rest_seconds_of(double code);
std::optional<std::string_view> progress_image_of(double code);
std::optional<std::string_view> progress_percent_of(double code);

}  // namespace plan
