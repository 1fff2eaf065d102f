#pragma once

#include <cstdint>
#include <random>

#include "base/random.h"

namespace base {

// Uniform choice by rejection, so that a seed gives the same choices with every standard library.
class UniformRandom final : public Random {
public:
    explicit UniformRandom(std::uint64_t seed) : engine_(seed) {}
    std::size_t choose(std::size_t count) override {
        if (count == 0) {
            return 0;  // nothing to choose from; callers check, this only must not divide by 0
        }
        const std::uint64_t n = count;
        const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % n;
        std::uint64_t x = engine_();
        while (x >= limit) {
            x = engine_();
        }
        return static_cast<std::size_t>(x % n);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace base
