#pragma once

// The monkey: a seeded run of random script lines (presses over and outside the layout, answers,
// cancels, clock jumps, Facebook statuses, long waits) from a fresh, a real or a damaged save file,
// with the save file's invariants checked after every line.

#include <cstdint>
#include <filesystem>
#include <string>

namespace monkey {

enum class Start { fresh, real, damaged };

struct Outcome {
    bool ok = true;
    std::string failure;  // what broke, after which line
    long long lines = 0;  // script lines carried out
    long long frames = 0;
    int resets = 0;
    int workouts = 0;                    // training days logged
    std::filesystem::path reproduction;  // on failure: NAME.script and NAME.ini that replay it
};

// Starts from seed % 3 (fresh, real, damaged); dir must be an empty folder the run may keep.
Outcome run(std::uint64_t seed, const std::filesystem::path& dir, int lines);

std::string start_name(Start start);

}  // namespace monkey
