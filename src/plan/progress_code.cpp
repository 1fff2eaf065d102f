/*
 * Packs level, stage and difficulty into the digits of one number and derives the workout, the
 * rest and the progress display from them. The readers check is_progress_code first, so a bad
 * value gives 0 or an empty optional; make_code checks nothing.
 */
#include "plan/progress_code.h"

#include <array>
#include <cmath>

namespace plan {

namespace {
// Any other value has no digits to speak of; 0 keeps a careless caller away from undefined casts.
int digit(ProgressCode code, int place) {
    return is_progress_code(code) ? (static_cast<int>(code) / place) % 10 : 0;
}
}  // namespace

bool is_progress_code(double value) {
    // The negated form also rejects NaN, whose comparisons are all false, and the range keeps the
    // cast below defined.
    if (!(value >= 111 && value <= 833) || value != std::floor(value)) {
        return false;
    }
    const auto v = static_cast<int>(value);
    const int level = v / 100;
    const int stage = (v / 10) % 10;
    const int difficulty = v % 10;
    // The range alone would let in 140, whose stage is 4 and difficulty 0.
    return level >= 1 && level <= 8 && stage >= 1 && stage <= 3 && difficulty >= 1 &&
           difficulty <= 3;
}

// Callers must keep each part within its digit: level 1, stage 1, difficulty 11 would give 121, a
// valid code of another stage.
ProgressCode make_code(int level, int stage, int difficulty) {
    return 100 * level + 10 * stage + difficulty;
}

int code_level(ProgressCode code) {
    return digit(code, 100);
}
int code_stage(ProgressCode code) {
    return digit(code, 10);
}
int code_difficulty(ProgressCode code) {
    return digit(code, 1);
}

std::optional<Workout> workout_of(double code) {
    if (!is_progress_code(code)) {
        return std::nullopt;
    }
    const int l = code_level(code);
    const int s = code_stage(code);
    const int d = code_difficulty(code);
    // Stage 2 adds one to the first two sets and stage 3 one to the third as well: 213 gives 9, 9,
    // 4, then 223 gives 10, 10, 4 and 233 gives 10, 10, 5.
    const int sets12 = 2 * l + 2 * d - 1 + (s >= 2 ? 1 : 0);
    const int set3 = l + d - 1 + (s == 3 ? 1 : 0);
    return Workout{sets12, sets12, set3, l};
}

namespace {
struct StageLookups {
    int rest_seconds;
    std::string_view image;
    std::string_view percent;
};
constexpr std::array<StageLookups, 3> stages = {{
    {60, "progress_bar_1", "0 %"},
    {90, "progress_bar_2", "33 %"},
    {120, "progress_bar_3", "66 %"},
}};

std::optional<StageLookups> stage_of(double code) {
    if (!is_progress_code(code)) {
        return std::nullopt;
    }
    // A valid code has stage 1 to 3, hence index 0 to 2; the check above keeps a stage of 0 from
    // wrapping to a huge index.
    return stages.at(static_cast<std::size_t>(code_stage(code) - 1));
}
}  // namespace

std::optional<int> rest_seconds_of(double code) {
    if (auto s = stage_of(code)) return s->rest_seconds;
    return std::nullopt;
}

std::optional<std::string_view> progress_image_of(double code) {
    if (auto s = stage_of(code)) return s->image;
    return std::nullopt;
}

std::optional<std::string_view> progress_percent_of(double code) {
    if (auto s = stage_of(code)) return s->percent;
    return std::nullopt;
}

}  // namespace plan
