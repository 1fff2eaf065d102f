#pragma once

#include <cstdint>

namespace platform {

// Fixed frame times from a performance counter. Deadlines are start + n / fps, computed afresh each
// frame, so rounding never adds up to drift. After a stall (the window dragged, the machine asleep)
// it starts over from now instead of running the missed frames in a burst.
class FramePacer {
public:
    FramePacer(std::uint64_t counts_per_second, std::uint64_t start, int fps)
        : frequency_(counts_per_second), start_(start), fps_(static_cast<std::uint64_t>(fps)) {}

    // Call when a frame is done; returns the counter value at which the next frame starts.
    std::uint64_t next(std::uint64_t now) {
        ++frames_;
        const std::uint64_t deadline = at(frames_);
        if (now > deadline && now - deadline > frequency_ / fps_) {
            start_ = now;
            frames_ = 0;
            return now;
        }
        return deadline;
    }

private:
    std::uint64_t at(std::uint64_t n) const {
        return start_ + n / fps_ * frequency_ + n % fps_ * frequency_ / fps_;
    }

    std::uint64_t frequency_;
    std::uint64_t start_;
    std::uint64_t fps_;
    std::uint64_t frames_ = 0;
};

}  // namespace platform
