#pragma once

#include <cstddef>

namespace base {

class Random {
public:
    virtual ~Random() = default;
    // A uniform choice of an index in [0, count); 0 when count is 0.
    virtual std::size_t choose(std::size_t count) = 0;
};

}  // namespace base
