#pragma once

#include <cstdint>

namespace platform {

// Fixed frame times from a performance counter. Deadlines are start + n / fps, computed afresh each
// frame, so rounding never adds up to drift. The app's timers count frames, so a frame that came
// late (the window out of sight, the machine asleep, a stall) is still owed: the deadlines stay
// where they were and the adapter runs the frames it owes, unseen, until it has caught up. Frames
// older than max_owed_seconds are let go, as nothing in the app counts that long.
class FramePacer {
public:
    static constexpr std::uint64_t max_owed_seconds = 600;

    FramePacer(std::uint64_t counts_per_second, std::uint64_t start, int fps)
        : frequency_(counts_per_second), start_(start), fps_(static_cast<std::uint64_t>(fps)) {}

    // Call when a frame is done; returns the counter value at which the next frame starts, which
    // is in the past while frames are owed.
    std::uint64_t next(std::uint64_t now) {
        ++frames_;
        const std::uint64_t deadline = at(frames_);
        const std::uint64_t limit = max_owed_seconds * frequency_;
        if (now > deadline && now - deadline > limit) {
            start_ = now - limit;
            frames_ = 0;
            return start_;
        }
        return deadline;
    }

    // When the frame `frames` on from the one next() last returned is due (0: that one).
    std::uint64_t after(std::uint64_t frames) const { return at(frames_ + frames); }

    // Frames run without next(), when catching up.
    void skip(std::uint64_t frames) { frames_ += frames; }

    // Frames due by now, beyond the one that next() last returned.
    std::uint64_t owed(std::uint64_t now) const {
        const std::uint64_t due = at(frames_);
        if (now <= due) {
            return 0;
        }
        // The last frame n with at(n) <= now.
        const std::uint64_t elapsed = now - start_;
        const std::uint64_t frames =
            elapsed / frequency_ * fps_ + ((elapsed % frequency_ + 1) * fps_ - 1) / frequency_;
        return frames > frames_ ? frames - frames_ : 0;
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
