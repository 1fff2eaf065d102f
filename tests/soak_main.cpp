// bw_soak RUNS [FIRST_SEED] [LINES]: monkey runs with seeds FIRST_SEED, FIRST_SEED + 1, ...; prints
// each failure with its replay script and the figures at the end. Exit 1 when any run failed.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "monkey.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bw_soak RUNS [FIRST_SEED] [LINES]\n";
        return 2;
    }
    const long long runs = std::atoll(argv[1]);
    // Without further arguments the seeds start at 1 and each run has 3000 lines.
    const std::uint64_t first = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const int lines = argc > 3 ? std::atoi(argv[3]) : 3000;
    // Named after the first seed, so soaks started with different first seeds keep separate root
    // folders.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bw-soak-" + std::to_string(first));
    const auto began = std::chrono::steady_clock::now();
    long long failed = 0;
    long long total_lines = 0;
    long long frames = 0;
    long long workouts = 0;
    long long resets = 0;
    for (long long i = 0; i < runs; ++i) {
        const std::uint64_t seed = first + static_cast<std::uint64_t>(i);
        const std::filesystem::path dir = root / std::to_string(seed);
        // Clears what an earlier soak left for this seed, so that the run starts from an empty
        // folder.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const monkey::Outcome o = monkey::run(seed, dir, lines);
        total_lines += o.lines;
        frames += o.frames;
        workouts += o.workouts;
        resets += o.resets;
        // Only a passing run's folder is removed; a failed one stays for the replay.
        if (o.ok) {
            std::filesystem::remove_all(dir);
        } else {
            ++failed;
            // The start is worked out from the seed again, so seed % 3 must match the choice made
            // in monkey::run. Seed 7 gives start 1.
            std::cout << "FAIL seed " << seed << " ("
                      << monkey::start_name(static_cast<monkey::Start>(seed % 3))
                      << " start): " << o.failure << "\n  replay: back-workout --headless "
                      << "--now 2026-12-22T09:00:00 --seed " << seed << " --data-dir DIR --script "
                      << o.reproduction.string()
                      << ".script (DIR/savedata.ini from the .ini beside it)\n";
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The last seed is first + runs - 1: ten runs from 5 end at 14. The app time takes 30 frames
    // as a second and drops part hours, so 1,080,000 frames print as 10 h.
    std::cout << "soak: " << runs << " runs (seeds " << first << " to "
              << first + static_cast<std::uint64_t>(runs) - 1 << "), " << failed << " failed; "
              << total_lines << " lines, " << frames << " frames (" << frames / 30 / 3600
              << " h of app time), " << workouts << " training days logged, " << resets
              << " resets, in " << static_cast<long long>(seconds) << " s\n";
    // Status 1 means failed runs, apart from the 2 for wrong usage.
    return failed == 0 ? 0 : 1;
}
