#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "monkey.h"
#include "test_files.h"

namespace {

// A few seeded monkey runs in every test run; scripts/soak runs the same for as long as wanted.
TEST(Soak, SeededMonkeyRunsKeepTheSaveFileSound) {
    const test_support::TestFolder folder("bw-soak-");
    const std::filesystem::path& root = folder.path();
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
}

}  // namespace
