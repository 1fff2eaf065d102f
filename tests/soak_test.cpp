#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "monkey.h"

namespace {

// A few seeded monkey runs in every test run; scripts/soak runs the same for as long as wanted.
TEST(Soak, SeededMonkeyRunsKeepTheSaveFileSound) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bw-soak-" + std::to_string(getpid()));
    int workouts = 0;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const std::filesystem::path dir = root / std::to_string(seed);
        std::filesystem::create_directories(dir);
        const monkey::Outcome o = monkey::run(seed, dir, 800);
        EXPECT_TRUE(o.ok) << "seed " << seed << " (" << monkey::start_name(monkey::Start(seed % 3))
                          << " start): " << o.failure << "; replay with " << o.reproduction.string()
                          << ".script";
        workouts += o.workouts;
    }
    // The runs must get through whole workouts, or they prove little.
    EXPECT_GT(workouts, 0);
    if (!HasFailure()) {
        std::filesystem::remove_all(root);
    }
}

}  // namespace
